#include "utility/SystemInfo.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/wince/PathMap.h"

namespace KPN {
namespace Utility {
namespace {

constexpr size_t kDebugPiece = 4092;

bool IsExistingDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The nearest existing folder of the path, cutting it at its separators; a
// relative path without an existing folder lies in the working folder.
std::string NearestDirectory(std::string path) {
  if (path.empty()) return std::string();
  while (!IsExistingDirectory(path)) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    path.resize(slash);
  }
  return path;
}

std::string Dotted(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace

bool QueryDiskSpace(const std::string& path, uint64_t& freeToCaller, uint64_t& total, uint64_t& totalFree) {
  wince::DiskSpace space;
  const bool ok = wince::GetDiskSpace(wince::ToNativePath(path), space);
  freeToCaller = space.freeToCaller;
  total = space.total;
  totalFree = space.totalFree;
  return ok;
}

uint64_t GetFreeDiskSpace(const std::string& path) {
  const std::string existing = NearestDirectory(wince::ToNativePath(path));
  uint64_t free = 0, total = 0, totalFree = 0;
  if (existing.empty() || !QueryDiskSpace(existing, free, total, totalFree)) return 0;
  return free;
}

uint64_t GetTotalDiskSpace(const std::string& path) {
  const std::string existing = NearestDirectory(wince::ToNativePath(path));
  uint64_t free = 0, total = 0, totalFree = 0;
  if (existing.empty() || !QueryDiskSpace(existing, free, total, totalFree)) return 0;
  return total;
}

uint64_t GetAvailableMemory() {
  uint64_t physical = 0, virtualMemory = 0;
  GetFreeMemory(physical, virtualMemory);
  const uint64_t smaller = std::min(physical, virtualMemory);
  return smaller != 0 ? smaller : std::max(physical, virtualMemory);
}

void GetFreeMemory(uint64_t& availablePhysical, uint64_t& availableVirtual) {
  wince::MemoryStatus status;
  wince::GetMemoryStatus(status);
  availablePhysical = status.availablePhysical;
  availableVirtual = status.availableVirtual;
}

void GetTotalMemory(uint64_t& totalPhysical, uint64_t& totalVirtual) {
  wince::MemoryStatus status;
  wince::GetMemoryStatus(status);
  totalPhysical = status.totalPhysical;
  totalVirtual = status.totalVirtual;
}

uint32_t GetProcessHeapUsage(uint32_t processId) {
  uint64_t bytes = 0;
  if (!wince::GetProcessHeapBytes(processId, bytes)) throw SnapshotFailed();
  return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(bytes);
}

uint32_t GetOwnHeapUsage() { return GetProcessHeapUsage(0); }

std::string GetHostName() { return wince::GetHostName(); }

std::vector<std::string> IpAddressTexts(const std::vector<wince::NetworkAdapter>& adapters) {
  std::vector<std::string> texts;
  if (adapters.empty()) return texts;
  texts.push_back(adapters[0].hasAddress ? Dotted(adapters[0].address) : std::string("---"));
  if (adapters.size() > 1 && adapters[1].hasAddress) texts.push_back(Dotted(adapters[1].address));
  return texts;
}

std::vector<std::string> GetIpAddresses() { return IpAddressTexts(wince::GetNetworkAdapters()); }

void DebugOutput(const std::string& text) {
  // Each byte becomes one unit; the writer hands the bytes on unchanged.
  size_t from = 0;
  do {
    const size_t end = std::min(text.size(), from + kDebugPiece);
    std::u16string piece;
    for (size_t i = from; i < end; ++i) piece.push_back(char16_t(static_cast<unsigned char>(text[i])));
    wince::WriteDebugOutput(piece);
    from = end;
  } while (from < text.size());
}

}  // namespace Utility
}  // namespace KPN
