#include "userlog/LogWriter.h"

#include "sysmsg/SystemMessage.h"
#include "userlog/EnvironmentAbs.h"
#include "userlog/LogClock.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"
#include "utility/PathFunctions.h"
#include "utility/StorageFolders.h"
#include "utility/StringFunctions.h"
#include "utility/SystemInfo.h"
#include "utility/Utf8Text.h"
#include "utility/VersionInfo.h"

#include <boost/regex.hpp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace UL {

namespace {

const char* const kChannel = "UserLogger";
const char* const kEllipsis = "\xE2\x80\xA6";

const char* KindText(uint8_t kind)
{
    static const char* const texts[] = {"<Info>",      "<Tag Change>",    "<Tag Log>",      "<Function>",
                                        "<Error Log>", "<Warning Log>",   "<Message Log>"};
    return kind < sizeof texts / sizeof texts[0] ? texts[kind] : "<Unknown>";
}

bool EndsWithCsvIgnoringCase(const std::string& name)
{
    return name.size() >= 4 && KPN::Utility::ToLower(name.substr(name.size() - 4)) == ".csv";
}

// Clears the flag however the write ends.
class FlushPendingReset {
public:
    explicit FlushPendingReset(std::atomic<bool>& flag) : flag_(flag) {}
    ~FlushPendingReset() { flag_.store(false); }

private:
    std::atomic<bool>& flag_;
};

// Counts the lines of a log file that end in CR LF and gives the content
// offset behind the last of them; a file that cannot be read has none.
void CountCompleteLines(const std::string& name, uint32_t& lines, uint64_t& end)
{
    lines = 0;
    end = 0;
    KPN::Utility::FileStream reader;
    if (!reader.Open(name, KPN::Utility::FileStream::ModeRead))
        return;
    const uint32_t unit = reader.GetEncoding() == KPN::Utility::FileStream::UTF16LE ? 2 : 1;
    std::vector<char> chunk(65536);
    uint64_t offset = 0;
    uint32_t got = 0;
    bool afterCr = false;
    while (reader.Read(chunk.data(), static_cast<uint32_t>(chunk.size()), &got) && got > 0) {
        for (uint32_t i = 0; i + unit <= got; i += unit) {
            const unsigned value = uint8_t(chunk[i]) | (unit == 2 ? unsigned(uint8_t(chunk[i + 1])) << 8 : 0u);
            if (afterCr && value == '\n') {
                ++lines;
                end = offset + i + unit;
            }
            afterCr = value == '\r';
        }
        offset += got;
    }
}

} // namespace

void CopyTruncated(char* field, std::size_t size, const std::string& text)
{
    std::string kept = text.substr(0, std::strlen(text.c_str()));
    if (kept.size() >= size) {
        kept = KPN::Utility::Utf8CutIncomplete(kept.substr(0, size - 1));
        const std::size_t points = KPN::Utility::Utf8CharCount(kept.data(), kept.size());
        if (points > 2) {
            kept = KPN::Utility::Utf8Truncate(kept, points - 3) + kEllipsis;
            while (kept.size() > size - 1) {
                const std::size_t n = KPN::Utility::Utf8CharCount(kept.data(), kept.size());
                kept = KPN::Utility::Utf8Truncate(kept, n - 2) + kEllipsis;
            }
        }
    }
    std::memcpy(field, kept.data(), kept.size());
    field[kept.size()] = '\0';
}

LogWriter::LogWriter(EnvironmentAbs& environment)
    : environment_(environment), flushPending_(false), active_(false), directoryInvalid_(false), lastWrite_(0)
{
}

LogWriter::~LogWriter() { Stop(); }

void LogWriter::Run()
{
    for (;;) {
        const int request = requests_.Pop();
        if (request == RequestStopCode)
            return;
        if (request == RequestWriteCode)
            WriteRecords();
    }
}

void LogWriter::RequestStop() { requests_.Push(RequestStopCode); }

uint32_t LogWriter::RunnerSeconds() const { return ToLinearSeconds(environment_.RunnerNow()); }

void LogWriter::Configure(const std::string& directoryText, const PrefixCreator& prefixCreator)
{
    SetDirectory(directoryText);
    SetPrefix(prefixCreator);
    InitDirectory();
}

void LogWriter::SetDirectory(const std::string& path)
{
    std::string directory;
    if (!KPN::Utility::IsAbsolutePath(path) && !KPN::Utility::IsUncPath(path))
        directory = environment_.GetBaseDirectory() + path;
    else if (KPN::Utility::StartsWithSeparator(path) && environment_.AreRootedPathsRelative())
        directory = environment_.GetBaseDirectory() + path;
    else
        directory = path;
    directory_ = KPN::Utility::EnsureTrailingSlash(directory);
}

void LogWriter::SetPrefix(const PrefixCreator& creator)
{
    prefix_ = creator ? creator(directory_) : std::string();
    filePrefix_ = directory_ + KPN::Utility::ToUpper(prefix_) + "_";
}

void LogWriter::ReportInvalidPath()
{
    directoryInvalid_.store(true);
    SystemMessage::ProtectedOrInvalidPath("Logger: " + directory_, SystemMessage::ActionContinue);
}

bool LogWriter::InitDirectory()
{
    if (directoryInitialised_)
        return true;
    if (directory_.empty() || directory_ == "/" || environment_.IsForbiddenBootDevicePath(directory_) ||
        !KPN::Utility::IsStorageAvailable(directory_)) {
        KPN_LOG(kq::Logger::Log::Debug, kChannel) << "*** EXTERNAL MEDIUM PATH IS NOT VALID  ***\n";
        ReportInvalidPath();
        DropPending();
        return false;
    }
    if (!KPN::Utility::CreatePath(directory_)) {
        KPN_LOG(kq::Logger::Log::Debug, kChannel) << "*** FAILED TO CREATE DIRECTORIES ***\n";
        SystemMessage::CannotWriteFile(directory_, SystemMessage::ActionContinue);
        DropPending();
        return false;
    }
    if (!files_)
        files_.reset(new LogFiles(environment_.GetUserLogMaxFiles()));
    std::vector<std::string> names;
    if (!KPN::Utility::ListDirectory(directory_, names)) {
        KPN_LOG(kq::Logger::Log::Debug, kChannel) << "*** FAILED tO INITIALIZE DIRECTORY ***\n";
        return false;
    }
    static const boost::regex dateFormat("([12]\\d{3}-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01]))");
    const std::string namePrefix = KPN::Utility::ToUpper(prefix_) + "_";
    for (const std::string& name : names) {
        // The file system ignores case, so the match does too.
        if (name.size() < namePrefix.size() + 4 || KPN::Utility::ToUpper(name.substr(0, namePrefix.size())) != namePrefix ||
            !EndsWithCsvIgnoringCase(name))
            continue;
        const std::string dateText = name.substr(namePrefix.size(), 10);
        if (!boost::regex_match(dateText, dateFormat)) {
            KPN_LOG(kq::Logger::Log::Warning, kChannel)
                << "On file (" << name << ") - the date format <" << dateText << "> does not match kaveno format <"
                << "YYYY-MM-DD" << ">\n";
            continue;
        }
        const std::string stem = name.substr(0, name.size() - 4);
        const std::string digits = stem.size() >= 3 ? stem.substr(stem.size() - 3) : stem;
        files_->Insert(ParseLinearDate(dateText), static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10)));
    }
    const uint32_t today = ToLinearDay(environment_.LocalNow());
    if (files_->FindDate(today))
        lastRecordDate_ = today;
    else if (!files_->IsEmpty()) {
        lastRecordDate_ = files_->At(0).first;
        files_->SetCurrent(files_->GetLast());
    } else
        lastRecordDate_ = 0;
    LogFiles::Entry current;
    if (files_->Current(current))
        currentFileName_ = FileName(current.first, current.second);
    directoryInitialised_ = true;
    directoryInvalid_.store(false);
    return true;
}

void LogWriter::DropPending()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        pending_.clear();
        pendingCount_ = 0;
    }
    lastWrite_.store(RunnerSeconds());
    active_.store(false);
}

void LogWriter::Add(const std::string& user, uint8_t kind, const std::string& text)
{
    if (!active_.load())
        return;
    const KPN::Utility::ClockTime now = environment_.LocalNow();
    const uint32_t today = ToLinearDay(now);
    Record record;
    CopyTruncated(record.user, sizeof record.user, user);
    CopyTruncated(record.text, sizeof record.text, text);
    record.timestamp = ToLinearSeconds(now);
    record.kind = kind;
    bool flush = false;
    std::size_t listed = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (environment_.IsUserLogNewFilePerDay() && lastRecordDate_ != 0 && today != 0 && lastRecordDate_ != today) {
            Record marker = {};
            marker.kind = KindNewFile;
            pending_.push_back(marker);
        }
        pending_.push_back(record);
        ++pendingCount_;
        lastRecordDate_ = today;
        flush = !flushPending_.load() && pendingCount_ >= kFlushThreshold;
        listed = pending_.size();
    }
    if (flush) {
        KPN_LOG(kq::Logger::Log::Debug, "KdxLogServer") << "User Logger Record size: " << listed << "\n";
        RequestFlush();
    }
}

void LogWriter::RequestFlush()
{
    bool expected = false;
    if (flushPending_.compare_exchange_strong(expected, true))
        requests_.Push(RequestWriteCode);
}

void LogWriter::SetActive(bool on)
{
    lastWrite_.store(RunnerSeconds());
    active_.store(on);
}

bool LogWriter::IsFlushDue() const { return RunnerSeconds() > lastWrite_.load() + kFlushIntervalSeconds; }

std::string LogWriter::GetCurrentFileName()
{
    std::lock_guard<std::mutex> guard(lock_);
    return currentFileName_;
}

std::size_t LogWriter::PendingCount()
{
    std::lock_guard<std::mutex> guard(lock_);
    return pendingCount_;
}

std::string LogWriter::FileName(uint32_t day, int32_t number) const
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(number % 1000));
    return filePrefix_ + FormatLinearDate(day) + "_" + digits + ".csv";
}

int32_t LogWriter::ChooseNumber(uint32_t today, uint32_t previous, int32_t number)
{
    if (previous == today && number + 1 <= 998)
        return number + 1;
    for (int32_t n = 0; n <= 998; ++n)
        if (!KPN::Utility::PathExists(FileName(today, n)))
            return n;
    return 0;
}

LogWriter::OpenResult LogWriter::OpenFile(std::string& name, int32_t number, bool next)
{
    const uint32_t today = ToLinearDay(environment_.LocalNow());
    LogFiles::Entry current;
    bool isNew = false;
    uint32_t day = today;
    if (next) {
        uint32_t previous = today + 1;
        bool removed = false;
        LogFiles::Entry oldest;
        if (files_->IsFull()) {
            oldest = files_->Remove(0);
            removed = true;
            Utils::System::DeleteFile(FileName(oldest.first, oldest.second));
        }
        if (files_->Current(current))
            previous = current.first;
        else if (removed)
            previous = oldest.first;
        number = ChooseNumber(today, previous, number);
        files_->Insert(today, number);
        isNew = true;
    } else if (files_->Current(current)) {
        number = current.second;
        day = current.first;
    } else {
        number = ChooseNumber(today, today + 1, 0);
        files_->Insert(today, number);
        isNew = true;
    }
    name = FileName(day, number);
    {
        std::lock_guard<std::mutex> guard(lock_);
        currentFileName_ = name;
    }
    if (!KPN::Utility::CreatePath(KPN::Utility::GetDirectoryName(name)))
        return OpenFailed;
    const uint64_t required = uint64_t(environment_.GetUserLogFreeSpaceMB()) * 1048576u;
    if (required != 0) {
        const uint64_t free = environment_.GetFreeDiskSpace(directory_);
        if (free < required) {
            SystemMessage::NotEnoughDiskSpace(static_cast<uint32_t>(free / 1024), SystemMessage::ActionContinue);
            return NoSpace;
        }
    }
    if (!isNew && KPN::Utility::PathExists(name)) {
        uint32_t lines = 0;
        uint64_t complete = 0;
        CountCompleteLines(name, lines, complete);
        if (lines >= kHeaderLines) {
            // A crash during a flush may have left part of a record behind the
            // last complete line: it is cut off, so the next record starts a
            // line of its own.
            recordsInFile_ = lines - kHeaderLines;
            headerNeeded_ = false;
            if (!file_.Open(name, KPN::Utility::FileStream::ModeModify))
                return OpenFailed;
            if (!file_.Seek(complete) || !file_.Truncate()) {
                file_.Close();
                return OpenFailed;
            }
            return Opened;
        }
        // Not even the header is whole: the file starts over.
    }
    recordsInFile_ = 0;
    headerNeeded_ = true;
    return file_.Open(name, KPN::Utility::FileStream::ModeWrite, KPN::Utility::FileStream::UTF16LE) ? Opened
                                                                                                    : OpenFailed;
}

bool LogWriter::WriteHeader(const std::string& name)
{
    const std::string header = "Log File :\t" + name + "\r\n" + "Project :\t" + environment_.GetProjectDirectory() +
                               environment_.GetProjectName() + "\r\n" + "Program Version :\t" +
                               KPN::Utility::VersionInfo::kRuntimeVersionText + "\r\n" +
                               "Timestamp \tUser\tEvent\tTag/Function Name\told Value\tnew Value\tUnit/Text\r\n";
    return file_.WriteString(header);
}

bool LogWriter::WriteRecord(const Record& record)
{
    return file_.WriteString(FormatLinear(record.timestamp) + "\t" + record.user + "\t" + KindText(record.kind) + "\t" +
                             record.text + "\r\n");
}

bool LogWriter::SeekToEnd()
{
    uint64_t size = 0;
    return file_.GetContentSize(size) && file_.Seek(size);
}

void LogWriter::WriteRecords()
{
    FlushPendingReset reset(flushPending_);
    if (PendingCount() == 0) {
        lastWrite_.store(RunnerSeconds());
        return;
    }
    if (!InitDirectory())
        return;
    std::string name;
    bool failed = false;
    const OpenResult opened = OpenFile(name, 0, false);
    if (opened == Opened) {
        std::list<Record> taken;
        {
            std::lock_guard<std::mutex> guard(lock_);
            taken.swap(pending_);
            pendingCount_ = 0;
        }
        if (!SeekToEnd()) {
            // The records cannot be placed behind the file's content: say so
            // rather than lose them without a word.
            failed = true;
            taken.clear();
        }
        const uint32_t maxRecords = environment_.GetUserLogMaxRecords();
        for (const Record& record : taken) {
            const bool marker = record.kind == KindNewFile;
            // A limit of 0 means no limit rather than a new file for every record.
            if (marker || (maxRecords != 0 && recordsInFile_ >= maxRecords)) {
                file_.Close();
                LogFiles::Entry current;
                const int32_t number = marker ? 0 : (files_->Current(current) ? current.second : 0);
                const OpenResult next = OpenFile(name, number, true);
                if (next != Opened) {
                    if (next == OpenFailed)
                        failed = true;
                    break;
                }
                if (marker)
                    continue;
            }
            if (headerNeeded_) {
                if (!WriteHeader(name))
                    failed = true;
                headerNeeded_ = false;
            }
            if (!WriteRecord(record)) {
                failed = true;
                break;
            }
            ++recordsInFile_;
        }
        if (!file_.Close())
            failed = true;
    } else {
        DropPending();
        environment_.SwitchUserLogOff();
        failed = opened == OpenFailed;
    }
    if (failed)
        SystemMessage::CannotWriteFile(name, SystemMessage::ActionContinue);
    lastWrite_.store(RunnerSeconds());
}

} // namespace UL
