// What the PLC's control/status requests start in the runtime process: the
// touch lock reaches the environment's touch service (also when the PLC
// asked before the GUI runner bound the environment), and the subsystems
// that are not built yet finish their requests at once.
#include "app/factory/HandshakeServices.h"
#include "app/project/Project.h"
#include "device/TouchFactory.h"
#include "recipe/PlcRecipeLoaderAbs.h"
#include "screen/ScreenChangerAbs.h"
#include "render/SpecialFunctionsAbs.h"
#include "platform/drivers/DriverSettings.h"
#include "tests/device/TouchTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class HandshakeServicesTest : public touchtest::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    project.reset(new Project(false, false, false, false, &mode));
    project->SetTouchService(KPN::Touch::FactoryKDX().Create(host, store));
    touch = project->GetTouchService();
  }
  void TearDown() override {
    services.Bind(nullptr);
    project.reset();
    DeviceFixture::TearDown();
  }

  int mode = 0;
  touchtest::RecordingHost host;
  touchtest::MapStore store;
  std::unique_ptr<Project> project;
  KPN::Touch::Touchscreen* touch = nullptr;
  Factory::HandshakeServices services{std::make_shared<ScreenChangerNull>(),
                                      std::make_shared<Recipe::PlcRecipeLoaderNull>(),
                                      std::make_shared<SF::SpecialFunctionsNull>()};
};

TEST_F(HandshakeServicesTest, TouchLockFollowsThePlcOnceBound) {
  // Asked for before the runner exists: nothing to lock yet.
  services.SetTouchLocked(true);
  EXPECT_EQ(0, touch->GetDisableCount());
  services.Bind(project.get());
  EXPECT_EQ(1, touch->GetDisableCount());
  EXPECT_EQ(0u, drivers::GetNumber("Touch.Enabled", 9));
  services.SetTouchLocked(false);
  EXPECT_EQ(0, touch->GetDisableCount());
  EXPECT_EQ(1u, drivers::GetNumber("Touch.Enabled", 9));
  // Released: the PLC's lock no longer reaches the touch service.
  services.Bind(nullptr);
  services.SetTouchLocked(true);
  EXPECT_EQ(0, touch->GetDisableCount());
}

TEST_F(HandshakeServicesTest, OpenSubsystemsFinishAtOnceAndFindNoRecipe) {
  int completions = 0;
  services.Bind(project.get());
  services.ChangeScreen(3, [&] { ++completions; });
  services.ExecuteSpecialFunction(0x314, 1, 2, true, [&] { ++completions; });
  EXPECT_FALSE(services.LoadRecipe(3, 18, [&] { ++completions; }));
  EXPECT_EQ(2, completions);
  // No alarm service in this environment: nothing to refresh, no failure.
  services.RefreshAlarms();
}

}  // namespace
