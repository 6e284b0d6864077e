// What the runtime learns about the machine it runs on: memory, heap use,
// disk space, host name and network adapters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wince {

struct MemoryStatus {
  uint64_t totalPhysical = 0;
  uint64_t availablePhysical = 0;
  uint64_t totalVirtual = 0;
  uint64_t availableVirtual = 0;
};

// Physical memory of the machine and the address space left to this process.
bool GetMemoryStatus(MemoryStatus& status);

// Bytes of heap held by a process, free blocks included; process id 0 is the
// calling process. False when the process cannot be inspected.
bool GetProcessHeapBytes(uint32_t processId, uint64_t& bytes);

struct DiskSpace {
  uint64_t freeToCaller = 0;
  uint64_t total = 0;
  uint64_t totalFree = 0;
};

// Space of the file system that holds the path (statvfs).
bool GetDiskSpace(const std::string& path, DiskSpace& space);

// The machine's host name; empty when it cannot be read.
std::string GetHostName();

struct NetworkAdapter {
  std::string name;
  bool hasAddress = false;
  uint32_t address = 0;  // IPv4, host order: first dotted number in the top byte
};

// The machine's network interfaces except loopback, in the order the system
// lists them, each with its first IPv4 address when it has one.
std::vector<NetworkAdapter> GetNetworkAdapters();

struct HostInterface {
  std::string name;
  uint32_t address = 0;  // IPv4, host order
  bool hasMask = false;
  uint32_t mask = 0;
};
// The n-th interface with an IPv4 address other than loopback, counted in
// the order the system lists them; false when there are fewer.
bool FindHostInterface(uint32_t index, HostInterface& found);
// The default gateway of the interface from the kernel's routing table
// (host order); false when it has none.
bool FindDefaultGateway(const std::string& interface, uint32_t& gateway);

// Text for a developer watching the process (standard error).
void WriteDebugOutput(const std::u16string& text);

}  // namespace wince
