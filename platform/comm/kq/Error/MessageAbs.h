// One communication error report: its text and its kind.
#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace kq {
namespace Error {

// Kind 7 asks the operator for an update; every other kind reports a
// disturbed communication.
enum Kind : std::uint32_t {
  KindGeneral = 1,
  KindConnection = 3,
  KindAddress = 4,
  KindAccess = 5,
  KindTimeout = 6,
  KindUpdateRequest = 7,
  KindCreation = 8
};

class MessageAbs {
 public:
  virtual ~MessageAbs() = default;
  virtual const std::string& GetMessageW() const = 0;
  virtual std::uint32_t GetKind() const = 0;
  // The manager's number of the communication concerned; -1 for none.
  virtual int GetCommunication() const = 0;
};

class Message : public MessageAbs {
 public:
  Message(const std::string& text, std::uint32_t kind, int communication = -1)
      : m_Text(text), m_Kind(kind), m_Communication(communication) {}
  const std::string& GetMessageW() const override { return m_Text; }
  std::uint32_t GetKind() const override { return m_Kind; }
  int GetCommunication() const override { return m_Communication; }

 private:
  std::string m_Text;
  std::uint32_t m_Kind;
  int m_Communication;
};

}  // namespace Error
}  // namespace kq
