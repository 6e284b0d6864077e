#include "web/KavenoWebServer.h"

#include <atomic>

namespace WebInterface {
namespace KavenoWebServer {

namespace {

std::atomic<KavenoWebServerAbs*> g_installed{nullptr};

} // namespace

KavenoWebServerAbs& Instance() {
    static KavenoWebServerNull builtIn;
    KavenoWebServerAbs* installed = g_installed.load();
    return installed ? *installed : builtIn;
}

void Install(KavenoWebServerAbs* server) { g_installed.store(server); }

} // namespace KavenoWebServer
} // namespace WebInterface
