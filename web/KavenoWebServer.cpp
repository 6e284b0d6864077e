#include "web/KavenoWebServer.h"

#include "utility/InstalledOrBuiltIn.h"

namespace WebInterface {
namespace KavenoWebServer {

namespace {

typedef KPN::Utility::InstalledOrBuiltIn<KavenoWebServerAbs, KavenoWebServerNull> Installed;

} // namespace

KavenoWebServerAbs& Instance() { return Installed::Get(); }

void Install(KavenoWebServerAbs* server) { Installed::Install(server); }

} // namespace KavenoWebServer
} // namespace WebInterface
