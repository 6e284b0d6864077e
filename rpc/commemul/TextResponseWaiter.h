// The waiter of a request whose reply carries a result byte and a text.
#pragma once

#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

class TextResponseWaiter : public Q2Q::detail::ResponseWaiter {
 public:
  explicit TextResponseWaiter(Q2Q::CompletionTextResult& result) : m_result(result) {}

 protected:
  void Read(Q2Q::detail::MarshallReader& reader) override {
    reader.Read8(m_result.result);
    reader.ReadString(m_result.text);
  }

 private:
  Q2Q::CompletionTextResult& m_result;
};

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
