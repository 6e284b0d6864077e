// A fatal system message during the start: after its "Fatal Error" box is
// closed, the shell's start-up overlay is told to go (the named event
// "RemoveShellOverlay"), and only then the program shuts down.
#include "AppTestSupport.h"
#include "MessageBoxRecorder.h"

#include "app/Application.h"
#include "platform/wince/Event.h"
#include "platform/wince/KernelObject.h"
#include "platform/wince/Wait.h"
#include "sysmsg/SystemMessage.h"

#include <gtest/gtest.h>

namespace {

// A program whose argument step raises a system message with the action
// the test asks for.
class RaisingApp : public Application {
 public:
  explicit RaisingApp(SystemMessage::Action action) : Application({"kdx"}, nullptr, 1), m_action(action) {}

 protected:
  bool CreateProgramArguments(int& exitCode) override {
    SystemMessage::Error("Boot failed", m_action);
    exitCode = 4;
    return false;
  }

 private:
  SystemMessage::Action m_action;
};

class FatalBoxOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTest::DeviceDir();
    overlay = CreateEventW(nullptr, TRUE, FALSE, u"RemoveShellOverlay");
    ASSERT_NE(overlay, nullptr);
  }
  void TearDown() override { CloseHandle(overlay); }
  bool OverlayRemoved() const { return WaitForSingleObject(overlay, 0) == WAIT_OBJECT_0; }

  MessageBoxRecorder boxes;
  HANDLE overlay = nullptr;
};

TEST_F(FatalBoxOverlay, ShutdownMessageRemovesTheOverlayAfterItsBox) {
  bool removedBeforeBox = true;
  KPN::Utility::SetMessageBoxFunction([&](const char* caption, const char* text, KPN::Utility::System::MT::Type) {
    boxes.captions.push_back(caption);
    boxes.texts.push_back(text);
    removedBeforeBox = OverlayRemoved();
  });
  EXPECT_EQ(5, RaisingApp(SystemMessage::ActionShutDown).Run());
  ASSERT_EQ(1u, boxes.captions.size());
  EXPECT_EQ("Fatal Error", boxes.captions[0]);
  EXPECT_FALSE(removedBeforeBox);
  EXPECT_TRUE(OverlayRemoved());
}

TEST_F(FatalBoxOverlay, MessageThatContinuesLeavesTheOverlay) {
  EXPECT_EQ(4, RaisingApp(SystemMessage::ActionContinue).Run());
  EXPECT_FALSE(OverlayRemoved());
}

}  // namespace
