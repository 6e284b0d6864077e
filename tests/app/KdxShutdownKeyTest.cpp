// kdx with a real click on a private virtual display: a key whose function
// shuts the runtime down. The function only asks for the shutdown; the
// runtime goes on the GUI thread after the key's own handling, and ends
// without an error.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"

#include <gtest/gtest.h>

namespace {

using namespace Fixtures;
using AppTest::Box;
using Picture = VirtualDisplay::Picture;

const uint32_t kGrey = 0x808080;
const Box kKey{100, 100, 260, 160};
const uint16_t kShutDown = 0x0064;

class KdxShutdownKey : public AppTest::KdxOnDisplay {
 protected:
  KdxShutdownKey() : AppTest::KdxOnDisplay("KdxShutdownKey") {}
  void WriteProject() override {
    ProjectWriter writer = plc.Project("shutdown-key", {});
    writer.AddIdByte(kShutDown, 0x01);  // buttons of screens may call it
    const Bytes grey = AppTest::BackgroundStyle(kGrey);
    ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Main";
    ItemSpec key;
    key.typeId = 2000;
    key.index = 1;
    key.left = int16_t(kKey.left), key.top = int16_t(kKey.top);
    key.right = int16_t(kKey.right), key.bottom = int16_t(kKey.bottom);
    key.frameKind = 4;
    key.touch = 1;
    key.appearanceKind = 0;
    key.record = KeyButtonRecord(kShutDown, 1, 1, 0, 0, 2);
    key.appearance = {grey, grey};
    screen.items.push_back(key);
    writer.AddScreenFile(1, "Main_1.kvs", BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

}  // namespace

TEST_F(KdxShutdownKey, TheKeyShutsTheRuntimeDownAfterItsOwnHandling) {
  Start();
  ASSERT_TRUE(Watch("key", 20000, [&](const Picture& p) { return AppTest::Share(p, kKey, kGrey) > 0.85; })) << Log();
  ASSERT_TRUE(process->IsRunning()) << Log();
  Click(kKey);
  EXPECT_EQ(0, process->Wait(30000)) << process->Stderr() << Log();
}
