// A language change posted from a worker thread: it runs only after the
// GUI thread has drained its work queue and then run the kit's commands;
// a change to the language in use rebuilds nothing; the change is logged.
#include "controls/windows/ImageOverlay.h"
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "screen/items/DeferredCommands.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace KPN::Controls;

namespace {

class DeferredCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    CGUICommandHandler::Instance().Clear();
    kq::Logger::OutputPolicy::Dynamic::SetSink([this](const std::string& line) { lines.push_back(line); });
    KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Info);
  }
  void TearDown() override {
    kq::Logger::OutputPolicy::Dynamic::Close();
    CGUICommandHandler::Instance().Clear();
  }
  LanguageChangeHooks Hooks() {
    LanguageChangeHooks hooks;
    hooks.change = [this](uint8_t language, bool remember) {
      calls.push_back("change " + std::to_string(language) + (remember ? " remembered" : ""));
      const bool changed = language != current;
      current = language;
      return changed;
    };
    hooks.rebuildScreen = [this] { calls.push_back("rebuild"); };
    hooks.usesUserLanguages = [this] { return perUser; };
    hooks.storeUserLanguage = [this](uint8_t language) { calls.push_back("user " + std::to_string(language)); };
    return hooks;
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> calls, lines;
  uint8_t current = 0;
  bool perUser = false;
};

}  // namespace

TEST_F(DeferredCommands, LanguageChangeFromAWorkerRunsAfterQueueAndCommandHandler) {
  std::thread worker([this] { PostLanguageChange(3, true, Hooks()); });
  worker.join();
  EXPECT_TRUE(calls.empty());
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_TRUE(calls.empty());  // the command waits for the handler's pass
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(calls, (std::vector<std::string>{"change 3", "rebuild"}));
  EXPECT_TRUE(Logged("<LanguageChanged> 3"));

  // The same language again: nothing is rebuilt, the change still logged.
  calls.clear();
  lines.clear();
  PostLanguageChange(3, true, Hooks());
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(calls, (std::vector<std::string>{"change 3"}));
  EXPECT_TRUE(Logged("<LanguageChanged> 3"));
}

TEST_F(DeferredCommands, PerUserLanguagesAreRememberedForTheUser) {
  perUser = true;
  PostLanguageChange(2, false, Hooks());
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(calls, (std::vector<std::string>{"change 2 remembered", "user 2"}));
}

TEST_F(DeferredCommands, AFunctionCallFromAWorkerRunsAfterQueueAndCommandHandler) {
  std::thread worker([this] { PostFunctionCall([this] { calls.push_back("called"); }); });
  worker.join();
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_TRUE(calls.empty());
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(calls, (std::vector<std::string>{"called"}));
  // An empty function fails on the GUI thread, where the handler reports it.
  PostFunctionCall(std::function<void()>());
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  CGUICommandHandler::Instance().Process();
  EXPECT_NE(std::string::npos, CGUICommandHandler::Instance().GetLastError().find("bad_function_call"))
      << CGUICommandHandler::Instance().GetLastError();
}

TEST_F(DeferredCommands, KeyboardRequestFromAWorkerOpensOnlyAfterQueueAndCommandHandler) {
  const KeyboardRequestCommand::Opener open = [this](bool fromTable, uint16_t id, KeyboardTargetAbs* source, uint32_t a,
                                                     uint32_t b) {
    calls.push_back(std::string(fromTable ? "entry " : "keyboard ") + std::to_string(id) + " " + std::to_string(a) +
                    " " + std::to_string(b) + (source ? " source" : ""));
  };
  std::thread worker([&] { PostKeyboardRequest(11, nullptr, 22, 5, true, open); });
  worker.join();
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_TRUE(calls.empty());
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(calls, (std::vector<std::string>{"entry 5 11 22"}));
}

TEST_F(DeferredCommands, KeyboardRequestNamesAnEntryOrAKeyboard) {
  struct Case {
    uint16_t inputId;
    bool styleFlag;
    const char* expected;  // "" when nothing opens
  };
  const Case cases[] = {
      {7, false, "keyboard 7"},
      {0xFFFF, false, ""},            // no keyboard named
      {0xFFFF, true, "entry 65535"},  // the entry lookup itself refuses what it does not know
      {0, true, "entry 0"},
  };
  for (const Case& c : cases) {
    calls.clear();
    PostKeyboardRequest(1, nullptr, 2, c.inputId, c.styleFlag,
                        [this](bool fromTable, uint16_t id, KeyboardTargetAbs*, uint32_t, uint32_t) {
                          calls.push_back(std::string(fromTable ? "entry " : "keyboard ") + std::to_string(id));
                        });
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    CGUICommandHandler::Instance().Process();
    const std::vector<std::string> expected =
        *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
    EXPECT_EQ(calls, expected) << c.inputId << " " << c.styleFlag;
  }
}

TEST_F(DeferredCommands, TouchLockAndShutdownNoticeRunOnTheGuiPassInPostingOrder) {
  std::thread worker([this] {
    PostTouchLock([this] { calls.push_back("lock"); });
    PostShutdownNotice([this] { calls.push_back("shut down"); });
  });
  worker.join();
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_TRUE(calls.empty());
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(calls, (std::vector<std::string>{"lock", "shut down"}));
}

TEST_F(DeferredCommands, ACommandRunsUnderTheBusyImageWhichGoesAfterIt) {
  CGUI gui(0, 0, eC_FromInt(800), eC_FromInt(480));
  ImageOverlays overlays(&gui, [](uint16_t) { return ImageResource_t(0); });
  std::vector<uint32_t> usersDuringRun;
  bool modalDuringRun = false;
  auto carried = std::make_shared<FunctionCommand>([&] {
    usersDuringRun.push_back(overlays.GetUseCount(5));
    modalDuringRun = gui.GetModal() == overlays.Find(5);
  });
  PostObjectCommand(overlays, carried, 5);
  PostObjectCommand(overlays, carried, 5);
  CGUICommandHandler::Instance().Process();  // both show the one overlay
  EXPECT_EQ(overlays.GetUseCount(5), 2u);
  CGUICommandHandler::Instance().Process();  // the carried commands, then the releases
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(usersDuringRun, (std::vector<uint32_t>{2, 1}));
  EXPECT_TRUE(modalDuringRun);
  EXPECT_EQ(overlays.Find(5), nullptr);
  EXPECT_EQ(gui.GetModal(), nullptr);
}
