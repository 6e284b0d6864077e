// The hardware API: plain functions over the board ("BRD1:"), touch
// ("TCH1:") and memory ("NVM1:") drivers. Each call opens its driver, sends
// one request, closes the driver and returns a result code; none throws.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/drivers/DriverCodes.h"

typedef uint32_t HWAPI_Result;

enum : HWAPI_Result {
  HWAPI_Success = 0,
  HWAPI_Failure = 1,
  HWAPI_NotSupported = 2,
  HWAPI_InvalidArgument = 3,
  HWAPI_SystemCallFailed = 4,
  HWAPI_InsufficientBuffer = 5,
  HWAPI_AllocationFailure = 9,
  HWAPI_OutOfMemory = 19,
  HWAPI_UnknownResultCode = 21,
  HWAPI_TupleNotFound = 23,
  HWAPI_LastResultCode = 24,
};

typedef drivers::Memory::Guid HWAPI_Guid;
struct HwapiMemoryArea;

// The name of a result code; codes above 24 name the last code.
std::u16string HWAPI_GetResultText(HWAPI_Result code);
std::string HWAPI_GetResultTextUtf8(HWAPI_Result code);

HWAPI_Result HWAPI_BacklightSetBrightness(uint32_t percent);
HWAPI_Result HWAPI_BacklightSetBrightnessVolatile(uint32_t percent);
HWAPI_Result HWAPI_BacklightGetBrightness(uint8_t* percent);
HWAPI_Result HWAPI_BacklightGetBrightnessVolatile(uint8_t* percent);
HWAPI_Result HWAPI_BacklightGetDimValue(uint8_t* value);
HWAPI_Result HWAPI_BacklightDim();
HWAPI_Result HWAPI_BacklightOff();
HWAPI_Result HWAPI_BacklightOn();
HWAPI_Result HWAPI_BacklightLearnDimValue();
HWAPI_Result HWAPI_BoardGetInfoString(uint32_t index, char* buffer, uint32_t size, uint32_t* required);
HWAPI_Result HWAPI_BoardGetStatus(uint32_t byteIndex, uint8_t* value);
HWAPI_Result HWAPI_BoardReboot();
HWAPI_Result HWAPI_BoardPollEvent(uint8_t* value);
HWAPI_Result HWAPI_BoardGetAcceleration(uint8_t* value);
HWAPI_Result HWAPI_BoardReadTuple(uint8_t selectorA, uint32_t selectorB, uint16_t id, void* buffer, uint32_t size,
                                  uint32_t* length);

HWAPI_Result HWAPI_TouchIsPresent();
HWAPI_Result HWAPI_TouchGetStatus(uint16_t* status);
HWAPI_Result HWAPI_TouchLock();
HWAPI_Result HWAPI_TouchEnable();
HWAPI_Result HWAPI_TouchDisable();
HWAPI_Result HWAPI_TouchGetHwCfg(uint32_t* id);
HWAPI_Result HWAPI_TouchGetVersion(char* buffer, uint32_t size);
// Event callbacks of the touch controller are not supported here.
HWAPI_Result HWAPI_TouchRegisterCallback(void* callback);
HWAPI_Result HWAPI_TouchUnregisterCallback();

HWAPI_Result HWAPI_MemoryOpen(const HWAPI_Guid* guid, uint32_t kind, HwapiMemoryArea** area);
HWAPI_Result HWAPI_MemoryCreate(const HWAPI_Guid* guid, uint32_t kind, uint32_t size, const char16_t* name,
                                HwapiMemoryArea** area);
HWAPI_Result HWAPI_MemoryClose(HwapiMemoryArea** area);
HWAPI_Result HWAPI_MemoryGetSize(HwapiMemoryArea* area, uint32_t* size);
HWAPI_Result HWAPI_MemoryRead(HwapiMemoryArea* area, uint32_t offset, void* buffer, uint32_t count);
HWAPI_Result HWAPI_MemoryWrite(HwapiMemoryArea* area, uint32_t offset, const void* buffer, uint32_t count);
HWAPI_Result HWAPI_MemoryErase(HwapiMemoryArea* area);

// The bytes of an open area as they are mapped into the process, for a
// holder that writes many small pieces: a copy into them is what
// HWAPI_MemoryWrite does. They are the area's only while `*stale` reads
// false (it turns true once the area was opened again in a newer file);
// then, or when `bytes` is null (an area that is not mapped), the holder
// uses HWAPI_MemoryRead and HWAPI_MemoryWrite. They stay mapped until the
// area is closed.
struct HwapiMemoryBytes {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  const std::atomic<bool>* stale = nullptr;
  bool IsFresh() const { return bytes && !stale->load(std::memory_order_acquire); }
};
HWAPI_Result HWAPI_MemoryGetBytes(HwapiMemoryArea* area, HwapiMemoryBytes* view);

HWAPI_Result HWAPI_DisplayGetColorDepth(uint16_t* bitsPerPixel);
HWAPI_Result HWAPI_Initialize();
HWAPI_Result HWAPI_Deinitialize();
HWAPI_Result RemoveShellOverlay();
