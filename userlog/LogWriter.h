// The user action log's writer: takes records from any thread into a
// pending list and writes them on its own thread into daily, numbered,
// tab-separated files "<PREFIX>_<YYYY-MM-DD>_<nnn>.csv" (UTF-16LE with a
// byte-order mark), with a header of four lines, a record limit per file, a
// limit on the number of files and a free-space check.
#pragma once

#include "userlog/LogFiles.h"
#include "utility/BlockingQueue.h"
#include "utility/FileStream.h"
#include "utility/Thread.h"

#include <atomic>
#include <boost/function.hpp>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace UL {

class EnvironmentAbs;

// Gives the file-name prefix for a log directory.
typedef boost::function<std::string(const std::string& directory)> PrefixCreator;

enum RecordKind : uint8_t {
  KindInfo = 0,
  KindTagChange = 1,
  KindTagLog = 2,
  KindFunction = 3,
  KindErrorLog = 4,
  KindWarningLog = 5,
  KindMessageLog = 6,
  KindNewFile = 7,  // the writer's own marker: the records behind it start a new file
};

struct Record {
  uint32_t timestamp;  // linear seconds; 0 in a marker
  char user[31];
  char text[201];
  uint8_t kind;
};

// Copies text into a field of size bytes (terminator included): a longer
// text keeps its first size - 1 bytes, whose last 3 code points become an
// ellipsis (U+2026), never more than fits.
void CopyTruncated(char* field, std::size_t size, const std::string& text);

class LogWriter : public KPN::Utility::Thread {
 public:
  static constexpr uint32_t kFlushThreshold = 50;
  static constexpr uint32_t kFlushIntervalSeconds = 60;
  static constexpr uint32_t kHeaderLines = 4;

  // Inactive, nothing pending. The owner starts the thread (Start) once the
  // object is complete, so that the thread never sees it half-built.
  explicit LogWriter(EnvironmentAbs& environment);
  ~LogWriter() override;

  // Sets the directory and the prefix and checks the directory.
  void Configure(const std::string& directoryText, const PrefixCreator& prefixCreator);
  // Any thread; nothing while inactive.
  void Add(const std::string& user, uint8_t kind, const std::string& text);
  void RequestFlush();
  void SetActive(bool on);
  bool IsActive() const { return m_active.load(); }
  bool IsFlushPending() const { return m_flushPending.load(); }
  bool IsFlushDue() const;
  bool IsDirectoryInvalid() const { return m_directoryInvalid.load(); }
  void ReportInvalidPath();
  std::string GetCurrentFileName();
  const std::string& GetDirectory() const { return m_directory; }
  std::size_t PendingCount();

 protected:
  void Run() override;
  void RequestStop() override;
  // Places the open file's write position behind its content.
  virtual bool SeekToEnd();

 private:
  enum { RequestStopCode = 1, RequestWriteCode = 2 };
  enum OpenResult { OpenFailed = 0, Opened = 1, NoSpace = -1 };

  void SetDirectory(const std::string& path);
  void SetPrefix(const PrefixCreator& creator);
  bool InitDirectory();
  void DropPending();
  void WriteRecords();
  OpenResult OpenFile(std::string& name, int32_t number, bool next);
  int32_t ChooseNumber(uint32_t today, uint32_t previous, int32_t number);
  std::string FileName(uint32_t day, int32_t number) const;
  bool WriteHeader(const std::string& name);
  bool WriteRecord(const Record& record);
  uint32_t RunnerSeconds() const;

  EnvironmentAbs& m_environment;
  std::string m_prefix;
  std::string m_filePrefix;
  std::mutex m_lock;
  std::unique_ptr<LogFiles> m_files;
  bool m_directoryInitialised = false;
  std::string m_directory;
  std::string m_currentFileName;
  uint32_t m_recordsInFile = 0;
  bool m_headerNeeded = false;
  uint32_t m_pendingCount = 0;
  std::list<Record> m_pending;
  std::atomic<bool> m_flushPending;
  std::atomic<bool> m_active;
  std::atomic<bool> m_directoryInvalid;
  std::atomic<uint32_t> m_lastWrite;
  uint32_t m_lastRecordDate = 0;
  KPN::Utility::FileStream m_file;
  KPN::Utility::BlockingQueue<int> m_requests;
};

}  // namespace UL
