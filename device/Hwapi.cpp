#include "device/Hwapi.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "platform/drivers/DeviceDriver.h"
#include "platform/drivers/DriverSettings.h"
#include "platform/wince/Event.h"
#include "platform/wince/Thread.h"

using namespace drivers;

namespace {

const char* const kResultNames[25] = {
    "HWAPI_Success",
    "HWAPI_Failure",
    "HWAPI_NotSupported",
    "HWAPI_InvalidArgument",
    "HWAPI_SystemCallFailed",
    "HWAPI_InsufficientBuffer",
    "HWAPI_WStringConversionError",
    "HWAPI_AStringConversionError",
    "HWAPI_CanDeviceNotCompatible",
    "HWAPI_AllocationFailure",
    "HWAPI_COMNotCompatible",
    "HWAPI_COMNotPresent",
    "HWAPI_SWDTNotCompatible",
    "HWAPI_ProfibusNotCompatible",
    "HWAPI_Incompatible",
    "HWAPI_DeviceNotPresent",
    "HWAPI_InvalidEmulationDrive",
    "HWAPI_Timeout",
    "HWAPI_Locked",
    "HWAPI_OutOfMemory",
    "HWAPI_IsEmpty",
    "HWAPI_UnknownResultCode",
    "HWAPI_DeviceNotAvailable",
    "HWAPI_TupleNotFound",
    "HWAPI_LastResultCode",
};

// One opened driver for the length of a call, which sees one state of the
// simulated board's settings.
class Driver {
 public:
  explicit Driver(const char16_t* name) : m_look(), m_handle(OpenDevice(name)) {
    m_lastError = m_handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (m_handle == INVALID_HANDLE_VALUE) m_handle = nullptr;
  }
  ~Driver() {
    if (m_handle) CloseHandle(m_handle);
  }
  bool Opened() const { return m_handle != nullptr; }
  // Board calls go on with a null handle when opening failed without error.
  bool OpenFailedWithError() const { return !m_handle && m_lastError != 0; }
  bool Request(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize, DWORD* returned = nullptr) {
    return DeviceIoControl(m_handle, code, const_cast<void*>(in), inSize, out, outSize, returned, nullptr) == TRUE;
  }

 private:
  SettingsLook m_look;
  HANDLE m_handle;
  DWORD m_lastError;
};

HWAPI_Result BoardSimple(uint32_t code) {
  Driver board(u"BRD1:");
  if (board.OpenFailedWithError()) return HWAPI_UnknownResultCode;
  return board.Request(code, nullptr, 0, nullptr, 0) ? HWAPI_Success : HWAPI_Failure;
}

HWAPI_Result BoardGetByte(uint32_t code, uint8_t* value) {
  if (!value) return HWAPI_InvalidArgument;
  Driver board(u"BRD1:");
  if (board.OpenFailedWithError()) return HWAPI_UnknownResultCode;
  uint32_t word = 0;
  if (!board.Request(code, nullptr, 0, &word, sizeof(word))) return HWAPI_Failure;
  *value = static_cast<uint8_t>(word & 0xFF);
  return HWAPI_Success;
}

HWAPI_Result BoardSetPercent(uint32_t code, uint32_t percent) {
  if (percent > 100) return HWAPI_InvalidArgument;
  if (percent == 0) percent = 1;  // 0 would switch the light off
  Driver board(u"BRD1:");
  if (board.OpenFailedWithError()) return HWAPI_UnknownResultCode;
  return board.Request(code, &percent, sizeof(percent), nullptr, 0) ? HWAPI_Success : HWAPI_Failure;
}

HWAPI_Result TouchSimple(uint32_t code) {
  Driver touch(u"TCH1:");
  if (!touch.Opened()) return HWAPI_NotSupported;
  return touch.Request(code, nullptr, 0, nullptr, 0) ? HWAPI_Success : HWAPI_Failure;
}

}  // namespace

std::string HWAPI_GetResultTextUtf8(HWAPI_Result code) { return kResultNames[code > 24 ? 24 : code]; }

std::u16string HWAPI_GetResultText(HWAPI_Result code) {
  const std::string text = HWAPI_GetResultTextUtf8(code);
  return std::u16string(text.begin(), text.end());
}

HWAPI_Result HWAPI_BacklightSetBrightness(uint32_t percent) {
  HWAPI_Result r = BoardSetPercent(Board::kSetBrightness, percent);
  return r == HWAPI_Success ? HWAPI_BacklightOn() : r;
}

HWAPI_Result HWAPI_BacklightSetBrightnessVolatile(uint32_t percent) {
  return BoardSetPercent(Board::kSetBrightnessVolatile, percent);
}

HWAPI_Result HWAPI_BacklightGetBrightness(uint8_t* p) { return BoardGetByte(Board::kGetBrightness, p); }
HWAPI_Result HWAPI_BacklightGetBrightnessVolatile(uint8_t* p) { return BoardGetByte(Board::kGetBrightnessVolatile, p); }
HWAPI_Result HWAPI_BacklightGetDimValue(uint8_t* v) { return BoardGetByte(Board::kGetDimValue, v); }
HWAPI_Result HWAPI_BacklightDim() { return BoardSimple(Board::kDim); }
HWAPI_Result HWAPI_BacklightOff() { return BoardSimple(Board::kOff); }
HWAPI_Result HWAPI_BacklightOn() { return BoardSimple(Board::kOn); }
HWAPI_Result HWAPI_BacklightLearnDimValue() { return BoardSimple(Board::kLearnDimValue); }

HWAPI_Result HWAPI_BoardGetInfoString(uint32_t index, char* buffer, uint32_t size, uint32_t* required) {
  if (index > 8) return HWAPI_InvalidArgument;
  char text[64];
  std::memset(text, 0, sizeof(text));
  bool ok;
  {
    Driver board(u"BRD1:");
    if (board.OpenFailedWithError()) return HWAPI_UnknownResultCode;
    const uint32_t code = index == 8 ? Board::kInfoString8 : Board::kInfoStringFirst + index;
    ok = board.Request(code, nullptr, 0, text, sizeof(text));
  }
  if (!ok) return HWAPI_SystemCallFailed;
  text[sizeof(text) - 1] = 0;
  const uint32_t length = static_cast<uint32_t>(std::strlen(text) + 1);
  if (required) *required = length;
  if (!buffer) return required ? HWAPI_Success : HWAPI_InvalidArgument;
  if (length > size) return HWAPI_InsufficientBuffer;
  std::memcpy(buffer, text, length);
  buffer[size - 1] = 0;
  return HWAPI_Success;
}

HWAPI_Result HWAPI_BoardGetStatus(uint32_t byteIndex, uint8_t* value) {
  if (!value) return HWAPI_InvalidArgument;
  uint32_t word = 0;
  {
    Driver board(u"BRD1:");
    if (board.OpenFailedWithError()) return HWAPI_UnknownResultCode;
    if (!board.Request(Board::kGetStatus, nullptr, 0, &word, sizeof(word))) word = 0;
  }
  switch (byteIndex) {
    case 0: *value = word & 1; return HWAPI_Success;
    case 1: *value = (word >> 8) & 0xFF; return HWAPI_Success;
    case 2: *value = (word >> 16) & 0xFF; return HWAPI_Success;
    case 3: *value = (word >> 24) & 0xFF; return HWAPI_Success;
    default: return HWAPI_Failure;
  }
}

HWAPI_Result HWAPI_BoardReboot() {
  Driver board(u"BRD1:");
  if (board.OpenFailedWithError()) return HWAPI_UnknownResultCode;
  board.Request(Board::kReboot, nullptr, 0, nullptr, 0);
  return HWAPI_Success;
}

HWAPI_Result HWAPI_BoardPollEvent(uint8_t* value) {
  if (!value) return HWAPI_InvalidArgument;
  Driver board(u"BRD1:");
  if (board.OpenFailedWithError()) return HWAPI_UnknownResultCode;
  uint8_t byte = 0;
  DWORD returned = 0;
  board.Request(Board::kPollEvent, nullptr, 0, &byte, 1, &returned);
  *value = returned ? byte : 0;
  return HWAPI_Success;
}

HWAPI_Result HWAPI_BoardGetAcceleration(uint8_t* value) {
  if (!value) return HWAPI_InvalidArgument;
  Driver board(u"BRD1:");
  if (board.OpenFailedWithError()) return HWAPI_UnknownResultCode;
  uint8_t byte = 0;
  if (!board.Request(Board::kGetAcceleration, nullptr, 0, &byte, 1)) return HWAPI_Failure;
  *value = byte;
  return HWAPI_Success;
}

HWAPI_Result HWAPI_BoardReadTuple(uint8_t selectorA, uint32_t selectorB, uint16_t id, void* buffer, uint32_t size,
                                  uint32_t* length) {
  if (size == 0) {
    if (length) *length = 0;
    return HWAPI_Success;
  }
  if (!buffer) return HWAPI_InvalidArgument;
  Driver board(u"BRD1:");
  if (board.OpenFailedWithError()) return HWAPI_Failure;
  Board::TupleRequest request{selectorB, id, buffer, size, length, selectorA};
  int32_t status = Memory::kStatusFailed;
  board.Request(Board::kReadTuple, &request, sizeof(request), &status, sizeof(status));
  if (status == Memory::kStatusNotFound) return HWAPI_TupleNotFound;
  return status < 0 ? HWAPI_SystemCallFailed : HWAPI_Success;
}

HWAPI_Result HWAPI_TouchIsPresent() { return Driver(u"TCH1:").Opened() ? HWAPI_Success : HWAPI_NotSupported; }

HWAPI_Result HWAPI_TouchGetStatus(uint16_t* status) {
  if (!status) return HWAPI_InvalidArgument;
  Driver touch(u"TCH1:");
  if (!touch.Opened()) return HWAPI_NotSupported;
  uint32_t words[4] = {0, 0, 0, 0};
  if (!touch.Request(Touch::kGetStatus, nullptr, 0, words, sizeof(words))) return HWAPI_Failure;
  const uint32_t bits = words[3];
  if ((bits & 3) == 0) {
    *status = 0x10;
  } else {
    *status = 0;
    if (bits & 2) *status |= 0x08;
    if (bits & 1) *status |= 0x20;
  }
  return HWAPI_Success;
}

HWAPI_Result HWAPI_TouchLock() { return TouchSimple(Touch::kLock); }
HWAPI_Result HWAPI_TouchEnable() { return TouchSimple(Touch::kEnable); }
HWAPI_Result HWAPI_TouchDisable() { return TouchSimple(Touch::kDisable); }

HWAPI_Result HWAPI_TouchGetHwCfg(uint32_t* id) {
  if (!id) return HWAPI_InvalidArgument;
  Driver touch(u"TCH1:");
  uint32_t words[2] = {0, 0};
  if (!touch.Opened() || !touch.Request(Touch::kGetHwCfg, nullptr, 0, words, sizeof(words))) return HWAPI_NotSupported;
  *id = (words[0] << 16) | words[1];
  return HWAPI_Success;
}

HWAPI_Result HWAPI_TouchGetVersion(char* buffer, uint32_t size) {
  if (!buffer) return HWAPI_InvalidArgument;
  if (size < 20) return HWAPI_InsufficientBuffer;
  char shortText[20];
  std::memset(shortText, 0, sizeof(shortText));
  {
    Driver touch(u"TCH1:");
    if (!touch.Opened()) return HWAPI_Failure;
    char text[100];
    std::memset(text, 0, sizeof(text));
    if (!touch.Request(Touch::kGetVersion, nullptr, 0, text, sizeof(text))) return HWAPI_Failure;
    // A bounded copy: at most 20 bytes, no terminator when the text is longer.
    std::memcpy(shortText, text, strnlen(text, sizeof(shortText)));
  }
  std::memcpy(buffer, shortText, sizeof(shortText));
  return HWAPI_Success;
}

HWAPI_Result HWAPI_TouchRegisterCallback(void*) { return HWAPI_NotSupported; }
HWAPI_Result HWAPI_TouchUnregisterCallback() { return HWAPI_NotSupported; }

// ---- memory areas ----

struct HwapiMemoryArea {
  uint32_t areaHandle = 0;
  HANDLE device = nullptr;
  uint32_t kind = 0;
  // The area's file, resolved once at the open: reads and writes go
  // straight to it, without a driver request (handle table, request
  // layout) each, while it stays the area's file.
  std::shared_ptr<drivers::MemoryAreaFile> file;
};

namespace {

// The one "NVM1:" handle of the process, opened on first use and kept until
// exit.
class HwapiMemoryManager {
 public:
  HwapiMemoryManager() {
    HANDLE h = OpenDevice(u"NVM1:");
    m_device = h == INVALID_HANDLE_VALUE ? nullptr : h;
  }
  ~HwapiMemoryManager() {
    if (m_device) CloseHandle(m_device);
  }
  HANDLE Device() const { return m_device; }

  static HwapiMemoryManager& Instance() {
    static std::atomic<HwapiMemoryManager*> instance{nullptr};
    static std::unique_ptr<HwapiMemoryManager> holder;
    static std::mutex holderMutex;
    HwapiMemoryManager* current = instance.load();
    if (current) return *current;
    std::unique_ptr<HwapiMemoryManager> created(new (std::nothrow) HwapiMemoryManager());
    HwapiMemoryManager* expected = nullptr;
    if (created && instance.compare_exchange_strong(expected, created.get())) {
      std::lock_guard<std::mutex> lock(holderMutex);
      holder = std::move(created);
      return *holder;
    }
    return *instance.load();
  }

 private:
  HANDLE m_device;
};

bool ValidKind(uint32_t kind) { return kind <= 2; }

int32_t Status(HANDLE device, uint32_t code, const void* in, uint32_t inSize) {
  int32_t status = Memory::kStatusFailed;
  if (!DeviceIoControl(device, code, const_cast<void*>(in), inSize, &status, sizeof(status), nullptr, nullptr))
    return Memory::kStatusFailed;
  return status;
}

HWAPI_Result MakeArea(HANDLE device, uint32_t handle, uint32_t kind, HwapiMemoryArea** area) {
  HwapiMemoryArea* a = new (std::nothrow) HwapiMemoryArea();
  if (!a) return HWAPI_AllocationFailure;
  a->areaHandle = handle;
  a->device = device;
  a->kind = kind;
  a->file = MemoryAreaOf(device, handle);
  *area = a;
  return HWAPI_Success;
}

}  // namespace

HWAPI_Result HWAPI_MemoryOpen(const HWAPI_Guid* guid, uint32_t kind, HwapiMemoryArea** area) {
  HANDLE device = HwapiMemoryManager::Instance().Device();
  if (!device) return HWAPI_SystemCallFailed;
  if (!ValidKind(kind) || !guid || !area) return HWAPI_InvalidArgument;
  uint32_t handle = 0;
  Memory::OpenRequest request{guid, kind, &handle};
  if (Status(device, Memory::kOpen, &request, sizeof(request)) < 0) return HWAPI_Failure;
  return MakeArea(device, handle, kind, area);
}

HWAPI_Result HWAPI_MemoryCreate(const HWAPI_Guid* guid, uint32_t kind, uint32_t size, const char16_t* name,
                                HwapiMemoryArea** area) {
  HANDLE device = HwapiMemoryManager::Instance().Device();
  if (!device) return HWAPI_SystemCallFailed;
  if (!ValidKind(kind) || !guid || !area) return HWAPI_InvalidArgument;
  uint32_t handle = 0;
  Memory::CreateRequest request{guid, kind, size, name, &handle};
  const int32_t status = Status(device, Memory::kCreate, &request, sizeof(request));
  if (status == Memory::kStatusOutOfMemory) return HWAPI_OutOfMemory;
  if (status < 0) return HWAPI_AllocationFailure;
  return MakeArea(device, handle, kind, area);
}

HWAPI_Result HWAPI_MemoryClose(HwapiMemoryArea** area) {
  HwapiMemoryManager::Instance();
  if (!area) return HWAPI_InvalidArgument;
  delete *area;
  *area = nullptr;
  return HWAPI_Success;
}

HWAPI_Result HWAPI_MemoryGetSize(HwapiMemoryArea* area, uint32_t* size) {
  if (!area || !size) return HWAPI_InvalidArgument;
  if (!area->device) return HWAPI_SystemCallFailed;
  Memory::SizeRequest request{size, &area->areaHandle};
  return Status(area->device, Memory::kGetSize, &request, sizeof(request)) < 0 ? HWAPI_Failure : HWAPI_Success;
}

HWAPI_Result HWAPI_MemoryRead(HwapiMemoryArea* area, uint32_t offset, void* buffer, uint32_t count) {
  if (!area || !buffer) return HWAPI_InvalidArgument;
  if (!area->device) return HWAPI_SystemCallFailed;
  if (area->file && area->file->IsCurrent())
    return area->file->Transfer(false, offset, buffer, count) ? HWAPI_Success : HWAPI_Failure;
  Memory::TransferRequest request{offset, buffer, count, &area->areaHandle};
  return Status(area->device, Memory::kRead, &request, sizeof(request)) < 0 ? HWAPI_Failure : HWAPI_Success;
}

HWAPI_Result HWAPI_MemoryWrite(HwapiMemoryArea* area, uint32_t offset, const void* buffer, uint32_t count) {
  if (!area || !buffer) return HWAPI_InvalidArgument;
  if (!area->device) return HWAPI_SystemCallFailed;
  if (area->file && area->file->IsCurrent())
    return area->file->Transfer(true, offset, const_cast<void*>(buffer), count) ? HWAPI_Success : HWAPI_Failure;
  Memory::TransferRequest request{offset, const_cast<void*>(buffer), count, &area->areaHandle};
  return Status(area->device, Memory::kWrite, &request, sizeof(request)) < 0 ? HWAPI_Failure : HWAPI_Success;
}

HWAPI_Result HWAPI_MemoryGetBytes(HwapiMemoryArea* area, HwapiMemoryBytes* view) {
  if (!area || !view) return HWAPI_InvalidArgument;
  *view = HwapiMemoryBytes();
  if (!area->device) return HWAPI_SystemCallFailed;
  if (area->file && area->file->MappedBytes() && area->file->IsCurrent()) {
    view->bytes = reinterpret_cast<uint8_t*>(area->file->MappedBytes());
    view->size = area->file->GetSize();
    view->stale = &area->file->SupersededFlag();
  }
  return HWAPI_Success;
}

HWAPI_Result HWAPI_MemoryErase(HwapiMemoryArea* area) {
  if (!area) return HWAPI_InvalidArgument;
  if (!area->device) return HWAPI_SystemCallFailed;
  if (area->kind == 0 || area->kind == 2) {
    Memory::EraseRequest request{&area->areaHandle};
    return Status(area->device, Memory::kErase, &request, sizeof(request)) < 0 ? HWAPI_Failure : HWAPI_Success;
  }
  // Kinds without a driver eraser are filled with erased bytes.
  uint32_t size = 0;
  if (HWAPI_MemoryGetSize(area, &size) != HWAPI_Success) return HWAPI_Failure;
  std::vector<uint8_t> ones;
  try {
    ones.assign(size, 0xFF);
  } catch (const std::bad_alloc&) {
    return HWAPI_Failure;
  }
  return HWAPI_MemoryWrite(area, 0, ones.data(), size) == HWAPI_Success ? HWAPI_Success : HWAPI_Failure;
}

// ---- other calls ----

HWAPI_Result HWAPI_DisplayGetColorDepth(uint16_t* bitsPerPixel) {
  if (!bitsPerPixel) return HWAPI_InvalidArgument;
  const uint32_t depth = drivers::GetNumber("Display.ColorDepth", 32);
  *bitsPerPixel = static_cast<uint16_t>(depth);
  return HWAPI_Success;
}

namespace {
std::mutex& ThreadSetMutex() {
  static std::mutex m;
  return m;
}
std::set<DWORD>& ThreadSet() {
  static std::set<DWORD> set;
  return set;
}
}  // namespace

HWAPI_Result HWAPI_Initialize() {
  try {
    std::lock_guard<std::mutex> lock(ThreadSetMutex());
    ThreadSet().insert(GetCurrentThreadId());
  } catch (...) {
  }
  return HWAPI_Success;
}

HWAPI_Result HWAPI_Deinitialize() {
  std::lock_guard<std::mutex> lock(ThreadSetMutex());
  ThreadSet().erase(GetCurrentThreadId());
  return HWAPI_Success;
}

HWAPI_Result RemoveShellOverlay() {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"RemoveShellOverlay");
  if (event) {
    SetEvent(event);
    CloseHandle(event);
  }
  return HWAPI_Success;
}
