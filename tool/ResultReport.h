// What the test window shows and saves: one record per tag result, the
// five report kinds of the filter, the end-of-run summary and the file
// output.txt. The list shows a tag line followed by two line feeds, the
// saved text the same line followed by CR LF; everything else is alike.
#pragma once

#include "tool/TagResult.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace TagProbe {

struct ResultEntry {
    std::uint8_t communication = 0;
    std::string tagName;
    std::string text;  // the result text shown for the tag
    std::int32_t state = StatePassed;
};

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

    void Clear() { results_.clear(); }
    void Add(const TagResult& result);
    void Add(TagResult&& result);
    const std::vector<ResultEntry>& GetResults() const { return results_; }
    int Count(std::int32_t state) const;

    // The reason when there is one, else the state's text.
    static std::string MakeResultText(const TagResult& result);
    static std::string FormatPassedLine(std::uint8_t communication, const std::string& tagName);
    static std::string FormatFailedLine(std::uint8_t communication, const std::string& tagName,
                                        const std::string& text);

    // The report of a filter entry: tag lines of the chosen states, then one
    // count line ending in a single line feed. An unknown kind gives "\n".
    Texts MakeReport(const std::string& kind) const;
    std::string MakeSummary(bool stopped, bool connectionOk) const;

    // Writes the UTF-8 mark and the text; false when the file could not be
    // opened or written.
    static bool SaveOutput(const std::string& path, const std::string& output);

private:
    void AppendTagLines(Texts& texts, std::int32_t state) const;
    void AppendStateReport(Texts& texts, std::ostringstream& stream, const char* label, std::int32_t state) const;
    void AppendStateCount(std::ostringstream& stream, std::int32_t state, const char* label) const;

    std::vector<ResultEntry> results_;
};

}  // namespace TagProbe
