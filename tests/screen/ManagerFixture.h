// A screen manager with its resource manager over test environments, as the
// screen manager tests start it (a member, or a base of the test's fixture);
// project screen containers where a test needs the real ones.
#pragma once

#include <memory>

#include "controls/foundation/screens/ScreenContainer.h"
#include "screen/ScreenManager.h"
#include "screen/resource/Manager.h"
#include "tests/screen/ScreenManagerTestSupport.h"
#include "tests/screen/ScreenTestSupport.h"

namespace ScreenTest {

// Project screen containers in place of the recording ones.
class ContainerEnvironment : public TestEnvironment {
 public:
  KPN::Controls::ScreenContainerMakerAbs& GetContainerMaker() override { return containers; }
  KPN::Controls::ScreenContainerMaker containers{nullptr, nullptr};
};

struct ManagerFixture {
  // An 800 x 480 manager with plenty of memory and the test creators (or
  // the creators given).
  void Start(TestEnvironment& env, ScreenManagerEnvironmentAbs& menv, int32_t startId,
             const KPN::DeSer::SerializedItemFactory& factory = TestFactory()) {
    resources.reset(new Resource::Manager());
    manager.reset(new ScreenManager(nullptr, eC_FromInt(800), eC_FromInt(480), menv, *resources, startId));
    resources->Setup(
        *manager, env, [] { return uint64_t(1) << 30; }, nullptr, &factory);
  }
  // The loaded screens go before the object that holds them.
  void Stop() {
    resources.reset();
    manager.reset();
  }
  ~ManagerFixture() { Stop(); }

  std::unique_ptr<Resource::Manager> resources;
  std::unique_ptr<ScreenManager> manager;
};

}  // namespace ScreenTest
