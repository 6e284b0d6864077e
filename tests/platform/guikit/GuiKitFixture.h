// A kit root on the drawing-less graphics wrapper, with the shared kit
// singletons emptied before and after each test.
#pragma once

#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "platform/guikit/CGUITimer.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/GUIMessageQueue.h"

#include <gtest/gtest.h>

#include <memory>

// Each test gets a 320 by 240 wrapper and root, built in SetUp and dropped in TearDown, root
// first. Mouse and Click hand events straight to the root, past the message queue. The kit's timer
// reads the now field, so a test moves time by changing it.
class GuiKitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    guikit::GUIMessageQueue::Instance().Reset();
    CGUICommandHandler::Instance().Clear();
    CGUITimer::Instance().SetClock([this] { return now; });
    gfx.reset(new CGfxWrap(320, 240));
    gui.reset(new CGUI(0, 0, eC_FromInt(320), eC_FromInt(240)));
    gfx->ResetInvalidation();
  }
  void TearDown() override {
    gui.reset();
    gfx.reset();
    CGUICommandHandler::Instance().Clear();
    // The clock set in SetUp captures this fixture, so it has to be replaced before the fixture
    // goes.
    CGUITimer::Instance().SetClock(nullptr);
    guikit::GUIMessageQueue::Instance().Reset();
  }
  static eC_Value Px(int v) { return eC_FromInt(v); }
  void Mouse(int type, int x, int y) { gui->HandleEvent(CGUIMouseEvent(type, 0, x, y, type != ET_LBUTTONUP, false)); }
  void Click(int x, int y) {
    Mouse(ET_LBUTTONDOWN, x, y);
    Mouse(ET_LBUTTONUP, x, y);
  }

  uint32_t now = 1000;
  std::unique_ptr<CGfxWrap> gfx;
  std::unique_ptr<CGUI> gui;
};
