#include "tool/ResultReport.h"

#include "utility/FileFunctions.h"

#include <utility>

namespace TagProbe {

namespace {

const char* const FailedInSequence = " tag(s) failed, ";
const char* const PassedInSequence = " tag(s) passed, ";
const char* const FailedAlone = " tag(s) failed";
const char* const PassedAlone = " tag(s) passed";
const char* const NotTestable = " tag(s) not testable";

}  // namespace

const char* const ResultReport::ReportKinds[5] = {"Summary", "All Tags", "Failed Tags", "Passed Tags",
                                                  "Not Tested Tags"};

std::string StateText(std::int32_t state)
{
    switch (state) {
    case StateFailed:
        return "Failed";
    case StateNotTestable:
        return "Tag defined as write-only - cannot perform the test";
    default:
        return "OK";
    }
}

void ResultReport::Add(const TagResult& result) { Add(TagResult(result)); }

void ResultReport::Add(TagResult&& result)
{
    ResultEntry entry;
    entry.communication = result.communication;
    entry.tagName = std::move(result.tagName);
    entry.text = result.reason.empty() ? StateText(result.state) : std::move(result.reason);
    entry.state = result.state;
    results_.push_back(std::move(entry));
}

int ResultReport::Count(std::int32_t state) const
{
    int count = 0;
    for (const ResultEntry& entry : results_)
        if (entry.state == state)
            ++count;
    return count;
}

std::string ResultReport::MakeResultText(const TagResult& result)
{
    return result.reason.empty() ? StateText(result.state) : result.reason;
}

std::string ResultReport::FormatPassedLine(std::uint8_t communication, const std::string& tagName)
{
    return "Comm " + std::to_string(communication) + " - \"" + tagName + "\" Success ";
}

std::string ResultReport::FormatFailedLine(std::uint8_t communication, const std::string& tagName,
                                           const std::string& text)
{
    if (tagName.empty())
        return text;
    return "Comm " + std::to_string(communication) + " - \"" + tagName + "\" failed - " + text;
}

void ResultReport::AppendTagLines(Texts& texts, std::int32_t state) const
{
    for (const ResultEntry& entry : results_) {
        if (entry.state != state)
            continue;
        const std::string line = state == StatePassed ? FormatPassedLine(entry.communication, entry.tagName)
                                                      : FormatFailedLine(entry.communication, entry.tagName, entry.text);
        if (line.empty())
            continue;
        texts.list += line + "\n\n";
        texts.output += line + "\r\n";
    }
}

void ResultReport::AppendStateReport(Texts& texts, std::ostringstream& stream, const char* label,
                                     std::int32_t state) const
{
    AppendTagLines(texts, state);
    AppendStateCount(stream, state, label);
}

void ResultReport::AppendStateCount(std::ostringstream& stream, std::int32_t state, const char* label) const
{
    stream << Count(state) << label;
}

ResultReport::Texts ResultReport::MakeReport(const std::string& kind) const
{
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

std::string ResultReport::MakeSummary(bool stopped, bool connectionOk) const
{
    std::ostringstream summary;
    summary << (stopped ? "Test stopped - " : "Test finished - ") << Count(StateFailed) << FailedInSequence
            << Count(StatePassed) << PassedInSequence << Count(StateNotTestable) << NotTestable;
    if (!connectionOk)
        summary << "\n\n"
                << "Cannot connect to host PLC!";
    summary << "\n";
    return summary.str();
}

bool ResultReport::SaveOutput(const std::string& path, const std::string& output)
{
    // Written whole and renamed: a crash while saving leaves the last output.
    return KPN::Utility::WriteFileReplacing(KPN::Utility::NativeFileName(path), [&output](std::ostream& out) {
        out << "\xEF\xBB\xBF" << output;
        return true;
    });
}

}  // namespace TagProbe
