// What the runtime learns about the device: disk space, memory, heap use,
// host name and the addresses of its two network adapters, and a writer of
// long debug texts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/wince/SysInfo.h"

namespace KPN {
namespace Utility {

class SnapshotFailed : public std::runtime_error {
 public:
  SnapshotFailed() : std::runtime_error("Creating snapshot failed") {}
};

class HeapFirstFailed : public std::runtime_error {
 public:
  explicit HeapFirstFailed(uint32_t error) : std::runtime_error("Heap32ListFirst() failed: " + std::to_string(error)) {}
};

// Space of the volume that holds the path; false with all three 0 on failure.
bool QueryDiskSpace(const std::string& path, uint64_t& freeToCaller, uint64_t& total, uint64_t& totalFree);
// Bytes free to the caller on the volume of the path, measured at the
// nearest existing folder (the path may name a file or a folder still to be
// made); 0 on failure.
uint64_t GetFreeDiskSpace(const std::string& path);
// Total bytes of that volume; 0 on failure.
uint64_t GetTotalDiskSpace(const std::string& path);

// The smaller of available physical and virtual memory; the other one when
// the smaller is 0.
uint64_t GetAvailableMemory();
void GetFreeMemory(uint64_t& availablePhysical, uint64_t& availableVirtual);
void GetTotalMemory(uint64_t& totalPhysical, uint64_t& totalVirtual);

// Bytes held by all heaps of a process, free blocks included (0: this
// process); saturates at the 32-bit maximum. Throws SnapshotFailed when the
// process cannot be inspected.
uint32_t GetProcessHeapUsage(uint32_t processId);
uint32_t GetOwnHeapUsage();

// Empty when the name cannot be read.
std::string GetHostName();
// Dotted IPv4 texts of adapter 1 ("---" when it has no address) and, when it
// has an address, of adapter 2; empty when there is no adapter.
std::vector<std::string> GetIpAddresses();
std::vector<std::string> IpAddressTexts(const std::vector<wince::NetworkAdapter>& adapters);

// Writes the bytes of the text for a developer watching the process, in
// pieces of at most 4092 characters.
void DebugOutput(const std::string& text);

}  // namespace Utility
}  // namespace KPN
