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

const char* KindText(uint8_t kind) {
  static const char* const texts[] = {"<Info>",      "<Tag Change>",  "<Tag Log>",    "<Function>",
                                      "<Error Log>", "<Warning Log>", "<Message Log>"};
  return kind < sizeof texts / sizeof texts[0] ? texts[kind] : "<Unknown>";
}

bool EndsWithCsvIgnoringCase(const std::string& name) {
  return name.size() >= 4 && KPN::Utility::ToLower(name.substr(name.size() - 4)) == ".csv";
}

// Clears the flag however the write ends.
class FlushPendingReset {
 public:
  explicit FlushPendingReset(std::atomic<bool>& flag) : m_flag(flag) {}
  ~FlushPendingReset() { m_flag.store(false); }

 private:
  std::atomic<bool>& m_flag;
};

// Counts the lines of a log file that end in CR LF and gives the content
// offset behind the last of them; a file that cannot be read has none.
void CountCompleteLines(const std::string& name, uint32_t& lines, uint64_t& end) {
  lines = 0;
  end = 0;
  KPN::Utility::FileStream reader;
  if (!reader.Open(name, KPN::Utility::FileStream::ModeRead)) return;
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

}  // namespace

void CopyTruncated(char* field, std::size_t size, const std::string& text) {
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
    : m_environment(environment), m_flushPending(false), m_active(false), m_directoryInvalid(false), m_lastWrite(0) {}

LogWriter::~LogWriter() { Stop(); }

void LogWriter::Run() {
  for (;;) {
    const int request = m_requests.Pop();
    if (request == RequestStopCode) return;
    if (request == RequestWriteCode) WriteRecords();
  }
}

void LogWriter::RequestStop() { m_requests.Push(RequestStopCode); }

uint32_t LogWriter::RunnerSeconds() const { return ToLinearSeconds(m_environment.RunnerNow()); }

void LogWriter::Configure(const std::string& directoryText, const PrefixCreator& prefixCreator) {
  SetDirectory(directoryText);
  SetPrefix(prefixCreator);
  InitDirectory();
}

void LogWriter::SetDirectory(const std::string& path) {
  std::string directory;
  if (!KPN::Utility::IsAbsolutePath(path) && !KPN::Utility::IsUncPath(path))
    directory = m_environment.GetBaseDirectory() + path;
  else if (KPN::Utility::StartsWithSeparator(path) && m_environment.AreRootedPathsRelative())
    directory = m_environment.GetBaseDirectory() + path;
  else
    directory = path;
  m_directory = KPN::Utility::EnsureTrailingSlash(directory);
}

void LogWriter::SetPrefix(const PrefixCreator& creator) {
  m_prefix = creator ? creator(m_directory) : std::string();
  m_filePrefix = m_directory + KPN::Utility::ToUpper(m_prefix) + "_";
}

void LogWriter::ReportInvalidPath() {
  m_directoryInvalid.store(true);
  SystemMessage::ProtectedOrInvalidPath("Logger: " + m_directory, SystemMessage::ActionContinue);
}

bool LogWriter::InitDirectory() {
  if (m_directoryInitialised) return true;
  if (m_directory.empty() || m_directory == "/" || m_environment.IsForbiddenBootDevicePath(m_directory) ||
      !KPN::Utility::IsStorageAvailable(m_directory)) {
    KPN_LOG(kq::Logger::Log::Debug, kChannel) << "*** EXTERNAL MEDIUM PATH IS NOT VALID  ***\n";
    ReportInvalidPath();
    DropPending();
    return false;
  }
  if (!KPN::Utility::CreatePath(m_directory)) {
    KPN_LOG(kq::Logger::Log::Debug, kChannel) << "*** FAILED TO CREATE DIRECTORIES ***\n";
    SystemMessage::CannotWriteFile(m_directory, SystemMessage::ActionContinue);
    DropPending();
    return false;
  }
  if (!m_files) m_files.reset(new LogFiles(m_environment.GetUserLogMaxFiles()));
  std::vector<std::string> names;
  if (!KPN::Utility::ListDirectory(m_directory, names)) {
    KPN_LOG(kq::Logger::Log::Debug, kChannel) << "*** FAILED tO INITIALIZE DIRECTORY ***\n";
    return false;
  }
  static const boost::regex dateFormat("([12]\\d{3}-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01]))");
  const std::string namePrefix = KPN::Utility::ToUpper(m_prefix) + "_";
  for (const std::string& name : names) {
    // The file system ignores case, so the match does too.
    if (name.size() < namePrefix.size() + 4 || KPN::Utility::ToUpper(name.substr(0, namePrefix.size())) != namePrefix ||
        !EndsWithCsvIgnoringCase(name))
      continue;
    const std::string dateText = name.substr(namePrefix.size(), 10);
    if (!boost::regex_match(dateText, dateFormat)) {
      KPN_LOG(kq::Logger::Log::Warning, kChannel)
          << "On file (" << name << ") - the date format <" << dateText << "> does not match kaveno format <"
          << "YYYY-MM-DD"
          << ">\n";
      continue;
    }
    const std::string stem = name.substr(0, name.size() - 4);
    const std::string digits = stem.size() >= 3 ? stem.substr(stem.size() - 3) : stem;
    m_files->Insert(ParseLinearDate(dateText), static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10)));
  }
  const uint32_t today = ToLinearDay(m_environment.LocalNow());
  if (m_files->FindDate(today))
    m_lastRecordDate = today;
  else if (!m_files->IsEmpty()) {
    m_lastRecordDate = m_files->At(0).first;
    m_files->SetCurrent(m_files->GetLast());
  } else
    m_lastRecordDate = 0;
  LogFiles::Entry current;
  if (m_files->Current(current)) m_currentFileName = FileName(current.first, current.second);
  m_directoryInitialised = true;
  m_directoryInvalid.store(false);
  return true;
}

void LogWriter::DropPending() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pending.clear();
    m_pendingCount = 0;
  }
  m_lastWrite.store(RunnerSeconds());
  m_active.store(false);
}

void LogWriter::Add(const std::string& user, uint8_t kind, const std::string& text) {
  if (!m_active.load()) return;
  const KPN::Utility::ClockTime now = m_environment.LocalNow();
  const uint32_t today = ToLinearDay(now);
  Record record;
  CopyTruncated(record.user, sizeof record.user, user);
  CopyTruncated(record.text, sizeof record.text, text);
  record.timestamp = ToLinearSeconds(now);
  record.kind = kind;
  bool flush = false;
  std::size_t listed = 0;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_environment.IsUserLogNewFilePerDay() && m_lastRecordDate != 0 && today != 0 && m_lastRecordDate != today) {
      Record marker = {};
      marker.kind = KindNewFile;
      m_pending.push_back(marker);
    }
    m_pending.push_back(record);
    ++m_pendingCount;
    m_lastRecordDate = today;
    flush = !m_flushPending.load() && m_pendingCount >= kFlushThreshold;
    listed = m_pending.size();
  }
  if (flush) {
    KPN_LOG(kq::Logger::Log::Debug, "KdxLogServer") << "User Logger Record size: " << listed << "\n";
    RequestFlush();
  }
}

void LogWriter::RequestFlush() {
  bool expected = false;
  if (m_flushPending.compare_exchange_strong(expected, true)) m_requests.Push(RequestWriteCode);
}

void LogWriter::SetActive(bool on) {
  m_lastWrite.store(RunnerSeconds());
  m_active.store(on);
}

bool LogWriter::IsFlushDue() const { return RunnerSeconds() > m_lastWrite.load() + kFlushIntervalSeconds; }

std::string LogWriter::GetCurrentFileName() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_currentFileName;
}

std::size_t LogWriter::PendingCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_pendingCount;
}

std::string LogWriter::FileName(uint32_t day, int32_t number) const {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(number % 1000));
  return m_filePrefix + FormatLinearDate(day) + "_" + digits + ".csv";
}

int32_t LogWriter::ChooseNumber(uint32_t today, uint32_t previous, int32_t number) {
  if (previous == today && number + 1 <= 998) return number + 1;
  for (int32_t n = 0; n <= 998; ++n)
    if (!KPN::Utility::PathExists(FileName(today, n))) return n;
  return 0;
}

LogWriter::OpenResult LogWriter::OpenFile(std::string& name, int32_t number, bool next) {
  const uint32_t today = ToLinearDay(m_environment.LocalNow());
  LogFiles::Entry current;
  bool isNew = false;
  uint32_t day = today;
  if (next) {
    uint32_t previous = today + 1;
    bool removed = false;
    LogFiles::Entry oldest;
    if (m_files->IsFull()) {
      oldest = m_files->Remove(0);
      removed = true;
      Utils::System::DeleteFile(FileName(oldest.first, oldest.second));
    }
    if (m_files->Current(current))
      previous = current.first;
    else if (removed)
      previous = oldest.first;
    number = ChooseNumber(today, previous, number);
    m_files->Insert(today, number);
    isNew = true;
  } else if (m_files->Current(current)) {
    number = current.second;
    day = current.first;
  } else {
    number = ChooseNumber(today, today + 1, 0);
    m_files->Insert(today, number);
    isNew = true;
  }
  name = FileName(day, number);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_currentFileName = name;
  }
  if (!KPN::Utility::CreatePath(KPN::Utility::GetDirectoryName(name))) return OpenFailed;
  const uint64_t required = uint64_t(m_environment.GetUserLogFreeSpaceMB()) * 1048576u;
  if (required != 0) {
    const uint64_t free = m_environment.GetFreeDiskSpace(m_directory);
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
      m_recordsInFile = lines - kHeaderLines;
      m_headerNeeded = false;
      if (!m_file.Open(name, KPN::Utility::FileStream::ModeModify)) return OpenFailed;
      if (!m_file.Seek(complete) || !m_file.Truncate()) {
        m_file.Close();
        return OpenFailed;
      }
      return Opened;
    }
    // Not even the header is whole: the file starts over.
  }
  m_recordsInFile = 0;
  m_headerNeeded = true;
  return m_file.Open(name, KPN::Utility::FileStream::ModeWrite, KPN::Utility::FileStream::UTF16LE) ? Opened
                                                                                                   : OpenFailed;
}

bool LogWriter::WriteHeader(const std::string& name) {
  const std::string header = "Log File :\t" + name + "\r\n" + "Project :\t" + m_environment.GetProjectDirectory() +
                             m_environment.GetProjectName() + "\r\n" + "Program Version :\t" +
                             KPN::Utility::VersionInfo::kRuntimeVersionText + "\r\n" +
                             "Timestamp \tUser\tEvent\tTag/Function Name\told Value\tnew Value\tUnit/Text\r\n";
  return m_file.WriteString(header);
}

bool LogWriter::WriteRecord(const Record& record) {
  return m_file.WriteString(FormatLinear(record.timestamp) + "\t" + record.user + "\t" + KindText(record.kind) + "\t" +
                            record.text + "\r\n");
}

bool LogWriter::SeekToEnd() {
  uint64_t size = 0;
  return m_file.GetContentSize(size) && m_file.Seek(size);
}

void LogWriter::WriteRecords() {
  FlushPendingReset reset(m_flushPending);
  if (PendingCount() == 0) {
    m_lastWrite.store(RunnerSeconds());
    return;
  }
  if (!InitDirectory()) return;
  std::string name;
  bool failed = false;
  const OpenResult opened = OpenFile(name, 0, false);
  if (opened == Opened) {
    std::list<Record> taken;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      taken.swap(m_pending);
      m_pendingCount = 0;
    }
    if (!SeekToEnd()) {
      // The records cannot be placed behind the file's content: say so
      // rather than lose them without a word.
      failed = true;
      taken.clear();
    }
    const uint32_t maxRecords = m_environment.GetUserLogMaxRecords();
    for (const Record& record : taken) {
      const bool marker = record.kind == KindNewFile;
      // A limit of 0 means no limit rather than a new file for every record.
      if (marker || (maxRecords != 0 && m_recordsInFile >= maxRecords)) {
        m_file.Close();
        LogFiles::Entry current;
        const int32_t number = marker ? 0 : (m_files->Current(current) ? current.second : 0);
        const OpenResult next = OpenFile(name, number, true);
        if (next != Opened) {
          if (next == OpenFailed) failed = true;
          break;
        }
        if (marker) continue;
      }
      if (m_headerNeeded) {
        if (!WriteHeader(name)) failed = true;
        m_headerNeeded = false;
      }
      if (!WriteRecord(record)) {
        failed = true;
        break;
      }
      ++m_recordsInFile;
    }
    if (!m_file.Close()) failed = true;
  } else {
    DropPending();
    m_environment.SwitchUserLogOff();
    failed = opened == OpenFailed;
  }
  if (failed) SystemMessage::CannotWriteFile(name, SystemMessage::ActionContinue);
  m_lastWrite.store(RunnerSeconds());
}

}  // namespace UL
