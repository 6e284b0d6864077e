/*
 * Answers questions about the host from system calls and the text files under /proc. The functions
 * keep no state between calls and fill the caller's structure or return a fresh value. Memory,
 * heap and disk queries set the last error when they fail; the host name and network functions
 * report failure only by an empty or false result. IPv4 addresses are turned from network to host
 * order before they are handed out.
 */
#include "platform/wince/SysInfo.h"

#include <ifaddrs.h>
#include <malloc.h>
#include <net/if.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/wince/LastError.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KAVENO_SANITIZER_HEAP 1
// A sanitizer build allocates from the sanitizer's own heap, which malloc's
// statistics do not see.
extern "C" size_t __sanitizer_get_heap_size();
#endif

namespace wince {
namespace {

// Reads one "Key: value kB" line of a /proc status-like file, in bytes.
bool ReadKbField(const std::string& file, const std::string& key, uint64_t& bytes) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The colon must follow the key directly, so a longer field name that starts with the same
    // letters does not match.
    if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() && line[key.size()] == ':') {
      std::istringstream fields(line.substr(key.size() + 1));
      uint64_t kb = 0;
      // Leaves bytes as it was, so the caller's initial value stands.
      if (!(fields >> kb)) return false;
      // A value of 2048 kB gives 2097152 bytes.
      bytes = kb * 1024;
      return true;
    }
  }
  return false;
}

uint64_t AddressSpaceLimit() {
  struct rlimit limit {};
  // The soft limit is the one the kernel enforces on mappings.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
  // No limit: the user half of the address space (47 bits on 64-bit hosts).
  return sizeof(void*) >= 8 ? (uint64_t{1} << 47) : (uint64_t{3} << 30);
}

}  // namespace

bool GetMemoryStatus(MemoryStatus& status) {
  status = MemoryStatus{};
  struct sysinfo info {};
  if (sysinfo(&info) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  // sysinfo counts in units of mem_unit bytes; widening first keeps the product from overflowing
  // where long has 32 bits.
  status.totalPhysical = uint64_t(info.totalram) * info.mem_unit;
  uint64_t available = 0;
  // MemAvailable includes cache the kernel can reclaim. Without that line, free and buffer memory
  // give a lower estimate.
  if (ReadKbField("/proc/meminfo", "MemAvailable", available))
    status.availablePhysical = available;
  else
    status.availablePhysical = uint64_t(info.freeram + info.bufferram) * info.mem_unit;
  status.totalVirtual = AddressSpaceLimit();
  uint64_t used = 0;
  // The result may be ignored: if the field cannot be read, used stays 0 and the whole limit
  // counts as available.
  ReadKbField("/proc/self/status", "VmSize", used);
  // Unsigned subtraction would wrap to a huge number if used passed the limit.
  status.availableVirtual = used < status.totalVirtual ? status.totalVirtual - used : 0;
  return true;
}

bool GetProcessHeapBytes(uint32_t processId, uint64_t& bytes) {
  bytes = 0;
  if (processId == 0 || processId == uint32_t(getpid())) {
#ifdef KAVENO_SANITIZER_HEAP
    bytes = __sanitizer_get_heap_size();
#else
    struct mallinfo2 info = mallinfo2();
    // arena counts what malloc obtained in its ordinary arenas, hblkhd the large blocks it mapped
    // one by one; neither includes the other.
    bytes = uint64_t(info.arena) + uint64_t(info.hblkhd);
#endif
    return true;
  }
  // Another process: the size of its heap mappings.
  std::ifstream maps("/proc/" + std::to_string(processId) + "/maps");
  // A process that has ended, or whose maps this user may not open, is reported as an invalid
  // parameter.
  if (!maps) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string line;
  while (std::getline(maps, line)) {
    // Only the mapping the kernel labels as heap counts here, so large blocks that the other
    // process mapped separately are left out, unlike in the figure for the calling process.
    if (line.find("[heap]") == std::string::npos) continue;
    unsigned long long from = 0, to = 0;
    // Each line starts with a range in hex whose end is exclusive: 1000-3000 adds 0x2000, or 8192
    // bytes.
    if (std::sscanf(line.c_str(), "%llx-%llx", &from, &to) == 2 && to > from) bytes += to - from;
  }
  return true;
}

bool GetDiskSpace(const std::string& path, DiskSpace& space) {
  space = DiskSpace{};
  struct statvfs fs {};
  if (path.empty() || statvfs(path.c_str(), &fs) != 0) {
    // With an empty path statvfs was never called, so errno would hold some earlier error.
    SetLastErrorFromErrno(path.empty() ? ENOENT : errno);
    return false;
  }
  // The block counts are in units of f_frsize; f_bsize stands in where a file system reports 0.
  const uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  // f_bavail leaves out the blocks reserved for privileged users, which f_bfree includes, so
  // totalFree can be the larger.
  space.freeToCaller = uint64_t(fs.f_bavail) * unit;
  space.total = uint64_t(fs.f_blocks) * unit;
  space.totalFree = uint64_t(fs.f_bfree) * unit;
  return true;
}

std::string GetHostName() {
  char name[256] = {};
  // The last byte stays zero, so the name is terminated even if the system cuts it short.
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

std::vector<NetworkAdapter> GetNetworkAdapters() {
  std::vector<NetworkAdapter> adapters;
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return adapters;
  for (struct ifaddrs* it = list; it; it = it->ifa_next) {
    if (!it->ifa_name || (it->ifa_flags & IFF_LOOPBACK)) continue;
    // getifaddrs gives an entry per address, so one interface can come up several times; the
    // entries are merged by name.
    auto found =
        std::find_if(adapters.begin(), adapters.end(), [&](const NetworkAdapter& a) { return a.name == it->ifa_name; });
    if (found == adapters.end()) {
      adapters.push_back(NetworkAdapter{it->ifa_name, false, 0});
      // push_back may move the elements, which makes the earlier iterator invalid.
      found = adapters.end() - 1;
    }
    // Later IPv4 addresses of the same adapter are passed over; an adapter with none stays in the
    // list without an address.
    if (!found->hasAddress && it->ifa_addr && it->ifa_addr->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
      found->address = ntohl(in->sin_addr.s_addr);
      found->hasAddress = true;
    }
  }
  freeifaddrs(list);
  return adapters;
}

void WriteDebugOutput(const std::u16string& text) {
  std::string narrow;
  narrow.reserve(text.size());
  // Characters up to 0xFF go out as single Latin-1 bytes, and each UTF-16 unit above that as a
  // question mark. No line end is added.
  for (char16_t c : text) narrow.push_back(c < 0x100 ? char(c) : '?');
  std::fwrite(narrow.data(), 1, narrow.size(), stderr);
}

bool FindHostInterface(uint32_t index, HostInterface& found) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  uint32_t n = 0;
  bool done = false;
  for (ifaddrs* i = list; i && !done; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK)) continue;
    // The count moves on only for entries that passed the filter above, so index 0 is the first of
    // those.
    if (n++ != index) continue;
    // The name is copied because the list and its strings are freed below.
    found.name = i->ifa_name;
    found.address = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    found.hasMask = i->ifa_netmask != nullptr;
    if (found.hasMask) found.mask = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
    done = true;
  }
  freeifaddrs(list);
  return done;
}

bool FindDefaultGateway(const std::string& interface, uint32_t& gateway) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen("/proc/net/route", "r"), std::fclose);
  if (!file) return false;
  char line[256];
  while (std::fgets(line, sizeof(line), file.get())) {
    char name[64];
    unsigned destination = 0, network = 0;
    // Destination 0 marks the default route, and the third column is its gateway. The heading line
    // does not parse as three fields and is skipped.
    if (std::sscanf(line, "%63s %x %x", name, &destination, &network) == 3 && interface == name && destination == 0) {
      // The table holds it in network order.
      gateway = ntohl(network);
      return true;
    }
  }
  return false;
}

}  // namespace wince
