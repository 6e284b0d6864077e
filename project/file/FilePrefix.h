#pragma once
// The 32-byte prefix that opens every binary file of the system (project,
// object, recipe, user and fetch files): signature, total size, format
// version, and for some kinds a file-kind version. A fault raises system
// message 12, whose action ends the start.

#include <cstdint>

namespace KPN {
namespace Utility {
class FileStream;
}
namespace DeSer {

enum FileKind : int {
  FileKindProject = 0,
  FileKindObject = 1,
  FileKindRecipeRef = 2,
  FileKindRecipe = 3,
  FileKindUser = 4,
  FileKindFetch = 5,
};

enum FilePrefixResult : int {
  PrefixValid = 0,
  PrefixVersion = 1,
  PrefixSignature = 2,
  PrefixFileSize = 3,
  PrefixRecipeVersion = 4,
};

constexpr std::uint32_t ProjectFormatVersion = 0x0098AE0B;
constexpr std::uint32_t FilePrefixSize = 32;

// The signature a file of the kind starts with ("" for unknown kinds).
const char* FileSignature(int kind);

// Checks the prefix of the stream's file (read from its start). Raises
// message 12 with action 1 for a fault, so a fault does not return unless
// the system-message service is told to continue; the result tells which
// check failed.
FilePrefixResult CheckFilePrefix(KPN::Utility::FileStream& stream, int kind);
// The same, keeping the 32 prefix bytes in header (caller-owned, 32 bytes)
// and the file-kind version (0xFFFFFFFF for kinds without one); the stream
// stays just after the prefix.
FilePrefixResult CheckFilePrefix(KPN::Utility::FileStream& stream, int kind, std::uint8_t* header,
                                 std::uint32_t& fileVersion);
// The same with the action of the raised message given: readers whose fault
// must not end the start (recipe files) pass 0.
FilePrefixResult CheckFilePrefix(KPN::Utility::FileStream& stream, int kind, std::uint8_t* header,
                                 std::uint32_t& fileVersion, int action);

}  // namespace DeSer

namespace Utility {
// True when the prefix check found no fault.
bool IsFileHeaderValid(FileStream& stream, int kind);
// The check with the header bytes and the file version kept (recipe readers
// go on when the result is 0 or 1).
int CheckFileHeader(std::uint8_t* header, FileStream& stream, int kind, std::uint32_t& fileVersion);
}  // namespace Utility
}  // namespace KPN
