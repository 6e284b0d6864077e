#include "web/KavenoWebServer.h"

#include "utility/InstalledOrBuiltIn.h"
#include "web/visu/KavenoWebServerKVB.h"

namespace WebInterface {
namespace KavenoWebServer {

namespace {

// The process's own is the web visualisation process's link to its daemon;
// only a web process uses it.
typedef KPN::Utility::InstalledOrBuiltIn<KavenoWebServerAbs, KavenoWebServerKVB> Installed;

}  // namespace

KavenoWebServerAbs& Instance() { return Installed::Get(); }

void Install(KavenoWebServerAbs* server) { Installed::Install(server); }

}  // namespace KavenoWebServer
}  // namespace WebInterface
