// A graph block's files: its archive directory, the names of its archive
// files (cyclically numbered automatic names) and its continuous-saving data
// file (TDB: the ring of the block on disk, so a recording survives a
// restart), with the lock that guards that file.
#pragma once

#include "trend/ConstDynamic.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace Trend {

class GraphBlock;
class GraphEnvironmentAbs;
class TagSeries;

class FileManager {
 public:
  static const char* const ArchiveExtension;  // ".gdb"

  FileManager(GraphEnvironmentAbs& environment, GraphBlock& block, std::uint32_t maxFiles);

  bool SetDirectory(const std::string& path, bool relativeToData);
  bool Configure(const std::string& path, bool relativeToData, const ConstDynamic<std::string>& nameTemplate);
  // With trailing "/".
  const std::string& GetDirectory() const { return m_directory; }
  static std::string GetTdbFileName(std::uint16_t blockId);
  static std::string AppendExtension(const std::string& name) { return name + ArchiveExtension; }
  std::string MakeArchiveName(std::uint64_t start, std::uint64_t stop);
  static std::string ExpandNameTemplate(const std::string& text, std::uint64_t start, std::uint64_t stop);
  // A name that stays in the archive folder: no separator, no "..".
  static bool IsPlainName(const std::string& name);

  bool CreateTdbFile(const std::string& name);
  bool AppendSample(const std::string& name, std::uint32_t slot, std::uint64_t time, std::uint32_t count,
                    std::uint32_t oldest);
  bool ValidateTdbFile(const std::string& name);
  bool RestoreFromTdbFile(const std::string& name);
  bool ExportTdbFile(const std::string& name);

 private:
  std::string PathOf(const std::string& name) const { return m_directory + name; }
  bool Lock(std::unique_lock<std::timed_mutex>& lock);

  GraphEnvironmentAbs& m_env;
  std::string m_directory;
  std::uint32_t m_maxFiles;
  std::uint16_t m_number;
  ConstDynamic<std::string> m_template;
  GraphBlock& m_block;
  std::timed_mutex m_tdbMutex;
};

bool IsDirectoryPath(const std::string& path);
// Free space an archive of rows samples needs: at least 1 MiB.
std::uint64_t ArchiveSpaceNeeded(std::uint32_t tags, std::uint32_t rows);
// "DD.MM.YYYY hh:mm:ss" of a UTC millisecond time, without local conversion.
std::string FormatUtc(std::uint64_t ms);
// Writes the nine header lines and the column line of an archive file.
void WriteArchiveHeader(std::ostream& out, const std::string& name, const std::string& directory, std::uint16_t blockId,
                        std::uint32_t tagCount, std::uint64_t start, std::uint64_t stop, std::uint32_t samples,
                        const std::vector<std::string>& titles);

}  // namespace Trend
