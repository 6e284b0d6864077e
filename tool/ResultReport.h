// What the test window shows and saves: the tag results (a record per
// result, or per run of a batch's results), the five report kinds of the
// filter, the end-of-run summary and the file output.txt. The list shows
// a tag line followed by two line feeds, the saved text the same line
// followed by CR LF; everything else is alike.
#pragma once

#include "tool/TagResult.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace TagProbe {

// "Failed", "Tag defined as write-only - cannot perform the test" or "OK".
std::string StateText(std::int32_t state);

class ResultReport {
 public:
  // The two texts a report or summary produces.
  struct Texts {
    std::string list;
    std::string output;
  };

  static const char* const ReportKinds[5];

  ResultReport() = default;
  // Entries point into the report's own texts, which a move keeps where
  // they are and a copy would not.
  ResultReport(const ResultReport&) = delete;
  ResultReport& operator=(const ResultReport&) = delete;
  ResultReport(ResultReport&&) = default;
  ResultReport& operator=(ResultReport&&) = default;

  void Clear();
  void Add(const TagResult& result);
  void Add(TagResult&& result);
  // The batch's reasons are taken; its list of names is shared, not
  // copied.
  void Add(TagResultBatch& results);
  int Count(std::int32_t state) const;

  // The reason when there is one, else the state's text.
  static std::string MakeResultText(const TagResult& result);
  static std::string FormatPassedLine(std::uint8_t communication, const std::string& tagName);
  static std::string FormatFailedLine(std::uint8_t communication, const std::string& tagName, const std::string& text);

  // The report of a filter entry: tag lines of the chosen states, then one
  // count line ending in a single line feed. An unknown kind gives "\n".
  Texts MakeReport(const std::string& kind) const;
  std::string MakeSummary(bool stopped, bool connectionOk) const;

  // Writes the UTF-8 mark and the text; false when the file could not be
  // opened or written.
  static bool SaveOutput(const std::string& path, const std::string& output);

 private:
  // The results of consecutive tags with one state and text: one tag
  // named by `name`, or the places first .. first + count - 1 of one of
  // the lists of names in `m_nameLists` (or of no list: tags without
  // names). The texts live in `m_texts`.
  struct Entry {
    const std::vector<std::string>* names;
    const std::string* name;    // with names null and count 1
    const std::string* reason;  // null: the state's text
    std::uint32_t first;
    std::uint32_t count;
    std::int32_t state;
    std::uint8_t communication;

    const std::string& NameAt(std::uint32_t place) const;
  };

  // Where an entry's text is kept; `ifEmpty` for an empty text.
  const std::string* Keep(std::string&& text, const std::string* ifEmpty);
  void Append(const Entry& entry);
  void AppendTagLines(Texts& texts, std::int32_t state) const;
  void AppendStateReport(Texts& texts, std::ostringstream& stream, const char* label, std::int32_t state) const;
  void AppendStateCount(std::ostringstream& stream, std::int32_t state, const char* label) const;

  std::vector<Entry> m_results;
  // Texts given with the results, at addresses that never change.
  std::deque<std::string> m_texts;
  // The lists of names that batches named their tags from.
  std::vector<std::shared_ptr<const std::vector<std::string>>> m_nameLists;
  // The entries of each of the three states, counted as they come.
  int m_counts[3] = {0, 0, 0};
};

}  // namespace TagProbe
