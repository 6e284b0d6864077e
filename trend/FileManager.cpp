#include "trend/FileManager.h"
#include "platform/wince/HostFiles.h"

#include "device/DateTime.h"
#include "device/FileUtilities.h"
#include "sysmsg/SystemMessage.h"
#include "trend/GraphBlock.h"
#include "trend/GraphEnvironment.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"
#include "utility/PathFunctions.h"
#include "utility/StringFunctions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace Trend {

const char* const FileManager::ArchiveExtension = ".gdb";

namespace {

const std::uint32_t Magic = 0x00424454;  // "TDB\0"

struct TdbHeader {
  std::uint32_t magic = 0;
  std::uint16_t blockId = 0;
  std::uint8_t tagCount = 0;
  std::uint8_t zero = 0;
  std::uint32_t count = 0;
  std::uint32_t oldestOffset = 0;
  std::uint16_t recordLength = 0;
  std::uint16_t zero2 = 0;
};
static_assert(sizeof(TdbHeader) == 20, "packed TDB header");

std::uint32_t DataOffset(std::uint32_t tags) { return (tags + 5) * 4; }
std::uint32_t RecordLength(std::uint32_t tags) { return (tags + 1) * 8; }

std::string FormatTime(std::uint64_t ms, bool local, const std::string& pattern) {
  KPN::Utility::DateTime d;
  d.SetFromFileTime(ms, local);
  std::string out;
  return d.Format(out, pattern, true);
}

void RemoveFile(const std::string& path) { std::remove(path.c_str()); }

// A data file that cannot serve: the operator is told, and it goes.
bool Reject(std::ifstream& in, const std::string& path, const char* text) {
  SystemMessage::Error(text, SystemMessage::ActionContinue);
  in.close();
  RemoveFile(path);
  return false;
}

// Opens a data file and reads its header (zeros where it is short).
bool OpenTdb(const std::string& path, std::ifstream& in, TdbHeader& h) {
  if (IsDirectoryPath(path)) return false;
  in.open(path, std::ios::binary);
  if (!in) return false;
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  return true;
}

const char* const Corrupt = "Cannot load TDB file: file is corrupt. The file will be deleted.";

}  // namespace

bool IsDirectoryPath(const std::string& path) { return wince::IsHostDirectory(path); }

std::uint64_t ArchiveSpaceNeeded(std::uint32_t tags, std::uint32_t rows) {
  const std::uint64_t need = 100ull * ((std::uint64_t(tags) + 2) * rows + 30);
  return need < 1048576 ? 1048576 : need;
}

std::string FormatUtc(std::uint64_t ms) { return FormatTime(ms, false, "DD.MM.YYYY hh:mm:ss"); }

void WriteArchiveHeader(std::ostream& out, const std::string& name, const std::string& directory, std::uint16_t blockId,
                        std::uint32_t tagCount, std::uint64_t start, std::uint64_t stop, std::uint32_t samples,
                        const std::vector<std::string>& titles) {
  out << "Filename:\t\t\t" << name << "\n"
      << "Directory:\t\t\t" << directory << "\n"
      << "No. of graphblock:\t" << blockId << "\n"
      << "Tag count:\t\t\t" << tagCount << "\n"
      << "Time is based on:\tCoordinated Universal Time (UTC)\n"
      << "Starttime:\t\t\t" << FormatUtc(start) << "\n"
      << "Stoptime:\t\t\t" << FormatUtc(stop) << "\n"
      << "No. of samples:\t\t" << samples << "\n"
      << "#QA9\n"
      << "DD.MM.YYYY hh:mm:ss\t";
  for (const std::string& t : titles) out << t << "\t";
  out << "\n";
}

FileManager::FileManager(GraphEnvironmentAbs& environment, GraphBlock& block, std::uint32_t maxFiles)
    : m_env(environment),
      m_maxFiles(maxFiles == 0 ? 1 : maxFiles),
      m_number(environment.GetGraphArchiveNo(block.GetSerial())),
      m_block(block) {}

bool FileManager::SetDirectory(const std::string& configured, bool relativeToData) {
  std::string path;
  if (!relativeToData) {
    path = configured.size() > 2
               ? configured.substr(0, 2) + KPN::Utility::ReplaceAll(configured.substr(2), "\\", "/", 0)
               : configured;
    const bool network = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
    if (path.empty())
      path = m_env.HasDataPath() ? m_env.GetDataPath() : m_env.GetProjectDirectory() + "data/";
    else if (!KPN::Utility::IsAbsolutePath(path) && !network)
      path = m_env.GetProjectDirectory() + path;
    else if ((path[0] == '/' || path[0] == '\\') && m_env.HasDataPath())
      path = m_env.GetDataPath() + path;
  } else {
    path = m_env.GetDataPath() + KPN::Utility::ReplaceAll(configured, "\\", "/", 0);
  }
  if (!KPN::Utility::IsAbsolutePath(path)) path = m_env.GetProjectDirectory() + path;
  path = KPN::Utility::ReplaceAll(path, "\\", "/", 0);
  while (path.find("//") != std::string::npos) path = KPN::Utility::ReplaceAll(path, "//", "/", 0);
  if (path.empty() || path.back() != '/') path += '/';
  m_directory = path;
  return KPN::Utility::CreatePath(m_directory.substr(0, m_directory.size() - 1));
}

bool FileManager::Configure(const std::string& path, bool relativeToData, const ConstDynamic<std::string>& tmpl) {
  if (!SetDirectory(path, relativeToData)) return false;
  m_template = tmpl;
  return true;
}

std::string FileManager::GetTdbFileName(std::uint16_t blockId) {
  return "GraphBlock_" + std::to_string(blockId) + ".tdb";
}

bool FileManager::IsPlainName(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::string FileManager::ExpandNameTemplate(const std::string& text, std::uint64_t start, std::uint64_t stop) {
  static const struct {
    const char* name;
    bool stop;
    const char* pattern;
  } kNames[] = {{"start_time", false, "hh-mm-ss"},
                {"stop_time", true, "hh-mm-ss"},
                {"start_date", false, "DD-MM-YYYY"},
                {"stop_date", true, "DD-MM-YYYY"},
                {"start_datetime", false, "DD-MM-YYYY_hh-mm-ss"},
                {"stop_datetime", true, "DD-MM-YYYY_hh-mm-ss"}};
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find('@', pos);
    if (open == std::string::npos) break;
    out.append(text, pos, open - pos);
    const std::size_t close = text.find('@', open + 1);
    if (close == std::string::npos) {
      pos = open;
      break;
    }
    const std::string key = text.substr(open + 1, close - open - 1);
    bool found = false;
    for (const auto& n : kNames)
      if (key == n.name) {
        out += FormatTime(n.stop ? stop : start, true, n.pattern);
        found = true;
      }
    if (found) {
      pos = close + 1;
    } else {
      // Not a placeholder: the first "@" and its text stay, the second
      // "@" may open the next one.
      out.append(text, open, close - open);
      pos = close;
    }
  }
  out.append(text, pos, std::string::npos);
  return out;
}

std::string FileManager::MakeArchiveName(std::uint64_t start, std::uint64_t stop) {
  std::string text = ExpandNameTemplate(m_template.GetText(), start, stop);
  if (m_maxFiles <= 1) {
    m_number = 0;
    m_env.SetGraphArchiveNo(m_block.GetSerial(), 0);
  } else {
    m_number = std::uint16_t(m_number % m_maxFiles + 1);
    m_env.SetGraphArchiveNo(m_block.GetSerial(), m_number);
    text += "_" + std::to_string(m_number);
  }
  return text + ArchiveExtension;
}

bool FileManager::Lock(std::unique_lock<std::timed_mutex>& lock) {
  lock = std::unique_lock<std::timed_mutex>(m_tdbMutex, std::defer_lock);
  // A deadline on the system clock waits in pthread_mutex_timedlock; the
  // steady-clock wait of try_lock_for uses pthread_mutex_clocklock, which
  // ThreadSanitizer does not see, so that it took every unlock for one of
  // a mutex never locked.
  return lock.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(5000));
}

bool FileManager::CreateTdbFile(const std::string& name) {
  const std::string path = PathOf(name);
  if (IsDirectoryPath(path)) return false;
  // A file cut short by a kill would pass the header check at the next
  // start: it appears whole or not at all.
  return KPN::Utility::WriteFileReplacing(path, [this](std::ostream& out) {
    const auto& series = m_block.GetLiveSeries();
    const std::uint32_t t = std::uint32_t(series.size());
    TdbHeader h;
    h.magic = Magic;
    h.blockId = m_block.GetId();
    h.tagCount = std::uint8_t(t);
    h.oldestOffset = DataOffset(t);
    h.recordLength = std::uint16_t(RecordLength(t));
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    for (const auto& s : series) {
      const std::uint32_t id = s->GetTagId();
      out.write(reinterpret_cast<const char*>(&id), 4);
    }
    const std::vector<char> zeros(std::size_t(RecordLength(t)) * m_block.GetCapacity(), 0);
    out.write(zeros.data(), std::streamsize(zeros.size()));
    return bool(out);
  });
}

bool FileManager::AppendSample(const std::string& name, std::uint32_t slot, std::uint64_t time, std::uint32_t count,
                               std::uint32_t oldest) {
  std::unique_lock<std::timed_mutex> lock;
  if (!Lock(lock)) return false;
  const std::string path = PathOf(name);
  if (IsDirectoryPath(path)) return false;
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!f) return false;
  TdbHeader h;
  f.read(reinterpret_cast<char*>(&h), sizeof h);
  if (!f || h.magic != Magic || h.recordLength != RecordLength(h.tagCount)) return false;
  const std::uint32_t d = DataOffset(h.tagCount);
  if (slot >= m_block.GetCapacity()) return false;
  // The record first, then the header words that make it count: a crash
  // in between leaves the old, consistent state.
  if (count != 0) {
    f.seekp(std::streamoff(d) + std::streamoff(h.recordLength) * slot);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(&time), 8);
    const auto& series = m_block.GetLiveSeries();
    for (std::uint32_t i = 0; i < h.tagCount; ++i) {
      const double v = i < series.size() ? series[i]->GetSlotValue(slot) : 0.0;
      f.write(reinterpret_cast<const char*>(&v), 8);
    }
  }
  const std::uint32_t oldestOffset = d + std::uint32_t(h.recordLength) * oldest;
  f.seekp(8);
  f.write(reinterpret_cast<const char*>(&count), 4);
  f.write(reinterpret_cast<const char*>(&oldestOffset), 4);
  f.flush();
  return bool(f);
}

bool FileManager::ValidateTdbFile(const std::string& name) {
  std::unique_lock<std::timed_mutex> lock;
  if (!Lock(lock)) return false;
  const std::string path = PathOf(name);
  std::ifstream in;
  TdbHeader h;
  if (!OpenTdb(path, in, h)) return false;
  if (h.magic != Magic) return Reject(in, path, Corrupt);
  const auto& series = m_block.GetLiveSeries();
  bool same = h.tagCount == series.size() && h.recordLength == RecordLength(h.tagCount);
  for (std::uint32_t i = 0; same && i < h.tagCount; ++i) {
    std::uint32_t id = 0xFFFFFFFFu;
    in.read(reinterpret_cast<char*>(&id), 4);
    same = in && m_block.FindTagSeries(id, false) != nullptr;
  }
  if (!same)
    return Reject(in, path,
                  "Cannot load TDB file: Tags in file are different from current graph block. The file will be "
                  "deleted.");
  return true;
}

bool FileManager::RestoreFromTdbFile(const std::string& name) {
  const std::string path = PathOf(name);
  std::ifstream in;
  TdbHeader h;
  if (!OpenTdb(path, in, h)) return false;
  const std::uint32_t n = m_block.GetCapacity();
  if (h.count == 0 || h.tagCount == 0) return false;
  // A full ring holds N - 1 samples; only slots below N are read.
  const std::uint32_t count = h.count >= n ? n - 1 : h.count;
  const std::uint32_t d = DataOffset(h.tagCount);
  const std::uint32_t r = h.recordLength ? h.recordLength : RecordLength(h.tagCount);
  const std::uint32_t oldest = h.oldestOffset >= d ? ((h.oldestOffset - d) / r) % n : 0;
  std::vector<TagSeries*> targets(h.tagCount, nullptr);
  bool any = false;
  for (std::uint32_t i = 0; i < h.tagCount; ++i) {
    std::uint32_t id = 0xFFFFFFFFu;
    in.read(reinterpret_cast<char*>(&id), 4);
    targets[i] = m_block.FindTagSeries(id, false);
    any = any || targets[i];
  }
  if (!in) return Reject(in, path, Corrupt);
  if (!any) return Reject(in, path, "Cannot load TDB file: No tags found to import. The file will be deleted.");
  in.seekg(d);
  for (std::uint32_t k = 0; k <= count && k < n; ++k) {
    std::uint64_t time = 0;
    in.read(reinterpret_cast<char*>(&time), 8);
    m_block.SetTime(k, in ? time : 0);
    for (std::uint32_t i = 0; i < h.tagCount; ++i) {
      double v = 0.0;
      in.read(reinterpret_cast<char*>(&v), 8);
      if (!in) v = 0.0;
      if (targets[i]) targets[i]->SetSlotValue(k, v);
    }
  }
  in.close();
  m_block.SetOldestIndex(oldest);
  m_block.SetCount(count);
  // Non-negative modulo: a ring that has not wrapped ends at the count.
  const std::int64_t m = std::int64_t(count) + 1;
  m_block.SetWriteIndex(std::uint32_t(((std::int64_t(oldest) - 1) % m + m) % m));
  m_block.OnNewData();
  return true;
}

bool FileManager::ExportTdbFile(const std::string& name) {
  std::unique_lock<std::timed_mutex> lock;
  if (!Lock(lock)) return false;
  const std::string path = PathOf(name);
  std::ifstream in;
  if (!IsDirectoryPath(path)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    const int e = errno;
    KPN_LOG(kq::Logger::Log::Error, "FileManager")
        << (e ? std::string(std::strerror(e)) : "Unknown file error.") << "\n";
    return false;
  }
  TdbHeader h;
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  if (!in || h.magic != Magic || h.recordLength != RecordLength(h.tagCount)) return false;
  if (!KPN::Utility::CheckFreeDiskSpace(m_directory, ArchiveSpaceNeeded(h.tagCount, h.count))) return false;
  if (h.count == 0) return true;
  const std::uint32_t d = DataOffset(h.tagCount);
  in.seekg(0, std::ios::end);
  const std::uint64_t size = std::uint64_t(in.tellg());
  if (size <= d) return false;
  const std::uint64_t ring = size - d;
  const std::uint64_t oldestRel = (h.oldestOffset >= d ? h.oldestOffset - d : 0) % ring;
  const std::uint64_t newestRel = (std::uint64_t(h.count - 1) * h.recordLength + oldestRel) % ring;
  std::uint64_t start = 0, stop = 0;
  in.seekg(std::streamoff(d + oldestRel));
  in.read(reinterpret_cast<char*>(&start), 8);
  in.seekg(std::streamoff(d + newestRel));
  in.read(reinterpret_cast<char*>(&stop), 8);
  in.clear();
  std::vector<std::uint32_t> ids(h.tagCount);
  in.seekg(20);
  std::vector<std::string> titles;
  for (std::uint32_t i = 0; i < h.tagCount; ++i) {
    in.read(reinterpret_cast<char*>(&ids[i]), 4);
    if (TagSeries* s = m_block.FindTagSeries(ids[i], false))
      titles.push_back(m_env.GetProjectText(s->GetNameReference()));
  }
  const std::string archive = MakeArchiveName(start, stop);
  // The cyclic numbering comes back to the names of older archives: one
  // is replaced only by a complete export.
  return KPN::Utility::WriteFileReplacing(PathOf(archive), [&](std::ostream& out) {
    WriteArchiveHeader(out, archive, m_directory, m_block.GetId(), h.tagCount, start, stop, h.count, titles);
    in.clear();
    in.seekg(std::streamoff(d + oldestRel));
    for (std::uint32_t k = 0; k < h.count; ++k) {
      if (std::uint64_t(in.tellg()) >= size || !in) {
        in.clear();
        in.seekg(d);
      }
      std::uint64_t time = 0x00000000FFFFFFFFull;
      in.read(reinterpret_cast<char*>(&time), 8);
      if (!in) {
        in.clear();
        in.seekg(d);
        in.read(reinterpret_cast<char*>(&time), 8);
      }
      out << FormatUtc(time) << "\t";
      for (std::uint32_t i = 0; i < h.tagCount; ++i) {
        double v = 0.0;
        in.read(reinterpret_cast<char*>(&v), 8);
        out << v << "\t";
      }
      out << "\n";
    }
    return bool(out);
  });
}

}  // namespace Trend
