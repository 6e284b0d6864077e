// What the screen manager lays around its pop-ups and how its slide-in
// screen moves: the modal shade under the top dialog with a hole for the
// control that opened it, the frame around that control for a framed
// dialog, keyboards above both; the slide-in screen moving in from its edge
// and back out on the kit timer; one screen read from a file for a caller.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/buttons/Button.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/PopupContainer.h"
#include "controls/keyboards/PopupOverlays.h"
#include "platform/guikit/CGUITimer.h"
#include "project/format/DisplayableValue.h"
#include "project/values/NumericValue.h"
#include "screen/ScreenManager.h"
#include "screen/resource/Manager.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/screen/ManagerFixture.h"
#include "tests/screen/ScreenManagerTestSupport.h"
#include "tests/screen/ScreenTestSupport.h"

using namespace ScreenTest;
using KPN::Controls::ModalShade;
using KPN::Controls::PopupFrame;

namespace {

int Px(eC_Value v) { return int(v >> 16); }

class PopupOverlays : public ::testing::Test, protected ManagerFixture {
 protected:
  void SetUp() override {
    CGUITimer::Instance().SetClock([this] { return now; });
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "main";
    env.WriteScreen(1, Fixtures::BuildScreenFile(screen));
    Fixtures::ScreenSpec dialog;
    dialog.kind = 5;
    dialog.left = 300, dialog.top = 100, dialog.right = 500, dialog.bottom = 200;
    dialog.name = "dialog";
    env.WriteScreen(20, Fixtures::BuildScreenFile(dialog));
    Fixtures::ScreenSpec side;
    side.kind = 34;
    side.left = 0, side.top = 0, side.right = 200, side.bottom = 480;
    side.name = "side";
    env.WriteScreen(30, Fixtures::BuildScreenFile(side));
    Fixtures::ScreenSpec keyboard;
    keyboard.kind = 19;
    keyboard.right = 240, keyboard.bottom = 200;
    keyboard.name = "kbd";
    Fixtures::WriteBytes(env.GetKeyboardFilePath(65001), Fixtures::BuildScreenFile(keyboard));
    Start(env, menv, 1);
    manager->ShowStartScreen();
    ControlRecords::Item item(40, 100, 200, 160, 0, 1);
    owner.reset(
        new KPN::Controls::Button(&ownerScreen, item.bytes.data(), nullptr, KPN::Controls::TableColors(), false));
  }
  void TearDown() override {
    manager->CloseAllPopups();
    manager->HideSlideInScreen(false);
    Stop();
    CGUITimer::Instance().SetClock(nullptr);
  }
  void Dialog(KPN::Controls::Control* by, bool framed) {
    manager->OpenPopupScreen(by, 20, 5, 0, 1, framed, false, 0, 0, 0xFFFF);
  }
  int Z(const CGUIObject* object) const {
    for (unsigned i = 0; i < manager->GetNumberOfChildren(); ++i)
      if (manager->GetChild(i) == object) return int(i);
    return -1;
  }
  // Lets the kit timer run to ms, one step at a time.
  void RunFor(uint32_t ms) {
    for (const uint32_t end = now + ms; now < end;) {
      now += 10;
      CGUITimer::Instance().Process();
    }
  }

  uint32_t now = 5000;
  TestEnvironment env;
  TestManagerEnvironment menv;
  CatchMessages messages;
  TestScreen ownerScreen;
  std::unique_ptr<KPN::Controls::Button> owner;
};

}  // namespace

TEST_F(PopupOverlays, AFramedDialogFramesItsOwnerAndShadesAllButIt) {
  Dialog(owner.get(), true);
  ASSERT_NE(nullptr, manager->GetTopDialog());
  ModalShade* shade = manager->GetModalShade();
  PopupFrame* frame = manager->GetPopupFrame();
  ASSERT_NE(nullptr, shade);
  ASSERT_NE(nullptr, frame);
  EXPECT_FALSE(shade->IsInvisible());
  // The hole is the owner; the frame stands three pixels around it.
  EXPECT_EQ(40, Px(shade->GetHole().GetX1()));
  EXPECT_EQ(160, Px(shade->GetHole().GetY2()));
  EXPECT_FALSE(frame->IsInvisible());
  EXPECT_EQ(37, Px(frame->GetAbsXPos()));
  EXPECT_EQ(97, Px(frame->GetAbsYPos()));
  EXPECT_EQ(166, Px(frame->GetWidth()));
  EXPECT_EQ(66, Px(frame->GetHeight()));
  // Shade below frame below dialog.
  EXPECT_LT(Z(shade), Z(frame));
  EXPECT_LT(Z(frame), Z(manager->GetTopDialog()));
  manager->CloseTopDialog();
  EXPECT_TRUE(shade->IsInvisible());
  EXPECT_TRUE(frame->IsInvisible());
}

TEST_F(PopupOverlays, ADialogWithoutOwnerShadesEverythingAndHasNoFrame) {
  Dialog(nullptr, false);
  ModalShade* shade = manager->GetModalShade();
  ASSERT_NE(nullptr, shade);
  EXPECT_FALSE(shade->IsInvisible());
  EXPECT_EQ(0, shade->GetHole().GetWidth());
  EXPECT_TRUE(!manager->GetPopupFrame() || manager->GetPopupFrame()->IsInvisible());
  EXPECT_EQ(ModalShade::kTypeId, shade->GetTypeId());
  EXPECT_TRUE(shade->IsDisabled());
}

TEST_F(PopupOverlays, AKeyboardOpensAboveTheShadeAndLeavesItToItsDialog) {
  NumericValue<int> a(5);
  DisplayableValue edited(&a, 0, nullptr, ValueFormatter::NoConversion, 0);
  const auto openKeyboard = [&] {
    manager->OpenKeyboard(65001, 0, 0, 0, true, 0, 0, nullptr, &edited, 0, nullptr, 0, 0, 0);
  };
  openKeyboard();
  // A keyboard alone is not modal.
  EXPECT_TRUE(!manager->GetModalShade() || manager->GetModalShade()->IsInvisible());
  manager->CloseKeyboard(false, 1156, 0xFFFF);

  Dialog(owner.get(), false);
  openKeyboard();
  ModalShade* shade = manager->GetModalShade();
  ASSERT_NE(nullptr, shade);
  EXPECT_LT(Z(shade), Z(manager->GetTopDialog()));
  EXPECT_LT(Z(manager->GetTopDialog()), Z(manager->GetTopKeyboard()));
  manager->CloseKeyboard(false, 1156, 0xFFFF);
  EXPECT_FALSE(shade->IsInvisible());
  manager->CloseAllPopups();
  EXPECT_TRUE(shade->IsInvisible());
}

TEST_F(PopupOverlays, TheSlideInScreenMovesInFromItsEdgeAndBackOut) {
  CGUIObject* covered = manager->GetCurrentScreen()->GetComposite();
  covered->SetWidth(800 << 16), covered->SetHeight(480 << 16);
  TestContainer side(30, 34, CGUIRect(), nullptr);
  CGUIObject* composite = side.GetComposite();
  composite->SetWidth(200 << 16), composite->SetHeight(480 << 16);

  manager->ShowSlideInScreen(&side, 1, true, true, nullptr);  // from the right, over the screen
  ASSERT_EQ(&side, manager->GetSlideInScreen());
  EXPECT_TRUE(manager->IsSlideInMoving());
  EXPECT_EQ(800, Px(composite->GetRelXPos()));
  RunFor(150);
  EXPECT_GT(Px(composite->GetRelXPos()), 600);
  EXPECT_LT(Px(composite->GetRelXPos()), 800);
  RunFor(200);
  EXPECT_FALSE(manager->IsSlideInMoving());
  EXPECT_EQ(600, Px(composite->GetRelXPos()));

  // Sent back, it is no longer the slide-in screen, but stays visible
  // until it is out.
  manager->HideSlideInScreen(true);
  EXPECT_EQ(nullptr, manager->GetSlideInScreen());
  EXPECT_EQ(nullptr, manager->GetSlideInTouchArea());
  EXPECT_TRUE(manager->IsSlideInMoving());
  EXPECT_FALSE(composite->IsInvisible());
  RunFor(150);
  EXPECT_GT(Px(composite->GetRelXPos()), 600);
  RunFor(200);
  EXPECT_FALSE(manager->IsSlideInMoving());
  EXPECT_EQ(800, Px(composite->GetRelXPos()));
  EXPECT_TRUE(composite->IsInvisible());
}

TEST_F(PopupOverlays, ANewSlideInOrAnImmediateHideEndsTheOneOnItsWay) {
  CGUIObject* covered = manager->GetCurrentScreen()->GetComposite();
  covered->SetWidth(800 << 16), covered->SetHeight(480 << 16);
  TestContainer first(30, 34, CGUIRect(), nullptr), second(31, 34, CGUIRect(), nullptr);
  for (TestContainer* side : {&first, &second})
    side->GetComposite()->SetWidth(200 << 16), side->GetComposite()->SetHeight(100 << 16);
  manager->ShowSlideInScreen(&first, 0, true, false, nullptr);
  RunFor(100);
  ASSERT_TRUE(manager->IsSlideInMoving());
  // The second replaces the first at once and moves in from the bottom.
  manager->ShowSlideInScreen(&second, 3, true, false, nullptr);
  EXPECT_TRUE(first.GetComposite()->IsInvisible());
  ASSERT_EQ(&second, manager->GetSlideInScreen());
  EXPECT_EQ(480, Px(second.GetComposite()->GetRelYPos()));
  // A hide without moving (a screen change) ends it where it stands.
  manager->HideSlideInScreen(false);
  EXPECT_FALSE(manager->IsSlideInMoving());
  EXPECT_EQ(nullptr, manager->GetSlideInScreen());
  EXPECT_TRUE(second.GetComposite()->IsInvisible());
}

TEST_F(PopupOverlays, AScreenFileIsReadForTheCallerAlone) {
  const std::string path = env.GetScreenFilePath(20);
  std::unique_ptr<ScreenManager::Screen> screen(manager->LoadScreenFile(path, 20, -1));
  ASSERT_NE(nullptr, screen);
  EXPECT_EQ(20, screen->GetScreenId());
  EXPECT_EQ(nullptr, screen->GetComposite()->GetParent());
  EXPECT_FALSE(manager->HasPopups());
  // The wrong kind and a missing file read nothing and say nothing.
  EXPECT_EQ(nullptr, manager->LoadScreenFile(path, 20, 33));
  const std::size_t said = messages.Texts().size();
  EXPECT_EQ(nullptr, manager->LoadScreenFile(path + ".missing", 20, -1));
  EXPECT_EQ(said, messages.Texts().size());
}
