// What several fuzz targets share: a private scratch folder for the
// process, the input written to a file in it, and message boxes and system
// messages that go nowhere (a fuzz run raises them by the million).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzSupport {

// The process's own scratch folder, with a trailing slash; made once.
const std::string& ScratchDir();
// Removes the file or folder when the program ends normally; a crash keeps
// it, beside the input that caused it.
void RemoveAtExit(const std::string& path);
// The same for a named shared-memory object that the program keeps to its end.
void RemoveSharedMemoryAtExit(const std::string& name);
// Writes the bytes to ScratchDir() + name and gives the path.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);
// Writes the input as a project file to path: most inputs get a valid prefix
// (signature, size, version), so that the fuzzer spends its time in the
// sections; an input whose first byte is 0xFF keeps its own prefix.
void WriteProjectInput(const std::string& path, const std::uint8_t* data, std::size_t size);
// Message boxes and system messages are dropped from now on; a fatal
// message (the process would end with 1000) aborts, as a finding.
void Silence();

}  // namespace FuzzSupport
