// A store of a few fixed-size, GUID-named memory blocks that survive a power
// loss. Every operation returns 0 on success, 3 for a bad or unopened block,
// otherwise the hardware result code of the failing call.
#pragma once

#include "device/Hwapi.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Alarm {

// A failing hardware call inside a block store; the store's operations turn
// it back into its result code.
class HwapiError : public std::runtime_error {
 public:
  explicit HwapiError(HWAPI_Result code)
      : std::runtime_error("hardware call failed: " + HWAPI_GetResultTextUtf8(code)), m_code(code) {}
  HWAPI_Result GetCode() const { return m_code; }

 private:
  HWAPI_Result m_code;
};

class BlockStoreAbs {
 public:
  virtual ~BlockStoreAbs() {}
  virtual void SetBlockCount(std::uint32_t count) = 0;
  virtual HWAPI_Result Create(const HWAPI_Guid& guid, std::uint32_t memoryType, std::uint32_t size,
                              const std::u16string& name, std::uint32_t index) = 0;
  virtual HWAPI_Result Open(const HWAPI_Guid& guid, std::uint32_t memoryType, std::uint32_t index) = 0;
  virtual HWAPI_Result GetSize(std::uint32_t index, std::uint32_t& size) = 0;
  virtual HWAPI_Result Read(std::uint32_t index, std::uint32_t offset, void* destination, std::uint32_t length) = 0;
  virtual HWAPI_Result Write(std::uint32_t index, std::uint32_t offset, const void* source, std::uint32_t length) = 0;
  virtual HWAPI_Result Erase(std::uint32_t index) = 0;
  virtual HWAPI_Result Close(std::uint32_t index) = 0;
  virtual HWAPI_Result ResetJournal() = 0;
  virtual HWAPI_Result SetAppendPosition(std::uint32_t index, std::uint32_t offset) = 0;
  virtual HWAPI_Result Flush() = 0;
};

}  // namespace Alarm
