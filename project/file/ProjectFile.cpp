#include "project/file/ProjectFile.h"

#include "project/file/FilePrefix.h"
#include "sysmsg/SystemMessage.h"
#include "sysmsg/ProjectLoadMessages.h"
#include "utility/Directory.h"
#include "utility/FileStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace KPN {
namespace DeSer {

std::string FindProjectFileName(const std::string& directory, const std::string& visu) {
  // Names are matched regardless of case: the one pattern finds ".KVP" too,
  // in one listing of the folder.
  const std::vector<std::string> patterns = {"*@" + visu + ".kvp"};
  KPN::Utility::Directory listing;
  std::vector<std::string> names;
  if (!listing.OpenAndList(directory + "appl/", patterns, false) || !listing.GetFileNames(names) || names.empty()) {
    SystemMessage::NoMatchingFileFound(directory + "appl/" + patterns[0], SystemMessage::ActionShutDown);
    return std::string();
  }
  if (names.size() > 1)
    SystemMessage::Error(" More than 1 project in directory (" + names[0] + ", " + names[1] + ",.. )",
                         SystemMessage::ActionContinue);
  return names[0];
}

std::string GetProjectFilePath(const std::string& directory, const std::string& visu) {
  const std::string name = FindProjectFileName(directory, visu);
  return name.empty() ? std::string() : directory + "appl/" + name;
}

ProjectFile::ProjectFile(const std::string& directory, const std::string& visu)
    : m_directory(directory), m_visu(visu), m_stream(new KPN::Utility::FileStream()) {
  std::memset(m_header, 0, sizeof m_header);
}

ProjectFile::~ProjectFile() {
  m_reader.reset();
  if (m_stream) m_stream->Close();
}

bool ProjectFile::Open() {
  const std::string path = GetProjectFilePath(m_directory, m_visu);
  if (path.empty()) return false;
  // A file that was found but cannot be read (no permission, a link to
  // nothing, a failing medium) ends the start like a missing one, and
  // says so: the operator must learn which file it was.
  std::uint64_t size = 0;
  if (!m_stream->Open(path, KPN::Utility::FileStream::ModeRead) || !m_stream->GetContentSize(size)) {
    SystemMessage::CannotReadFile(path, SystemMessage::ActionShutDown);
    return false;
  }
  m_reader.reset(new SectionReader(*m_stream, size, path));
  return ReadHeader(m_header, *m_stream);
}

bool ProjectFile::ReadHeader(std::uint8_t* header, KPN::Utility::FileStream& stream) {
  if (CheckFilePrefix(stream, FileKindProject) != PrefixValid) return false;
  // A file shorter than the header block keeps the rest zero.
  std::memset(header, 0, ProjectHeaderSize);
  std::uint32_t got = 0;
  return stream.ReadAt(0, header, ProjectHeaderSize, got) && got > 0;
}

}  // namespace DeSer
}  // namespace KPN
