// What a web process's table holds for the functions that act on the panel:
// a forward to the runtime process, or a refusal with the function's name.
#pragma once

#include "render/SpecialFunctionParam.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace SF {

class RpcClient;
struct RegistrationContext;

struct Remote {
  explicit Remote(const boost::shared_ptr<RpcClient>& client) : client(client) {}
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, std::int16_t value,
                  Caller caller, Completion&) const;
  boost::shared_ptr<RpcClient> client;
};

struct NotSupported {
  explicit NotSupported(const char* name) : name(name) {}
  bool operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const;
  const char* name;
};

struct ShowAboutRemote {
  bool operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const;
};

// The panel's functions of a web table: forwarded or refused.
void RegisterPanelFunctionsForWeb(RegistrationContext& c);
// Whether a web table forwards the id to its runtime: the only ids a
// runtime runs for a web process.
bool IsForwardedByWebTable(std::uint16_t id);

}  // namespace SF
