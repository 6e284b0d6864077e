/*
 * Collects the tag results of a run as compact entries and turns them into filter reports, an
 * end-of-run summary and a saved file. The Add overloads store the texts, keep shared lists of
 * names alive and hand the entries to Append, which counts them by state. A report walks the
 * entries once per state it shows, so its lines are grouped by state and keep their order of
 * arrival within it. Entries hold plain pointers into that storage, so entries and storage are
 * emptied together.
 */
#include "tool/ResultReport.h"

#include "utility/FileFunctions.h"

#include <utility>

namespace TagProbe {

namespace {

// The trailing comma and blank join one count to the next, as in "2 tag(s) failed, 5 tag(s)
// passed, 0 tag(s) not testable".
const char* const FailedInSequence = " tag(s) failed, ";
const char* const PassedInSequence = " tag(s) passed, ";
const char* const FailedAlone = " tag(s) failed";
const char* const PassedAlone = " tag(s) passed";
const char* const NotTestable = " tag(s) not testable";
const std::string NoText;

const char* StateTextOf(std::int32_t state) {
  switch (state) {
    case StateFailed: return "Failed";
    case StateNotTestable: return "Tag defined as write-only - cannot perform the test";
    // Any state other than the two above reads "OK", not just StatePassed.
    default: return "OK";
  }
}

}  // namespace

const char* const ResultReport::ReportKinds[5] = {"Summary", "All Tags", "Failed Tags", "Passed Tags",
                                                  "Not Tested Tags"};

std::string StateText(std::int32_t state) { return StateTextOf(state); }

void ResultReport::Clear() {
  m_results.clear();
  m_texts.clear();
  m_nameLists.clear();
  for (int& count : m_counts) count = 0;
}

// An empty text takes no storage: the fallback pointer stands in for it. Adding at the end of a
// deque moves no earlier element, so pointers already handed out stay valid.
const std::string* ResultReport::Keep(std::string&& text, const std::string* ifEmpty) {
  if (text.empty()) return ifEmpty;
  m_texts.push_back(std::move(text));
  return &m_texts.back();
}

// The place counts from the start of the whole list, not of the entry. A place beyond the list
// gives the empty name instead of reading past its end.
const std::string& ResultReport::Entry::NameAt(std::uint32_t place) const {
  if (!names) return *name;
  return place < names->size() ? (*names)[place] : NoText;
}

void ResultReport::Append(const Entry& entry) {
  m_results.push_back(entry);
  // The state is used as an index into m_counts, so it must be in range. An entry with another
  // state is kept but not counted here; Count finds it by scanning. A run of 500 tags adds 500,
  // not 1.
  if (entry.state >= StatePassed && entry.state <= StateNotTestable)
    m_counts[entry.state] += static_cast<int>(entry.count);
}

void ResultReport::Add(const TagResult& result) { Add(TagResult(result)); }

void ResultReport::Add(TagResult&& result) {
  const std::string* name = Keep(std::move(result.tagName), &NoText);
  const std::string* reason = Keep(std::move(result.reason), nullptr);
  Append(Entry{nullptr, name, reason, 0, 1, result.state, result.communication});
}

void ResultReport::Add(TagResultBatch& results) {
  // The shared pointer kept here holds the names alive for the entries' plain pointers. Successive
  // batches often share one list, so comparing with the last one avoids most repeats; storing a
  // list again costs only a pointer.
  if (results.names && (m_nameLists.empty() || m_nameLists.back() != results.names))
    m_nameLists.push_back(results.names);
  // Each run becomes a single entry: first 10 and count 3 later print as three lines, with the
  // names at places 10, 11 and 12.
  for (TagResultBatch::Run& run : results.runs) {
    // Without a list of names, every tag's name is empty.
    Append(Entry{results.names ? results.names.get() : nullptr, &NoText, Keep(std::move(run.reason), nullptr),
                 run.first, run.count, run.state, results.communication});
  }
}

int ResultReport::Count(std::int32_t state) const {
  if (state >= StatePassed && state <= StateNotTestable) return m_counts[state];
  int count = 0;
  for (const Entry& entry : m_results)
    if (entry.state == state) count += static_cast<int>(entry.count);
  return count;
}

std::string ResultReport::MakeResultText(const TagResult& result) {
  return result.reason.empty() ? StateText(result.state) : result.reason;
}

std::string ResultReport::FormatPassedLine(std::uint8_t communication, const std::string& tagName) {
  return "Comm " + std::to_string(communication) + " - \"" + tagName + "\" Success ";
}

std::string ResultReport::FormatFailedLine(std::uint8_t communication, const std::string& tagName,
                                           const std::string& text) {
  // A tag without a name (a project that carries none) keeps the line's
  // head as a passed tag's line does: its text alone ("Failed", "Tag
  // defined as write-only - ...") would say neither whose result it is
  // nor that it is a tag's.
  return "Comm " + std::to_string(communication) + " - \"" + tagName + "\" failed - " + text;
}

void ResultReport::AppendTagLines(Texts& texts, std::int32_t state) const {
  for (const Entry& entry : m_results) {
    if (entry.state != state) continue;
    const std::string text = entry.reason ? *entry.reason : std::string(StateTextOf(entry.state));
    for (std::uint32_t i = 0; i < entry.count; ++i) {
      const std::string& name = entry.NameAt(entry.first + i);
      const std::string line = state == StatePassed ? FormatPassedLine(entry.communication, name)
                                                    : FormatFailedLine(entry.communication, name, text);
      if (line.empty()) continue;
      texts.list += line + "\n\n";
      texts.output += line + "\r\n";
    }
  }
}

// The tag lines go straight into the texts, while the count waits in the stream. MakeReport
// appends the stream last, so the counts of several states share one line below all the tag lines.
void ResultReport::AppendStateReport(Texts& texts, std::ostringstream& stream, const char* label,
                                     std::int32_t state) const {
  AppendTagLines(texts, state);
  AppendStateCount(stream, state, label);
}

void ResultReport::AppendStateCount(std::ostringstream& stream, std::int32_t state, const char* label) const {
  stream << Count(state) << label;
}

ResultReport::Texts ResultReport::MakeReport(const std::string& kind) const {
  Texts texts;
  std::ostringstream stream;
  if (kind == "Summary") {
    AppendStateCount(stream, StateFailed, FailedInSequence);
    AppendStateCount(stream, StatePassed, PassedInSequence);
    AppendStateCount(stream, StateNotTestable, NotTestable);
  } else if (kind == "All Tags") {
    AppendStateReport(texts, stream, FailedInSequence, StateFailed);
    AppendStateReport(texts, stream, PassedInSequence, StatePassed);
    AppendStateReport(texts, stream, NotTestable, StateNotTestable);
  } else if (kind == "Failed Tags") {
    AppendStateReport(texts, stream, FailedAlone, StateFailed);
  } else if (kind == "Passed Tags") {
    AppendStateReport(texts, stream, PassedAlone, StatePassed);
  } else if (kind == "Not Tested Tags") {
    AppendStateReport(texts, stream, NotTestable, StateNotTestable);
  }
  stream << "\n";
  texts.list += stream.str();
  texts.output += stream.str();
  return texts;
}

// The counts come from the entries added so far, so a stopped run sums up only the tags it
// reached.
std::string ResultReport::MakeSummary(bool stopped, bool connectionOk) const {
  std::ostringstream summary;
  summary << (stopped ? "Test stopped - " : "Test finished - ") << Count(StateFailed) << FailedInSequence
          << Count(StatePassed) << PassedInSequence << Count(StateNotTestable) << NotTestable;
  if (!connectionOk)
    summary << "\n\n"
            << "Cannot connect to host PLC!";
  summary << "\n";
  return summary.str();
}

bool ResultReport::SaveOutput(const std::string& path, const std::string& output) {
  // Written whole and renamed: a crash while saving leaves the last output.
  return KPN::Utility::WriteFileReplacing(KPN::Utility::NativeFileName(path), [&output](std::ostream& out) {
    out << "\xEF\xBB\xBF" << output;
    return true;
  });
}

}  // namespace TagProbe
