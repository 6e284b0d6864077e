// The waiter of a request whose reply carries a result byte and a text.
#pragma once

#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

class TextResponseWaiter : public Q2Q::detail::ResponseWaiter {
public:
    explicit TextResponseWaiter(Q2Q::CompletionTextResult& result) : result_(result) {}

protected:
    void Read(Q2Q::detail::MarshallReader& reader) override
    {
        reader.Read8(result_.result);
        reader.ReadString(result_.text);
    }

private:
    Q2Q::CompletionTextResult& result_;
};

} // namespace detail
} // namespace Rpc
} // namespace CommEmulQ2Q
