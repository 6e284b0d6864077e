#include "utility/CommandLine.h"

#include <fstream>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/wince/LocalMemory.h"
#include "utility/Charset.h"

namespace KPN {
namespace Utility {

namespace {

size_t WideLength(const WCHAR* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

int CountTokens(const WCHAR* text, size_t n) {
  size_t i = 0;
  while (i < n && text[i] == u' ') ++i;
  int count = 1;
  bool quoted = false;
  bool inSpaces = false;
  for (; i < n; ++i) {
    const WCHAR c = text[i];
    if (c == u'"') {
      quoted = !quoted;
      inSpaces = false;
    } else if (!quoted && c == u' ') {
      if (!inSpaces) ++count;
      inSpaces = true;
    } else if (!quoted) {
      inSpaces = false;
    }
  }
  if (inSpaces && count > 1) --count;
  return count;
}

}  // namespace

WCHAR** CommandLineToArgv(const WCHAR* commandLine, int* count) {
  if (!count) return nullptr;
  if (!commandLine) {
    *count = -1;
    return nullptr;
  }
  const size_t n = WideLength(commandLine);
  if (n == 0) {
    *count = 0;
    return nullptr;
  }
  const int tokens = CountTokens(commandLine, n);
  // Pointers first, then the copy of the text with its terminator.
  const size_t pointerBytes = sizeof(WCHAR*) * static_cast<size_t>(tokens);
  char* block = static_cast<char*>(LocalAlloc(LMEM_ZEROINIT, pointerBytes + sizeof(WCHAR) * (n + 1)));
  if (!block) {
    *count = 0;
    return nullptr;
  }
  WCHAR** pointers = reinterpret_cast<WCHAR**>(block);
  WCHAR* copy = reinterpret_cast<WCHAR*>(block + pointerBytes);
  std::memcpy(copy, commandLine, sizeof(WCHAR) * n);

  bool quoted = false;
  for (size_t i = 0; i < n; ++i) {
    if (copy[i] == u'"') {
      copy[i] = 0;
      quoted = !quoted;
    } else if (!quoted && copy[i] == u' ') {
      copy[i] = 0;
    }
  }
  size_t k = 0;
  while (k < n && copy[k] == 0) ++k;
  std::memmove(copy, copy + k, sizeof(WCHAR) * (n - k + 1));

  int stored = 0;
  if (copy[0] != 0) pointers[stored++] = copy;
  for (size_t i = 1; i < n - k && stored < tokens; ++i)
    if (copy[i] != 0 && copy[i - 1] == 0) pointers[stored++] = copy + i;
  *count = tokens;
  return pointers;
}

void FreeCommandLineBlock(WCHAR** block) { LocalFree(block); }

std::string GetProgramPath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::vector<std::string> SplitCommandLine(const WCHAR* commandLine) {
  std::vector<std::string> arguments;
  int count = 0;
  WCHAR** tokens = CommandLineToArgv(commandLine, &count);
  if (count == -1 || !tokens) return arguments;
  arguments.push_back(GetProgramPath());
  // Count may exceed the tokens found (an empty quoted argument has none); the
  // pointers not set are null and end the list.
  for (int i = 0; i < count && tokens[i]; ++i) arguments.push_back(ToUtf8(std::u16string(tokens[i])));
  FreeCommandLineBlock(tokens);
  return arguments;
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += ' ';
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
      line += arg;
      continue;
    }
    line += '"';
    for (char c : arg) {
      if (c == '"') line += '\\';
      line += c;
    }
    line += '"';
  }
  return line;
}

std::string GetProcessCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> args;
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return JoinCommandLine(args);
}

}  // namespace Utility
}  // namespace KPN
