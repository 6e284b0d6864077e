#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drivers/DeviceDriver.h"
#include "platform/drivers/DriverCodes.h"
#include "platform/drivers/DriverSettings.h"
#include "platform/drivers/TouchInput.h"
#include "platform/wince/DeviceDir.h"
#include "platform/wince/FileReplace.h"

namespace drivers {

namespace {

template <class T>
bool Put(void* out, DWORD outSize, const T& value, DWORD* returned) {
  if (!out || outSize < sizeof(T)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  std::memcpy(out, &value, sizeof(T));
  if (returned) *returned = sizeof(T);
  return true;
}

template <class T>
bool Get(const void* in, DWORD inSize, T& value) {
  if (!in || inSize < sizeof(T)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::memcpy(&value, in, sizeof(T));
  return true;
}

BOOL Fail() {
  SetLastError(ERROR_INVALID_FUNCTION);
  return FALSE;
}

// Board: backlight, identity strings, status word, tuples, reboot, polled
// event byte, 2D acceleration.
class BoardDriver : public DeviceDriver {
 public:
  BOOL IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
    if (GetNumber("Board.Fail", 0)) return Fail();
    using namespace Board;
    uint32_t value = 0;
    switch (code) {
      case kSetBrightness:
      case kSetBrightnessVolatile:
        if (!Get(in, inSize, value) || value > 100) return Fail();
        PutNumber(code == kSetBrightness ? "Board.Brightness" : "Board.BrightnessVolatile", value);
        return TRUE;
      case kGetBrightness: return Put<uint32_t>(out, outSize, GetNumber("Board.Brightness", 100), returned);
      case kGetBrightnessVolatile:
        return Put<uint32_t>(out, outSize, GetNumber("Board.BrightnessVolatile", GetNumber("Board.Brightness", 100)),
                             returned);
      case kGetDimValue: return Put<uint32_t>(out, outSize, GetNumber("Board.DimValue", 20), returned);
      case kDim: PutSetting("Board.Backlight", "dim"); return TRUE;
      case kOff: PutSetting("Board.Backlight", "off"); return TRUE;
      case kOn: PutSetting("Board.Backlight", "on"); return TRUE;
      case kLearnDimValue:
        PutNumber("Board.DimValue", GetNumber("Board.BrightnessVolatile", GetNumber("Board.Brightness", 100)));
        return TRUE;
      case kGetStatus: return Put<uint32_t>(out, outSize, GetNumber("Board.Status", 0), returned);
      case kReboot:
        // Recorded, never performed: the host is not ours to reboot.
        PutNumber("Board.RebootCount", GetNumber("Board.RebootCount", 0) + 1);
        return TRUE;
      case kPollEvent: {
        uint8_t pending = static_cast<uint8_t>(GetNumber("Board.PendingEvent", 0));
        if (pending) PutNumber("Board.PendingEvent", 0);
        return Put<uint8_t>(out, outSize, pending, returned);
      }
      case kGetAcceleration:
        return Put<uint8_t>(out, outSize, static_cast<uint8_t>(GetNumber("Board.Acceleration", 1)), returned);
      case kReadTuple: return ReadTuple(in, inSize, out, outSize);
      default:
        if (code >= kInfoStringFirst && code <= kInfoStringFirst + 7)
          return InfoString(code - kInfoStringFirst, out, outSize);
        if (code == kInfoString8) return InfoString(8, out, outSize);
        return Fail();
    }
  }

 private:
  static BOOL InfoString(uint32_t index, void* out, DWORD outSize) {
    static const char* const kDefaults[9] = {
        "Desktop", "Kaveno simulated board", "1.0", "0", "SIM-0001", "1", "7.0.3", "BootFlash", ""};
    const std::string text = GetSetting("Board.Info" + std::to_string(index), kDefaults[index]);
    if (!out || outSize == 0) return Fail();
    std::memset(out, 0, outSize);
    std::memcpy(out, text.data(), std::min<size_t>(text.size(), outSize - 1));
    return TRUE;
  }

  // Tuples are configured as "Board.Tuple<id>=<start>,<end>,<name>".
  static BOOL ReadTuple(const void* in, DWORD inSize, void* out, DWORD outSize) {
    Board::TupleRequest request{};
    if (!Get(in, inSize, request)) return Fail();
    int32_t status = Memory::kStatusNotFound;
    const std::string text = GetSetting("Board.Tuple" + std::to_string(request.id), "");
    unsigned start = 0, end = 0;
    char name[65] = {0};
    if (!text.empty() && std::sscanf(text.c_str(), "%u,%u,%64s", &start, &end, name) >= 2 && request.buffer &&
        request.size >= 21 + std::strlen(name) + 1) {
      uint8_t* b = static_cast<uint8_t*>(request.buffer);
      std::memset(b, 0, request.size);
      b[0] = start & 0xFF, b[1] = (start >> 8) & 0xFF;
      b[2] = end & 0xFF, b[3] = (end >> 8) & 0xFF;
      std::memcpy(b + 21, name, std::strlen(name));
      if (request.length) *request.length = static_cast<uint32_t>(21 + std::strlen(name) + 1);
      status = 0;
    }
    return Put<int32_t>(out, outSize, status, nullptr);
  }
};

std::atomic<bool> g_touchInputEnabled{true};

// Touch controller: status bits, lock, enable/disable, identification and
// version text.
class TouchDriver : public DeviceDriver {
 public:
  BOOL IoControl(DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned) override {
    if (GetNumber("Touch.Fail", 0)) return Fail();
    using namespace Touch;
    switch (code) {
      case kGetStatus: {
        uint32_t words[4] = {0, 0, 0, GetNumber("Touch.Status", 3)};
        if (!out || outSize < sizeof(words)) return Fail();
        std::memcpy(out, words, sizeof(words));
        if (returned) *returned = sizeof(words);
        return TRUE;
      }
      case kLock: PutNumber("Touch.LockCount", GetNumber("Touch.LockCount", 0) + 1); return TRUE;
      case kEnable:
        g_touchInputEnabled = true;
        PutNumber("Touch.Enabled", 1);
        return TRUE;
      case kDisable:
        g_touchInputEnabled = false;
        PutNumber("Touch.Enabled", 0);
        return TRUE;
      case kGetHwCfg: {
        uint32_t words[2] = {GetNumber("Touch.HwCfgHigh", 1), GetNumber("Touch.HwCfgLow", 2)};
        if (!out || outSize < sizeof(words)) return Fail();
        std::memcpy(out, words, sizeof(words));
        return TRUE;
      }
      case kGetVersion: {
        const std::string text = GetSetting("Touch.Version", "SimTouch 1.0");
        if (!out || outSize == 0) return Fail();
        std::memset(out, 0, outSize);
        std::memcpy(out, text.data(), std::min<size_t>(text.size(), outSize - 1));
        return TRUE;
      }
      default: return Fail();
    }
  }
};

// Memory areas named by GUID and kind, each kept in a file under
// "<device dir>/nvram". Area handles are process-wide numbers.
class MemoryDriver : public DeviceDriver {
 public:
  BOOL IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD*) override {
    int32_t status = Memory::kStatusFailed;
    switch (code) {
      case Memory::kOpen: {
        Memory::OpenRequest r{};
        if (!Get(in, inSize, r) || !r.guid || !r.areaHandle) return Fail();
        status = OpenArea(*r.guid, r.kind, 0, false, *r.areaHandle);
        break;
      }
      case Memory::kCreate: {
        Memory::CreateRequest r{};
        if (!Get(in, inSize, r) || !r.guid || !r.areaHandle) return Fail();
        status = OpenArea(*r.guid, r.kind, r.size, true, *r.areaHandle);
        break;
      }
      case Memory::kGetSize: {
        Memory::SizeRequest r{};
        if (!Get(in, inSize, r) || !r.size || !r.areaHandle) return Fail();
        std::string path;
        if (Lookup(*r.areaHandle, path)) {
          *r.size = FileSize(path);
          status = 0;
        }
        break;
      }
      case Memory::kRead:
      case Memory::kWrite: {
        Memory::TransferRequest r{};
        if (!Get(in, inSize, r) || !r.buffer || !r.areaHandle) return Fail();
        status = Transfer(code == Memory::kWrite, r);
        break;
      }
      case Memory::kErase: {
        Memory::EraseRequest r{};
        if (!Get(in, inSize, r) || !r.areaHandle) return Fail();
        std::string path;
        if (Lookup(*r.areaHandle, path)) {
          std::vector<char> ones(FileSize(path), static_cast<char>(0xFF));
          std::ofstream f(path, std::ios::binary | std::ios::in | std::ios::out);
          f.write(ones.data(), static_cast<std::streamsize>(ones.size()));
          f.flush();
          status = f ? 0 : Memory::kStatusFailed;
        }
        break;
      }
      case Memory::kAreaRequest: status = 0; break;
      default: return Fail();
    }
    return Put<int32_t>(out, outSize, status, nullptr);
  }

 private:
  // An area's file, opened once for all its handles and mapped (see
  // MemoryAreaFile): a pread or pwrite per transfer cost the alarm
  // history's appends most of their time.
  using AreaFilePtr = std::shared_ptr<MemoryAreaFile>;

 public:
  static AreaFilePtr LookupFile(uint32_t handle) {
    std::lock_guard<std::mutex> lock(TableMutex());
    auto it = Table().find(handle);
    return it == Table().end() ? AreaFilePtr() : it->second;
  }

 private:
  static std::mutex& TableMutex() {
    static std::mutex m;
    return m;
  }
  static std::map<uint32_t, AreaFilePtr>& Table() {
    static std::map<uint32_t, AreaFilePtr> table;
    return table;
  }
  // The open file of each path; opened again whenever an area is opened, so
  // that a file replaced meanwhile is the one used.
  static std::map<std::string, std::weak_ptr<MemoryAreaFile>>& Files() {
    static std::map<std::string, std::weak_ptr<MemoryAreaFile>> files;
    return files;
  }

  static uint32_t FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<uint32_t>(st.st_size) : 0;
  }

  static std::string AreaPath(const Memory::Guid& g, uint32_t kind) {
    char name[80];
    std::snprintf(name, sizeof(name), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X.%u.bin", g.data1, g.data2,
                  g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                  g.data4[7], kind);
    return wince::DevicePath("nvram/") + name;
  }

  static bool Lookup(uint32_t handle, std::string& path) {
    const AreaFilePtr file = LookupFile(handle);
    if (!file) return false;
    path = file->GetPath();
    return true;
  }

  // A new area reads as erased memory. It is made whole under a name of its
  // own and only then given the area's name, so that a making that fails
  // or is killed half way (a full disk, a power cut at the first start)
  // leaves no short area that a later start would take for the whole one.
  // An area another process made meanwhile stays the one both use.
  static bool MakeErasedArea(const std::string& path, uint32_t size) {
    const std::vector<char> ones(size, static_cast<char>(0xFF));
    wince::ReplacingFile file(path);
    return file.IsOpen() && file.Write(ones.data(), ones.size()) && file.CommitUnlessPresent();
  }

  static int32_t OpenArea(const Memory::Guid& guid, uint32_t kind, uint32_t size, bool create, uint32_t& handle) {
    const std::string path = AreaPath(guid, kind);
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    if (!exists) {
      if (!create) return Memory::kStatusNotFound;
      if (size > GetNumber("Nvram.MaxAreaSize", 64u << 20)) return Memory::kStatusOutOfMemory;
      wince::MakeDirectories(wince::DevicePath("nvram"));
      if (!MakeErasedArea(path, size)) return Memory::kStatusFailed;
    }
    const AreaFilePtr file = std::make_shared<MemoryAreaFile>(path);
    if (!file->IsOpen()) return Memory::kStatusFailed;
    std::lock_guard<std::mutex> lock(TableMutex());
    static uint32_t next = 1;
    handle = next++;
    Table()[handle] = file;
    // Handles opened before on the same path take the new file too.
    const AreaFilePtr old = Files()[path].lock();
    if (old) {
      for (auto& entry : Table())
        if (entry.second == old) entry.second = file;
      // Who resolved the old file once goes back to the requests, which
      // take the new one.
      old->Supersede();
    }
    Files()[path] = file;
    return 0;
  }

  static int32_t Transfer(bool write, const Memory::TransferRequest& r) {
    const AreaFilePtr file = LookupFile(*r.areaHandle);
    return file && file->Transfer(write, r.offset, r.buffer, r.count) ? 0 : Memory::kStatusFailed;
  }
};

}  // namespace

// The mapping is shared, so a write is in the file (the kernel's page cache)
// as soon as it is copied: a process killed after a write that reported
// success keeps it. A file that cannot be mapped is read and written with
// pread and pwrite.
MemoryAreaFile::MemoryAreaFile(const std::string& path) : m_path(path), m_fd(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
  struct stat st;
  m_size = m_fd >= 0 && fstat(m_fd, &st) == 0 ? static_cast<uint32_t>(st.st_size) : 0;
  if (m_size > 0) {
    void* mapped = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (mapped != MAP_FAILED) {
      m_bytes = static_cast<char*>(mapped);
#ifdef MADV_POPULATE_WRITE
      // Its pages are made present and writable at once, as the board's
      // memory is: the first writes after the open (an alarm's append)
      // take no page faults. The bytes stay as they are; a kernel without
      // it leaves the pages to be faulted in.
      ::madvise(mapped, m_size, MADV_POPULATE_WRITE);
#endif
    }
  }
}

MemoryAreaFile::~MemoryAreaFile() {
  if (m_bytes) ::munmap(m_bytes, m_size);
  if (m_fd >= 0) ::close(m_fd);
}

bool MemoryAreaFile::Transfer(bool write, uint32_t offset, void* buffer, uint32_t count) {
  if (!buffer || static_cast<uint64_t>(offset) + count > m_size) return false;
  char* at = static_cast<char*>(buffer);
  if (m_bytes) {
    if (write)
      std::memcpy(m_bytes + offset, at, count);
    else
      std::memcpy(at, m_bytes + offset, count);
    return true;
  }
  for (uint32_t done = 0; done < count;) {
    const ssize_t n = write ? ::pwrite(m_fd, at + done, count - done, off_t(offset) + done)
                            : ::pread(m_fd, at + done, count - done, off_t(offset) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

std::shared_ptr<MemoryAreaFile> MemoryAreaOf(HANDLE device, uint32_t areaHandle) {
  return wince::LookupHandleAs<MemoryDriver>(device) ? MemoryDriver::LookupFile(areaHandle)
                                                     : std::shared_ptr<MemoryAreaFile>();
}

bool IsTouchInputEnabled() { return g_touchInputEnabled; }

HANDLE OpenDevice(LPCWSTR name) {
  const std::u16string device = name ? std::u16string(name) : std::u16string();
  wince::KernelObjectPtr driver;
  if (device == u"BRD1:" && GetNumber("Board.Present", 1)) driver = std::make_shared<BoardDriver>();
  if (device == u"TCH1:" && GetNumber("Touch.Present", 1)) driver = std::make_shared<TouchDriver>();
  if (device == u"NVM1:" && GetNumber("Nvram.Present", 1)) driver = std::make_shared<MemoryDriver>();
  if (!driver) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return wince::InsertHandle(driver);
}

}  // namespace drivers

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPVOID) {
  std::shared_ptr<drivers::DeviceDriver> driver = wince::LookupHandleAs<drivers::DeviceDriver>(device);
  if (!driver) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (returned) *returned = 0;
  return driver->IoControl(code, in, inSize, out, outSize, returned);
}
