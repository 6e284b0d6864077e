// kdx with real clicks on a private virtual display: a key in a dialog runs
// a script whose command closes every pop-up; the dialog goes once the
// command has run after the key's own handling.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/ScriptAssembler.h"

#include <gtest/gtest.h>

namespace {

using namespace Fixtures;
using AppTest::Box;
using Picture = VirtualDisplay::Picture;

const uint32_t kWhite = 0xFFFFFF, kGreen = 0x00C000, kGrey = 0x808080, kBlue = 0x2040C0;
const Box kOpen{40, 100, 200, 160};
// The dialog is 200 x 100 at (400, 200); the key sits in its lower part.
const Box kDialog{400, 200, 600, 300}, kDialogUpper{400, 200, 600, 240}, kKey{450, 250, 550, 290};

ItemSpec At(uint16_t type, uint32_t index, const Box& box, Bytes record, std::vector<Bytes> looks) {
  ItemSpec item;
  item.typeId = type;
  item.index = index;
  item.left = int16_t(box.left), item.top = int16_t(box.top);
  item.right = int16_t(box.right), item.bottom = int16_t(box.bottom);
  item.frameKind = 4;
  item.touch = 1;
  item.appearanceKind = 0;
  item.record = std::move(record);
  item.appearance = std::move(looks);
  return item;
}

class KdxScriptPopupClose : public AppTest::KdxOnDisplay {
 protected:
  KdxScriptPopupClose() : AppTest::KdxOnDisplay("KdxScriptPopupClose") {}
  void WriteProject() override {
    ProjectWriter writer = plc.Project("script-popup-close", {});
    ScriptSectionWriter scripts;
    scripts.AddScript({"CloseAll", Assemble({{"", "popcloseall", {}}, {"", "stop", {}}}), {}, {}, {}});
    scripts.Install(writer);
    writer.AddIdByte(0x00B5, 0x01);  // buttons of screens may call scripts

    const Bytes grey = AppTest::BackgroundStyle(kGrey), blue = AppTest::BackgroundStyle(kBlue);
    ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Main";
    screen.items.push_back(At(1025, 1, kOpen, PopupButtonRecord(20, 0, 0, 400, 200, 0xFFFF), {grey, blue}));
    ScreenSpec dialog;
    dialog.kind = 5;
    dialog.name = "Dialog";
    dialog.right = int16_t(kDialog.right - kDialog.left), dialog.bottom = int16_t(kDialog.bottom - kDialog.top);
    ItemSpec area;
    area.typeId = 3;
    area.index = 1;
    area.right = dialog.right, area.bottom = dialog.bottom;
    area.record = ShapeRecord(0xFF000000u | kGreen, 0xFF000000u | kGreen, 1);
    dialog.items.push_back(area);
    const Box keyInDialog{kKey.left - kDialog.left, kKey.top - kDialog.top, kKey.right - kDialog.left,
                          kKey.bottom - kDialog.top};
    // Special function 0x00B5 runs the script with the index of its
    // first parameter.
    dialog.items.push_back(At(2000, 2, keyInDialog, KeyButtonRecord(0x00B5, 1, 1, 0, 0, 2), {grey, grey}));
    writer.AddScreenFile(1, "Main_1.kvs", BuildScreenFile(screen), 0, 0);
    writer.AddScreenFile(20, "Dialog_20.kvs", BuildScreenFile(dialog), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
  bool Shows(const std::string& name, const Box& b, uint32_t colour) {
    return Watch(name, 20000, [&](const Picture& p) { return AppTest::Share(p, b, colour) > 0.85; });
  }
};

}  // namespace

TEST_F(KdxScriptPopupClose, AScriptRunByAKeyOfTheDialogClosesIt) {
  Start();
  ASSERT_TRUE(Shows("button", kOpen, kGrey)) << Log();
  Click(kOpen);
  ASSERT_TRUE(Shows("dialog", kDialogUpper, kGreen)) << Log();
  Click(kKey);
  EXPECT_TRUE(Shows("closed", kDialogUpper, kWhite)) << Log();
  EXPECT_EQ(std::string::npos, Log().find("Error in script")) << Log();
}
