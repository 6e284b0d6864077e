// The two parameters that every special-function call carries, the kinds of
// caller a call comes from, and the signature of a stored function.
#pragma once

#include <boost/function.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace KPN {
namespace Controls {
class ButtonBase;
}
}  // namespace KPN

namespace SF {

// The button that triggered a call, when a button did.
using ButtonBase = KPN::Controls::ButtonBase;

// Who runs a function; one bit each, so that a caller mask is their OR.
enum class Caller : std::uint8_t { Screen = 1, Script = 2, Plc = 4 };

// A number and a text. Kind 9 stands for a 16-bit number; every other kind
// keeps the full 32 bits (a float operand keeps its bits unchanged).
class Param {
 public:
  static const unsigned Kind16 = 9;

  Param() = default;
  Param(unsigned kind, unsigned value) : m_number(kind == Kind16 ? (value & 0xFFFFu) : value) {}
  Param(unsigned number, const std::string& text) : m_number(number), m_text(text) {}
  // A script operand, padded by the script engine to at least four bytes;
  // an empty block gives 0.
  Param(unsigned /*kind*/, const std::vector<unsigned char>& block) {
    if (block.empty()) return;
    unsigned char bytes[4] = {0, 0, 0, 0};
    std::memcpy(bytes, block.data(), block.size() < 4 ? block.size() : 4);
    m_number = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
               std::uint32_t(bytes[3]) << 24;
  }

  std::uint32_t GetNumber() const { return m_number; }
  const std::string& GetText() const { return m_text; }
  // The number's bits read as a 32-bit float.
  float GetFloat() const {
    float f;
    std::memcpy(&f, &m_number, sizeof f);
    return f;
  }

 private:
  std::uint32_t m_number = 0;
  std::string m_text;
};

// The wire form of a parameter in a remote call: the number (4 bytes), the
// text's length (2 bytes) and its bytes, little-endian. A text longer than
// the length field can say is refused before anything is written (false).
inline bool WriteWire(const Param& param, std::vector<unsigned char>& out) {
  const std::string& text = param.GetText();
  if (text.size() > 0xFFFF) return false;
  const std::uint32_t n = param.GetNumber();
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(n >> (8 * i)));
  out.push_back(static_cast<unsigned char>(text.size() & 0xFF));
  out.push_back(static_cast<unsigned char>(text.size() >> 8));
  out.insert(out.end(), text.begin(), text.end());
  return true;
}

// Reads one parameter at the position and moves past it; false when the
// bytes end too early.
inline bool ReadWire(const std::vector<unsigned char>& in, std::size_t& at, Param& param) {
  if (in.size() < at + 6) return false;
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= std::uint32_t(in[at + i]) << (8 * i);
  const std::size_t length = std::size_t(in[at + 4]) | std::size_t(in[at + 5]) << 8;
  if (in.size() < at + 6 + length) return false;
  param = Param(n, std::string(in.begin() + static_cast<std::ptrdiff_t>(at + 6),
                               in.begin() + static_cast<std::ptrdiff_t>(at + 6 + length)));
  at += 6 + length;
  return true;
}

// Called once by whoever finishes a PLC command; a function that finishes
// later moves it out and calls it itself.
typedef boost::function<void()> Completion;

// id, first and second parameter, triggering button (or null), value (-1
// for screen callers), caller, completion; true when the function did its
// work.
typedef boost::function<bool(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&)>
    Function;

}  // namespace SF
