#pragma once
// The process's project file: found in <project>/appl/ by its name pattern,
// checked, its 656-byte header block read once, and kept open for the whole
// run, because later steps read sections on demand.

#include "project/file/SectionReader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace KPN {
namespace Utility {
class FileStream;
}
namespace DeSer {

constexpr std::size_t ProjectHeaderSize = 656;

// The one file in directory + "appl/" named "*@" + visu + ".kvp" (or
// ".KVP"); the empty text (after message 5, whose action ends the start)
// when there is none. With several, the first after a warning.
std::string FindProjectFileName(const std::string& directory, const std::string& visu);
// directory + "appl/" + the file name, or the empty text.
std::string GetProjectFilePath(const std::string& directory, const std::string& visu);

class ProjectFile {
 public:
  ProjectFile(const std::string& directory, const std::string& visu);
  ~ProjectFile();
  ProjectFile(const ProjectFile&) = delete;
  ProjectFile& operator=(const ProjectFile&) = delete;

  bool Open();
  // Checks the prefix, then reads the header block.
  bool ReadHeader(std::uint8_t* header, KPN::Utility::FileStream& stream);

  const std::string& GetDirectory() const { return m_directory; }
  const std::string& GetVisualisationName() const { return m_visu; }
  const std::uint8_t* GetHeader() const { return m_header; }
  KPN::Utility::FileStream* GetStream() { return m_stream.get(); }
  // The reader that every section reader uses; valid after Open.
  SectionReader& GetReader() { return *m_reader; }

 private:
  std::string m_directory;
  std::string m_visu;
  std::uint8_t m_header[ProjectHeaderSize];
  std::unique_ptr<KPN::Utility::FileStream> m_stream;
  std::unique_ptr<SectionReader> m_reader;
};

}  // namespace DeSer
}  // namespace KPN
