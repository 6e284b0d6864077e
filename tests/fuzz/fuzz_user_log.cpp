// libFuzzer target for the user log as a restart finds it: the input is the
// content of today's log file (the writer's UTF-16 text, or whatever a crash
// or a hand left there). The writer reopens it, cuts it back to its last
// complete line or starts it over, appends a record and flushes. Every
// outcome but a crash or an undefined operation is fine; the file must end
// in a complete line.
#include "tests/fuzz/support/FuzzFiles.h"
#include "tests/fuzz/support/UserLogEnvironment.h"
#include "utility/PathFunctions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSupport::Silence();
  static FuzzSupport::UserLogEnvironment environment(FuzzSupport::ScratchDir());
  // The log folder holds this input alone: a later file that an earlier
  // input made the writer start would take the record instead.
  std::error_code ignored;
  std::filesystem::remove_all(FuzzSupport::ScratchDir() + "log", ignored);
  KPN::Utility::CreatePath(FuzzSupport::ScratchDir() + "log");
  const std::string path = FuzzSupport::WriteInput("log/LINE4_2024-03-05_000.csv", data, size);
  FuzzSupport::WriteLogRecords(environment, {"added"});
  std::ifstream in(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // In UTF-16 the line ends in "\n\0", in a file without a byte order
  // mark in "\n".
  const std::size_t n = content.size();
  const bool whole = (n >= 2 && content[n - 2] == '\n' && content[n - 1] == '\0') || (n >= 1 && content[n - 1] == '\n');
  if (!whole) std::abort();
  return 0;
}
