#pragma once
// Creates the system values of the tag section (values the runtime computes
// from its own state, selected by a function id). The tag services make the
// real ones; SystemValueFactoryPlain makes plain values of the right types,
// for processes and tests without tag services.

#include <cstdint>
#include <memory>

class Value;

namespace KPN {
namespace DeSer {
namespace Tag {

class SystemValueFactoryAbs {
 public:
  virtual ~SystemValueFactoryAbs() = default;
  virtual std::unique_ptr<Value> CreateBool(std::uint8_t functionId) = 0;
  virtual std::unique_ptr<Value> CreateUInt32(std::uint8_t functionId) = 0;
  // Maximum length 255.
  virtual std::unique_ptr<Value> CreateString(std::uint8_t functionId) = 0;
  // Function ids 0xF0, 0xF1 and 0xF2 only; any other throws std::logic_error
  // "unknown system value function ID " followed by the id.
  virtual std::unique_ptr<Value> CreateUInt16(std::uint8_t functionId) = 0;
};

class SystemValueFactoryPlain : public SystemValueFactoryAbs {
 public:
  std::unique_ptr<Value> CreateBool(std::uint8_t functionId) override;
  std::unique_ptr<Value> CreateUInt32(std::uint8_t functionId) override;
  std::unique_ptr<Value> CreateString(std::uint8_t functionId) override;
  std::unique_ptr<Value> CreateUInt16(std::uint8_t functionId) override;
};

// The check every factory makes for the 16-bit kind.
void CheckUInt16SystemValueId(std::uint8_t functionId);

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
