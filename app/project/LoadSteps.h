#pragma once
// The steps of other subsystems that the project load runs around the
// deserialization: user management, the touch settings, the graph archives
// and the start-up trace for the runtime and the test tool alike; the web
// server for the runtime. And the remote control's start beside the load.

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

// The remote control's start (shared blocks, semaphores, its threads) on a
// thread of its own, begun before the project's load: nothing of the load
// needs it (whatever asks for its states meanwhile waits for it). Finish
// takes its result where the runtime needs it, raising the system message
// of a failed start; a start not finished by then is at the end of its
// owner.
class RemoteControlStart {
 public:
  RemoteControlStart();
  ~RemoteControlStart();
  RemoteControlStart(const RemoteControlStart&) = delete;
  RemoteControlStart& operator=(const RemoteControlStart&) = delete;
  void Finish();

 private:
  bool m_pending = true;
};

}  // namespace App
