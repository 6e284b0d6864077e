/*
 * Reads the first 32 bytes of a file and compares them with what its kind requires. The shorter
 * overloads and the two Utility functions all end in the one that takes an action. The checks run
 * in a fixed order: enough bytes, signature, recipe version, format version, stored size. The
 * first that fails raises a system message and decides the result, so later fields remain
 * unchecked.
 */
#include "project/file/FilePrefix.h"

#include "project/file/ByteFields.h"
#include "sysmsg/ProjectLoadMessages.h"
#include "utility/FileStream.h"
#include "utility/VersionInfo.h"

#include <cstring>
#include <string>

namespace KPN {
namespace DeSer {

// Both recipe kinds share one signature, so only the kind passed by the caller tells them apart.
const char* FileSignature(int kind) {
  switch (kind) {
    case FileKindProject: return "PRJKV1";
    case FileKindObject: return "OBJKV1";
    case FileKindRecipeRef:
    case FileKindRecipe: return "RCPREF";
    case FileKindUser: return "USRREF";
    case FileKindFetch: return "SPFETCH";
    default: return "";
  }
}

FilePrefixResult CheckFilePrefix(KPN::Utility::FileStream& stream, int kind) {
  std::uint8_t header[FilePrefixSize] = {};
  std::uint32_t fileVersion = 0;
  return CheckFilePrefix(stream, kind, header, fileVersion);
}

FilePrefixResult CheckFilePrefix(KPN::Utility::FileStream& stream, int kind, std::uint8_t* header,
                                 std::uint32_t& fileVersion) {
  return CheckFilePrefix(stream, kind, header, fileVersion, SystemMessage::ActionShutDown);
}

FilePrefixResult CheckFilePrefix(KPN::Utility::FileStream& stream, int kind, std::uint8_t* header,
                                 std::uint32_t& fileVersion, int actionCode) {
  const SystemMessage::Action action = static_cast<SystemMessage::Action>(actionCode);
  std::uint64_t fileSize = 0;
  // An unknown size is treated as 0 and so ends as a file that is too short.
  if (!stream.GetFileSize(fileSize)) fileSize = 0;
  std::uint8_t* prefix = header;
  std::uint32_t got = 0;
  // A file that is too short is not read at all, and a failed read counts as no bytes. In both
  // cases fileVersion keeps the caller's value.
  if (fileSize >= FilePrefixSize && !stream.ReadAt(0, prefix, FilePrefixSize, got)) got = 0;
  if (fileSize < FilePrefixSize || got != FilePrefixSize) {
    SystemMessage::InvalidFileHeader("File Size", action);
    return PrefixFileSize;
  }
  // The file version is handed out before any comparison, so a reader sees
  // it also when a later check fails.
  fileVersion =
      (kind == FileKindRecipeRef || kind == FileKindRecipe || kind == FileKindUser) ? U32At(prefix, 20) : 0xFFFFFFFFu;
  // The signature is a text ended by a zero byte within its 8 bytes.
  const std::size_t length = ::strnlen(reinterpret_cast<const char*>(prefix), 8);
  // The length is bounded at 8, so a prefix without a zero byte is not read beyond the field. It
  // then matches no signature, as the longest has 7 characters.
  const std::string signature(reinterpret_cast<const char*>(prefix), length);
  if (signature != FileSignature(kind)) {
    SystemMessage::InvalidFileHeader("Signature", action);
    return PrefixSignature;
  }
  // Applies to FileKindRecipe alone: version 4 is refused, 5 passes.
  if (kind == FileKindRecipe && fileVersion < 5) {
    SystemMessage::InvalidFileHeader("Recipe file version", action);
    return PrefixRecipeVersion;
  }
  const std::uint32_t version = U32At(prefix, 12);
  // The format version must match exactly, newer ones included. Recipe files are exempt but still
  // go through the size check.
  if (version != ProjectFormatVersion && kind != FileKindRecipe) {
    KPN::Utility::VersionInfo text(version, KPN::Utility::VersionInfo::kRuntimeCompilerVersion);
    SystemMessage::InvalidFileHeader(text.GetText(), action);
    return PrefixVersion;
  }
  // The stored size must equal the real one, so a truncated or extended file fails. The field has
  // 32 bits, and a file of 4 GiB or more cannot match.
  if (U32At(prefix, 8) != fileSize) {
    SystemMessage::InvalidFileHeader("File Size", action);
    return PrefixFileSize;
  }
  return PrefixValid;
}

}  // namespace DeSer

namespace Utility {
bool IsFileHeaderValid(FileStream& stream, int kind) {
  return DeSer::CheckFilePrefix(stream, kind) == DeSer::PrefixValid;
}

int CheckFileHeader(std::uint8_t* header, FileStream& stream, int kind, std::uint32_t& fileVersion) {
  // Uses the overload without an action, so a fault here is raised with ActionShutDown.
  return DeSer::CheckFilePrefix(stream, kind, header, fileVersion);
}
}  // namespace Utility
}  // namespace KPN
