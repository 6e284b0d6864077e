// The core module: the factory makes one per process and the application
// holds it among its modules; its end is the end of the work queue, so the
// queue dies with the modules at shutdown and queued items never run.
#pragma once

namespace KPN {
namespace Core {

class Module {
 public:
  Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  virtual ~Module();
};

}  // namespace Core
}  // namespace KPN
