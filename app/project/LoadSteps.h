#pragma once
// The steps of other subsystems that the project load runs around the
// deserialization: the remote-control start, user management, the touch
// settings, the graph archives and the start-up trace for the runtime and
// the test tool alike; the web server for the runtime.

namespace KPN {
namespace DeSer {
struct ProjectLoadHooks;
}
}  // namespace KPN

namespace Factory {
class FactoryAbs;
}

namespace App {

// tracing: the diagnostics trace is on (the program runs with -debug).
void SetCommonLoadSteps(KPN::DeSer::ProjectLoadHooks& hooks, bool tracing);
// The common steps and the runtime's own: the web server the project asks
// for.
// With a factory, the web server's record is filled by it.
void SetRuntimeLoadSteps(KPN::DeSer::ProjectLoadHooks& hooks, bool tracing, Factory::FactoryAbs* factory = nullptr);

}  // namespace App
