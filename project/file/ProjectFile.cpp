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

std::string FindProjectFileName(const std::string& directory, const std::string& visu)
{
    const std::vector<std::string> patterns = {"*@" + visu + ".kvp", "*@" + visu + ".KVP"};
    KPN::Utility::Directory listing;
    std::vector<std::string> names;
    if (!listing.OpenAndList(directory + "appl/", patterns, false) || !listing.GetFileNames(names) ||
        names.empty()) {
        SystemMessage::NoMatchingFileFound(directory + "appl/" + patterns[0], SystemMessage::ActionShutDown);
        return std::string();
    }
    if (names.size() > 1)
        SystemMessage::Error(" More than 1 project in directory (" + names[0] + ", " + names[1] + ",.. )",
                             SystemMessage::ActionContinue);
    return names[0];
}

std::string GetProjectFilePath(const std::string& directory, const std::string& visu)
{
    const std::string name = FindProjectFileName(directory, visu);
    return name.empty() ? std::string() : directory + "appl/" + name;
}

ProjectFile::ProjectFile(const std::string& directory, const std::string& visu)
    : directory_(directory), visu_(visu), stream_(new KPN::Utility::FileStream())
{
    std::memset(header_, 0, sizeof header_);
}

ProjectFile::~ProjectFile()
{
    reader_.reset();
    if (stream_)
        stream_->Close();
}

bool ProjectFile::Open()
{
    const std::string path = GetProjectFilePath(directory_, visu_);
    if (path.empty())
        return false;
    // A file that was found but cannot be read (no permission, a link to
    // nothing, a failing medium) ends the start like a missing one, and
    // says so: the operator must learn which file it was.
    std::uint64_t size = 0;
    if (!stream_->Open(path, KPN::Utility::FileStream::ModeRead) || !stream_->GetContentSize(size)) {
        SystemMessage::CannotReadFile(path, SystemMessage::ActionShutDown);
        return false;
    }
    reader_.reset(new SectionReader(*stream_, size, path));
    return ReadHeader(header_, *stream_);
}

bool ProjectFile::ReadHeader(std::uint8_t* header, KPN::Utility::FileStream& stream)
{
    if (CheckFilePrefix(stream, FileKindProject) != PrefixValid)
        return false;
    // A file shorter than the header block keeps the rest zero.
    std::memset(header, 0, ProjectHeaderSize);
    std::uint32_t got = 0;
    return stream.Seek(0) && stream.Read(header, ProjectHeaderSize, &got) && got > 0;
}

}  // namespace DeSer
}  // namespace KPN
