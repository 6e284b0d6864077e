// The panel's device drivers, simulated: "BRD1:" (board), "TCH1:" (touch
// controller) and "NVM1:" (battery-backed and flash memory). A driver is
// opened by name like a file and answers device I/O control requests with
// the request layouts the hardware API sends. Their state lives in files
// under the device directory (see platform/drivers/README.md), so that it
// survives the process and tests can set up any board.
#pragma once

#include "platform/wince/KernelObject.h"
#include "platform/wince/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace drivers {

class DeviceDriver : public wince::KernelObject {
 public:
  // Returns TRUE when the request succeeded; FALSE with the last error set.
  virtual BOOL IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) = 0;
};

// The file of an opened memory area ("NVM1:"), mapped into memory as
// battery-backed memory is on the board: a transfer is a copy (as the
// memory's own, transfers of several threads are not ordered). Resolved once per opened area (MemoryAreaOf), it serves
// that area's transfers without a request each; it stays valid while held.
class MemoryAreaFile {
 public:
  explicit MemoryAreaFile(const std::string& path);
  ~MemoryAreaFile();
  MemoryAreaFile(const MemoryAreaFile&) = delete;
  MemoryAreaFile& operator=(const MemoryAreaFile&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  const std::string& GetPath() const { return m_path; }
  // Areas keep the size they were made with.
  uint32_t GetSize() const { return m_size; }
  // False once the area was opened again and its handles moved to a newer
  // file of the path: a holder then goes through the driver's requests.
  bool IsCurrent() const { return !m_superseded.load(std::memory_order_acquire); }
  void Supersede() { m_superseded.store(true, std::memory_order_release); }
  // The mapped bytes (null when the file could not be mapped) and the flag
  // that turns true once they are no longer the area's: a holder that
  // copies many small pieces checks the flag in place of a transfer each.
  char* MappedBytes() const { return m_bytes; }
  const std::atomic<bool>& SupersededFlag() const { return m_superseded; }
  // Copies count bytes at offset from or into the buffer; false when they
  // reach past the area or the file cannot be read or written. A write is
  // in the file (the kernel's page cache) when the call returns.
  bool Transfer(bool write, uint32_t offset, void* buffer, uint32_t count);

 private:
  const std::string m_path;
  const int m_fd;
  uint32_t m_size = 0;
  char* m_bytes = nullptr;
  std::atomic<bool> m_superseded{false};
};

// The file of the area handle on an opened "NVM1:" driver; null when the
// handle names no memory driver or no open area.
std::shared_ptr<MemoryAreaFile> MemoryAreaOf(HANDLE device, uint32_t areaHandle);

// Opens a driver by its device name ("BRD1:", "TCH1:", "NVM1:"). Returns
// INVALID_HANDLE_VALUE with the last error set when there is no such driver
// or the board is set up without it.
HANDLE OpenDevice(LPCWSTR name);

}  // namespace drivers

// The device I/O control call of the platform, on a handle from OpenDevice.
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPVOID overlapped);
