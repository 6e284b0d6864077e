// kdx on a display that goes: the X server under a running kdx is killed,
// and kdx ends within a few seconds with its display exit code and a line
// that says why, instead of spinning or aborting.
#include "KdxOnDisplay.h"

#include "platform/wince/DisplayLoss.h"
#include "tests/fixtures/DemoScreens.h"

#include <gtest/gtest.h>

namespace {

class KdxDisplayLoss : public AppTest::KdxOnDisplay {
 protected:
  KdxDisplayLoss() : AppTest::KdxOnDisplay("KdxDisplayLoss", false) {}
  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("gone", {"Value.Speed=1"});
    Fixtures::AddDemoScreens(writer, writer.AddCommTag(0, "Speed", Fixtures::SpecOf(Fixtures::CodeInt32)));
    writer.WriteTo(project);
  }
};

TEST_F(KdxDisplayLoss, TheServerEndingEndsKdxInOrderWithItsCode) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(display->KillServer());
  EXPECT_EQ(wince::kDisplayLostExitCode, process->Wait(10000)) << process->Stderr() << Log();
  EXPECT_NE(std::string::npos, process->Stderr().find("Display lost: ")) << process->Stderr();
  EXPECT_NE(std::string::npos, Log().find("Display lost: ")) << Log();
}

}  // namespace
