// The pop-up stack of the screen manager: keyboards taken from the keyboard
// cache by id and data type, dialogs read from their files, the key codes
// that close a keyboard, the top dialog below a keyboard, closing all, and
// the "PopUp" line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/KeyboardTargetAbs.h"
#include "controls/keyboards/PopupContainer.h"
#include "platform/guikit/CGUITimer.h"
#include "project/format/DisplayableValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "screen/ScreenManager.h"
#include "screen/items/ScreenActions.h"
#include "utility/Log.h"
#include "screen/resource/Manager.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/screen/ManagerFixture.h"
#include "tests/screen/ScreenManagerTestSupport.h"
#include "tests/screen/ScreenTestSupport.h"

using namespace ScreenTest;
using KPN::Controls::Keyboard;

namespace {

// A value field as a keyboard sees it.
class Field : public KPN::Controls::KeyboardTargetAbs {
 public:
  // The formatter refers to the value it is given, so a test has to declare the value before the
  // field.
  explicit Field(Value* value) : formatter(value, 0, nullptr, ValueFormatter::NoConversion, 0) {}
  DisplayableValue* GetKeyboardValue() override { return &formatter; }
  CGUIObject* GetKeyboardAnchorObject() override { return &anchor; }
  void BeginEditing() override { ++begun; }
  void CancelEditing() override { ++cancelled; }
  void EndEditing() override { ++ended; }
  DisplayableValue formatter;
  // A rectangle at 100, 100, 80 wide and 30 high. Kit coordinates carry 16 fraction bits, hence
  // the shifts here and in the checks.
  CGUIObject anchor{nullptr, 100 << 16, 100 << 16, 80 << 16, 30 << 16};
  // Count the calls, so a test can tell one confirmation or cancellation from two.
  int begun = 0, cancelled = 0, ended = 0;
};

// Starts a manager on screen 1 with two dialogs (20 and 21) and two keyboards (65001 and 65002) on
// file. The keyboards have no keys, so tests type by calling the keyboard's input methods.
class PopupStackTest : public ::testing::Test, protected ManagerFixture {
 protected:
  void SetUp() override {
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "main";
    env.WriteScreen(1, Fixtures::BuildScreenFile(screen));
    // Both dialogs are 200 x 100, the size behind the centred positions 300 and 190 expected
    // below.
    for (uint16_t id : {20, 21}) {
      Fixtures::ScreenSpec dialog;
      dialog.kind = 5;
      dialog.left = 100, dialog.top = 100, dialog.right = 300, dialog.bottom = 200;
      dialog.name = "dialog" + std::to_string(id);
      env.WriteScreen(id, Fixtures::BuildScreenFile(dialog));
    }
    for (uint16_t id : {65001, 65002}) WriteKeyboard(id, 19);
    Start(env, menv, 1);
    manager->ShowStartScreen();
  }
  void TearDown() override {
    // The manager is already gone after a test that called Stop itself. Stopping a second time
    // just resets empty pointers.
    if (manager) manager->CloseAllPopups();
    // The manager and the resources hold references to the environments below. Those are members
    // and go before the ManagerFixture base does, so waiting for its destructor would be too late.
    Stop();
  }
  void WriteKeyboard(uint16_t id, uint8_t inputType) {
    Fixtures::ScreenSpec keyboard;
    keyboard.kind = inputType;
    keyboard.left = 0, keyboard.top = 0, keyboard.right = 240, keyboard.bottom = 200;
    keyboard.name = "kbd" + std::to_string(id);
    Fixtures::WriteBytes(env.GetKeyboardFilePath(id), Fixtures::BuildScreenFile(keyboard));
  }
  // Passes the field as the target that is told about editing, and its formatter as the value to
  // edit.
  void Open(uint16_t id, Field& field) {
    manager->OpenKeyboard(id, 0, 0, 0, true, 0, 0, &field, field.GetKeyboardValue(), 0, nullptr, 0, 0, 0);
  }

  TestEnvironment env;
  TestManagerEnvironment menv;
  CatchMessages messages;
};

}  // namespace

// One id opened for an int and for a double gives two keyboard objects, and opening it for the int
// again gives back the first.
TEST_F(PopupStackTest, KeyboardsAreCachedByIdAndDataType) {
  NumericValue<int> a(5);
  NumericValue<double> b(1.5);
  Field intField(&a), doubleField(&b);
  Open(65001, intField);
  Keyboard* first = manager->GetTopKeyboard();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(1, intField.begun);
  manager->CloseKeyboard(false, 1156, 0xFFFF);
  Open(65001, doubleField);
  Keyboard* second = manager->GetTopKeyboard();
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  manager->CloseKeyboard(false, 1156, 0xFFFF);
  Open(65001, intField);
  EXPECT_EQ(first, manager->GetTopKeyboard());
  // Closing left both in the cache, each under its own data type, 5 and 12.
  EXPECT_TRUE(resources->IsKeyboardCached(65001, 5));
  EXPECT_TRUE(resources->IsKeyboardCached(65001, 12));
  // A closed keyboard's EndPopup does nothing more.
  manager->CloseKeyboard(false, 1156, 0xFFFF);
  // Taken as a snapshot because the two closings with 1156 have already cancelled this field's
  // editing twice.
  const int cancelled = intField.cancelled;
  // The pointer may still be used after closing, since the cache keeps the keyboard.
  first->EndPopup(true, false);
  EXPECT_EQ(cancelled, intField.cancelled);
  EXPECT_FALSE(manager->HasPopups());
}

// The left edge is the field's right edge, 100 + 80 = 180, and the top is the field's top. At 240
// x 200 the keyboard fits there within 800 x 480 and need not be moved.
TEST_F(PopupStackTest, AKeyboardOpensNextToItsField) {
  NumericValue<int> a(5);
  Field field(&a);
  Open(65001, field);
  Keyboard* keyboard = manager->GetTopKeyboard();
  ASSERT_NE(nullptr, keyboard);
  EXPECT_EQ(180, keyboard->GetRelXPos() >> 16);
  EXPECT_EQ(100, keyboard->GetRelYPos() >> 16);
  EXPECT_FALSE(keyboard->IsInvisible());
  // Closed here because the field is a local and is gone before TearDown runs, while the open
  // keyboard still has it as target.
  manager->CloseAllPopups();
}

TEST_F(PopupStackTest, MissingKeyboardFiles) {
  NumericValue<int> a(5);
  Field field(&a);
  // Without its file a keyboard has no keys to show or to close it, the
  // system keyboards neither: none opens, the field's editing is cancelled
  // and the missing file is told.
  for (uint16_t id : {uint16_t(65010), uint16_t(65011), uint16_t(65012), uint16_t(300)}) {
    SCOPED_TRACE(id);
    // The field is shared by the rounds, so each compares with the count before its own attempt.
    const int cancelled = field.cancelled;
    Open(id, field);
    EXPECT_EQ(nullptr, manager->GetTopKeyboard());
    EXPECT_FALSE(manager->HasPopups());
    EXPECT_EQ(cancelled + 1, field.cancelled);
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_NE(std::string::npos, messages.Texts().back().find("kbd" + std::to_string(id)));
  }
}

// Three codes write the input and end editing; the other three, 1000 among them, drop it and
// cancel. Exactly one of the two calls reaches the field each time.
TEST_F(PopupStackTest, KeyCodesOfClosing) {
  struct Case {
    uint16_t code;
    bool written;
    int ended, cancelled;
  };
  const std::vector<Case> cases = {{1155, true, 1, 0},  {1167, true, 1, 0},  {1195, true, 1, 0},
                                   {1051, false, 0, 1}, {1156, false, 0, 1}, {1000, false, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh value and field for each code, so a 7 written in one round cannot pass for the
    // result of the next.
    NumericValue<int> value(5);
    Field field(&value);
    Open(65001, field);
    Keyboard* keyboard = manager->GetTopKeyboard();
    ASSERT_NE(nullptr, keyboard);
    // The first character replaces the text shown: a confirmed input gives 7, not 57.
    keyboard->InputChar("7");
    manager->CloseKeyboard(false, c.code, 0xFFFF);
    EXPECT_FALSE(manager->HasPopups());
    EXPECT_EQ(c.written ? 7 : 5, value.GetInt32());
    EXPECT_EQ(c.ended, field.ended);
    EXPECT_EQ(c.cancelled, field.cancelled);
  }
}

// Confirming 150 against a limit of 100 puts 100 into the edit text, keeps the keyboard open and
// leaves the value at 5. The second confirmation finds 100 within the limit, writes it and closes.
TEST_F(PopupStackTest, AValueOutsideItsLimitsKeepsTheKeyboardOpen) {
  NumericValue<int> value(5);
  value.SetUpperLimit(100);
  Field field(&value);
  Open(65001, field);
  Keyboard* keyboard = manager->GetTopKeyboard();
  for (const char* key : {"1", "5", "0"}) keyboard->InputChar(key);
  manager->CloseKeyboard(false, 1155, 0xFFFF);
  EXPECT_EQ(keyboard, manager->GetTopKeyboard());
  EXPECT_EQ("100", keyboard->GetEditText());
  EXPECT_EQ(5, value.GetInt32());
  manager->CloseKeyboard(false, 1155, 0xFFFF);
  EXPECT_FALSE(manager->HasPopups());
  EXPECT_EQ(100, value.GetInt32());
}

// The top dialog is the topmost entry or the one directly beneath a single keyboard. The stack is
// built up to 20, 65001, 21, 65002 and then changed from the top.
TEST_F(PopupStackTest, TheTopDialogIsFoundUnderAKeyboard) {
  NumericValue<int> value(5);
  Field field(&value);
  manager->OpenPopupScreen(nullptr, 20, 5, 0, 1, false, false, 0, 0, 0xFFFF);
  ScreenManager::Popup* dialog = manager->GetTopDialog();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(20, dialog->GetScreenNumber());
  EXPECT_EQ(300, dialog->GetRelXPos() >> 16);  // centred: (800 - 200) / 2
  Open(65001, field);
  EXPECT_EQ(dialog, manager->GetTopDialog());
  EXPECT_EQ(manager->GetTopKeyboard(), manager->GetForemostScreen());
  manager->OpenPopupScreen(nullptr, 21, 5, 0, 1, false, false, 0, 0, 0xFFFF);
  Open(65002, field);
  EXPECT_EQ(21, manager->GetTopDialog()->GetScreenNumber());
  EXPECT_EQ(4, manager->GetPopupCount());
  // Replacing the top dialog with itself changes nothing; with another id
  // the old one closes.
  manager->CloseKeyboard(false, 1156, 0xFFFF);
  // The argument after the framed flag, true here, asks to replace the top dialog. With 21 already
  // on top the count stays 3.
  manager->OpenPopupScreen(nullptr, 21, 5, 0, 1, false, true, 0, 0, 0xFFFF);
  EXPECT_EQ(3, manager->GetPopupCount());
  // Here 21 closes and 20 opens in its place, so the count is again 3, with dialog 20 now on the
  // stack twice.
  manager->OpenPopupScreen(nullptr, 20, 5, 0, 1, false, true, 0, 0, 0xFFFF);
  EXPECT_EQ(3, manager->GetPopupCount());
  EXPECT_EQ(20, manager->GetTopDialog()->GetScreenNumber());
  manager->CloseAllPopups();
  EXPECT_FALSE(manager->HasPopups());
  // Two entries down it is not the top dialog.
  manager->OpenPopupScreen(nullptr, 20, 5, 0, 1, false, false, 0, 0, 0xFFFF);
  Open(65001, field);
  Open(65002, field);
  EXPECT_EQ(3, manager->GetPopupCount());
  EXPECT_EQ(nullptr, manager->GetTopDialog());
  manager->CloseAllPopups();
}

namespace {
// A keyboard that refuses to close.
class StubbornKeyboard : public KPN::Controls::Keyboard {
 public:
  // The parent given is the manager, so the keyboard is one of its children and has to be removed
  // from it before it is deleted.
  explicit StubbornKeyboard(CGUICompositeObject* parent)
      : Keyboard(parent, nullptr, nullptr, CGUIRect(0, 0, 100 << 16, 100 << 16), 65001, 19, nullptr, nullptr) {}
  // The one method with a say in the tests. The rest are there so that the class can be
  // instantiated.
  bool CanClose(bool) override { return !stays; }
  bool stays = true;
  void Attach(DisplayableValue*, KPN::Controls::KeyboardTargetAbs*, KPN::Controls::KeyboardResultAbs*,
              const CGUIRect&) override {}
  bool Confirm(bool) override { return true; }
  void Backspace() override {}
  void Sign() override {}
  void Clear() override {}
  void InputChar(const std::string&) override {}
  void Space() override {}
  void SetString(const std::string&) override {}
  void SetValue(float) override {}
  bool Step(bool, bool, bool) override { return false; }
  void SyncBackspace() override {}
  void SyncSign() override {}
  void SyncClear() override {}
  void SyncInputChar(const std::string&) override {}
  void ReloadFromSource() override {}
  void NotifyEditValue() override {}
  bool HasEditFormatter() const override { return false; }
  ValueFormatter* GetEditFormatter() const override { return nullptr; }
  bool EnableEditLimitCheck(bool) override { return false; }
  std::string GetEditText() const override { return std::string(); }
  void SetEditText(const std::string&) override {}
};
}  // namespace

// A dialog still open when the runtime ends (one a script opened, say) goes
// with the screen manager, and all it holds with it.
TEST_F(PopupStackTest, ADialogOpenAtTheEndGoesWithTheManager) {
  Fixtures::ScreenSpec dialog;
  dialog.kind = 5;
  dialog.left = 100, dialog.top = 100, dialog.right = 300, dialog.bottom = 200;
  // One item, which the test factory turns into a counted object, makes the dialog's content
  // visible in the count of living objects.
  dialog.items = {Item(8)};
  env.WriteScreen(22, Fixtures::BuildScreenFile(dialog));
  // Compared as a difference, since other counted objects may be alive already.
  const int before = CountedObject::Alive();
  manager->OpenPopupScreen(nullptr, 22, 5, 0, 1, false, false, 0, 0, 0xFFFF);
  ASSERT_NE(nullptr, manager->GetTopDialog());
  EXPECT_EQ(before + 1, CountedObject::Alive());
  // Called with the dialog still open and before TearDown, which would close the pop-ups first and
  // hide what is tested.
  Stop();
  EXPECT_EQ(before, CountedObject::Alive());
}

// The stubborn keyboard lies above dialog 20. Closing works from the top down, so the dialog,
// which could close, stays open as well and the count remains 2.
TEST_F(PopupStackTest, ClosingAllStopsAtAPopupThatStays) {
  manager->OpenPopupScreen(nullptr, 20, 5, 0, 1, false, false, 0, 0, 0xFFFF);
  auto* stubborn = new StubbornKeyboard(manager.get());
  // A ready-made keyboard is handed in, so none is taken from the cache or read from a file.
  manager->OpenKeyboard(65001, 0, 5, 1, false, 0, 0, nullptr, nullptr, 0, stubborn, 0, 0, 0);
  ASSERT_EQ(2, manager->GetPopupCount());
  manager->CloseAllPopups();  // returns instead of trying for ever
  EXPECT_EQ(2, manager->GetPopupCount());
  EXPECT_EQ(stubborn, manager->GetTopKeyboard());
  // Once it may close, it goes; it is no cached keyboard, so the test
  // deletes it.
  stubborn->stays = false;
  manager->CloseAllPopups();
  EXPECT_FALSE(manager->HasPopups());
  // Taken out of the manager first, so that it is not left with a deleted child.
  manager->RemoveObject(stubborn);
  delete stubborn;
}

// Five calls in three states give three lines: the repeated call in the first two states adds
// nothing.
TEST_F(PopupStackTest, ThePopUpLineIsWrittenOncePerChange) {
  std::vector<std::string> lines;
  kq::Logger::OutputPolicy::Dynamic::SetSink([&lines](const std::string& line) {
    // Lets through lines about pop-up states and drops whatever else is logged at this level.
    if (line.find("PU OFF") != std::string::npos || line.find(" ON ") != std::string::npos) lines.push_back(line);
  });
  // The level belongs to the whole process, so it is kept and put back at the end.
  const auto level = KPN::Utility::LogLine::GetReportingLevel();
  KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Test);
  NumericValue<int> value(5);
  Field field(&value);
  manager->LogPopupState();
  manager->LogPopupState();
  manager->OpenPopupScreen(nullptr, 20, 5, 0, 1, false, false, 0, 0, 0xFFFF);
  Open(65001, field);
  manager->LogPopupState();
  manager->LogPopupState();
  manager->CloseAllPopups();
  manager->LogPopupState();
  KPN::Utility::LogLine::SetReportingLevel(level);
  // The sink refers to the local vector and must be gone before the test returns.
  kq::Logger::OutputPolicy::Dynamic::Close();
  // A keyboard file without items has no name either.
  ASSERT_EQ(3u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("HS OFF | MS OFF | PU OFF | \n"));
  // A dialog shows its name and, in brackets, its id. The keyboard shows its id alone.
  EXPECT_NE(std::string::npos, lines[1].find("HS OFF | MS OFF | MD ON dialog20(20) | KB ON (65001) | \n"));
  EXPECT_NE(std::string::npos, lines[2].find("PU OFF | \n"));
}

TEST_F(PopupStackTest, KeyboardsListedByAScreenLoadAhead) {
  NumericValue<int> value(5);
  Field field(&value);
  // Empties the queue of anything left from the start, so that what is found later comes from the
  // screen change.
  resources->ClearLoadQueue();
  // What a screen's prefetch list asks for: keyboard 65002 for kind 5.
  Fixtures::ScreenSpec next;
  next.kind = 0;
  env.WriteScreen(2, Fixtures::BuildScreenFile(next));
  // Screen 2 lists one entry, keyboard 65002 with kind 10.
  env.WritePrefetch(Fixtures::BuildPrefetchFile({{2, {Fixtures::PrefetchEntrySpec{65002, 10, 5}}}}));
  manager->ChangeScreen(2, 0, true, false);
  bool keyboardQueued = false;
  // An entry with 255 as its second number does not count as a keyboard here, even with the same
  // id.
  for (const auto& entry : resources->GetQueue()) keyboardQueued |= entry.first == 65002 && entry.second != 255;
  ASSERT_TRUE(keyboardQueued);
  // The load steps are run by hand. The bound of 20 keeps a queue that never empties from hanging
  // the test.
  for (int i = 0; i < 20 && resources->ProcessNextLoad(); ++i) {
  }
  // The list's kind is not the data type the cache uses, so it has to be translated before asking.
  // No keyboard was opened in this test, so a hit can only come from the queue.
  const uint8_t kind = KPN::DeSer::TranslatePrefetchKind(10);
  EXPECT_TRUE(resources->IsKeyboardCached(65002, kind));
}

// Key 13 confirms and 27 cancels, which leaves the 5. In the third case the x is ignored in a
// number and the minus, typed after the digit, changes the sign: 4 becomes -4.
TEST_F(PopupStackTest, PhysicalKeysTypeConfirmAndCancel) {
  struct Case {
    std::vector<char32_t> characters;
    int closingKey;  // the kit's key symbol
    int written;
  };
  const std::vector<Case> cases = {{{'4', '2'}, 13, 42}, {{'4', '2'}, 27, 5}, {{'4', 'x', '-'}, 13, -4}};
  for (const Case& c : cases) {
    NumericValue<int> value(5);
    Field field(&value);
    manager->OpenKeyboard(65002, 0, 0, 0, true, 0, 0, &field, field.GetKeyboardValue(), 0, nullptr, 0, 0, 0);
    Keyboard* keyboard = manager->GetTopKeyboard();
    ASSERT_NE(nullptr, keyboard);
    for (char32_t character : c.characters) keyboard->DoChar(character);
    // True means the key was handled. The keyboard is closed within this call, but the object
    // lives on in the cache.
    EXPECT_TRUE(keyboard->DoKeyDown(c.closingKey, 0));
    EXPECT_FALSE(manager->HasPopups());
    EXPECT_EQ(c.written, value.GetInt32());
  }
}

TEST_F(PopupStackTest, HelpScreensAreScreensOfKind33) {
  Fixtures::ScreenSpec help;
  help.kind = 33;
  help.name = "help";
  help.left = 200, help.top = 100, help.right = 600, help.bottom = 380;
  env.WriteScreen(30, Fixtures::BuildScreenFile(help));
  std::vector<std::string> lines;
  kq::Logger::OutputPolicy::Dynamic::SetSink([&lines](const std::string& line) {
    // Keeps just the lines that tell the help screen's state.
    if (line.find("HS ") != std::string::npos) lines.push_back(line);
  });
  const auto level = KPN::Utility::LogLine::GetReportingLevel();
  KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Test);

  // Owner 0 stands for no owner, and GetHelpOwner gives 0 again once no help screen is open.
  manager->ShowHelpScreenById(30, 0);  // without an owner nothing opens
  EXPECT_EQ(nullptr, manager->GetHelpScreen());
  manager->ShowHelpScreenById(30, 77);
  ASSERT_NE(nullptr, manager->GetHelpScreen());
  EXPECT_EQ(77u, manager->GetHelpOwner());
  EXPECT_FALSE(manager->GetHelpScreen()->GetComposite()->IsInvisible());
  manager->LogPopupState();
  // A screen of another kind is no help screen.
  manager->ShowHelpScreenById(20, 77);
  // Screen 20 is of kind 5. The failed attempt also closes help screen 30, which was open until
  // then, and its message names the file.
  EXPECT_EQ(nullptr, manager->GetHelpScreen());
  EXPECT_EQ(0u, manager->GetHelpOwner());
  ASSERT_FALSE(messages.Texts().empty());
  EXPECT_NE(std::string::npos, messages.Texts().back().find("screen20"));
  // Opens again after the failure, now for another owner, so that closing has something to close.
  manager->ShowHelpScreenById(30, 78);
  manager->CloseHelpScreen();
  EXPECT_EQ(nullptr, manager->GetHelpScreen());
  manager->LogPopupState();

  KPN::Utility::LogLine::SetReportingLevel(level);
  kq::Logger::OutputPolicy::Dynamic::Close();
  ASSERT_EQ(2u, lines.size());
  // The line gives the help screen's id but not its name, although the file has one.
  EXPECT_NE(std::string::npos, lines[0].find("HS ON (30) | MS OFF | PU OFF | \n")) << lines[0];
  EXPECT_NE(std::string::npos, lines[1].find("HS OFF | MS OFF | PU OFF | \n"));
}

// The number of child objects tells which layout is shown: 2 for 65203, 3 for 65204. The Keyboard
// object stays the same throughout and takes on the id of the layout it shows.
TEST_F(PopupStackTest, SwitchingTheLayoutKeepsTargetAndInput) {
  // Layout 65203 has two keys, 65204 three; 65299 has no file.
  for (uint16_t id : {65203, 65204}) {
    Fixtures::ScreenSpec layout;
    layout.kind = 3;
    layout.right = 300, layout.bottom = 200;
    for (int i = 0; i < (id == 65203 ? 2 : 3); ++i) layout.items.push_back(Item(2, uint32_t(i)));
    Fixtures::WriteBytes(env.GetKeyboardFilePath(id), Fixtures::BuildScreenFile(layout));
  }
  StringValue text(16, DataModel::StrEncoding::Utf8);
  Field field(&text);
  Open(65203, field);
  Keyboard* keyboard = manager->GetTopKeyboard();
  ASSERT_NE(nullptr, keyboard);
  EXPECT_EQ(2u, keyboard->GetNumberOfChildren());
  keyboard->InputChar("a");
  manager->SwitchKeyboard(65204);
  EXPECT_EQ(keyboard, manager->GetTopKeyboard());
  EXPECT_EQ(65204, keyboard->GetScreenNumber());
  EXPECT_EQ(3u, keyboard->GetNumberOfChildren());
  // Typed after the switch, it has to join the "a" typed on the first layout.
  keyboard->InputChar("B");
  manager->SwitchKeyboard(65203);  // shown from the store, not read again
  EXPECT_EQ(2u, keyboard->GetNumberOfChildren());
  manager->SwitchKeyboard(65299);  // no file: the layout stays
  EXPECT_EQ(65203, keyboard->GetScreenNumber());
  EXPECT_EQ(2u, keyboard->GetNumberOfChildren());
  // Three switches, one of them without a file, have not touched the input.
  EXPECT_EQ("aB", keyboard->GetEditText());
  // The text value receives the input on this confirming code, not while typing.
  manager->CloseKeyboard(false, 1155, 0xFFFF);
  EXPECT_EQ("aB", text.GetText());
}

// The pop-up button's queued command opens its dialog with the record's
// parameters once the kit runs its commands; a help command for no screen
// does nothing.
TEST_F(PopupStackTest, QueuedScreenCommandsReachTheStack) {
  // A command's screen id and parameters, and what should be on the stack afterwards: the number
  // of pop-ups, the position and the help screen id.
  struct Case {
    uint16_t id;
    KPN::Controls::OpenScreenCommandAction::Parameters parameters;
    uint16_t count;
    int x, y;
    uint16_t help;
  };
  // Position 0, 0 asks for centring: (800 - 200) / 2 = 300 and (480 - 100) / 2 = 190. The id
  // 0xFFFF names no screen, so nothing opens.
  const Case cases[] = {
      {20, {{400, 200, 7}, {5, 0, 1, 0, 0}}, 1, 400, 200, 7},
      {21, {{0, 0, 0xFFFF}, {5, 0, 1, 0, 0}}, 1, 300, 190, 0xFFFF},  // centred
      {0xFFFF, {{400, 200, 7}, {5, 0, 1, 0, 0}}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The command queue is shared by the process. Clearing it keeps commands from earlier work out
    // of this round.
    CGUICommandHandler::Instance().Clear();
    // The action is a temporary and is gone before the queue is processed, so the queued command
    // has to manage without it.
    KPN::Controls::OpenScreenCommandAction(nullptr, c.id, c.parameters).Execute(0, 0);
    EXPECT_FALSE(manager->HasPopups());
    CGUICommandHandler::Instance().Process();
    ASSERT_EQ(c.count, manager->GetPopupCount());
    // With no pop-up expected there is no dialog to look at.
    if (c.count) {
      ScreenManager::Popup* dialog = manager->GetTopDialog();
      EXPECT_EQ(c.id, dialog->GetScreenNumber());
      EXPECT_EQ(c.x, dialog->GetRelXPos() >> 16);
      EXPECT_EQ(c.y, dialog->GetRelYPos() >> 16);
      EXPECT_EQ(c.help, dialog->GetHelpScreenId());
    }
    manager->CloseAllPopups();
  }
  KPN::Controls::CommandAction(0xFFFF, 0, nullptr).Execute(0, 0);
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(nullptr, manager->GetHelpScreen());
}

// The slide-in screen: the kind by direction and overlay, its place at the
// edge it enters from, the touch area behind it (shading only when dimmed),
// one at a time, and hidden by a touch beside it or a screen change.
TEST_F(PopupStackTest, SlideInScreenStandsAtItsEdgeAndHides) {
  menv.animations = false;  // where it stops; the move has its own test
  Fixtures::ScreenSpec side;
  side.kind = 34;
  side.left = 0, side.top = 0, side.right = 200, side.bottom = 100;
  side.name = "side";
  env.WriteScreen(30, Fixtures::BuildScreenFile(side));
  // Directions 0 to 3 stand for left, right, top and bottom. Over the screen they give the kinds
  // 1, 2, 3, 4, otherwise 10, 9, 12, 11, so the second row is not in the order of the directions.
  struct Case {
    uint8_t direction;
    bool overlay, dim;
    int32_t kind;
    int x, y;
  };
  // x and y -1: at the right or bottom edge of the screen it covers (shown
  // end to end; the test screens here have no size of their own).
  const Case cases[] = {
      {0, true, false, 1, 0, 0},   {1, true, true, 2, -1, 0},    {2, true, false, 3, 0, 0},
      {3, true, false, 4, 0, -1},  {0, false, false, 10, 0, 0},  {1, false, true, 9, -1, 0},
      {2, false, false, 12, 0, 0}, {3, false, false, 11, 0, -1},
  };
  for (const Case& c : cases) {
    // Names the failing row: direction 2 with overlay is 21, without it 20.
    SCOPED_TRACE(int(c.direction) * 10 + c.overlay);
    // Opened so that the check below can show that a slide-in screen closes the pop-ups.
    manager->OpenPopupScreen(nullptr, 20, 5, 0, 1, false, false, 0, 0, 0xFFFF);
    manager->ShowSlideInScreenById(30, c.direction, c.overlay, c.dim, nullptr);
    ScreenManager::Screen* shown = manager->GetSlideInScreen();
    ASSERT_NE(nullptr, shown);
    EXPECT_FALSE(manager->HasPopups());
    EXPECT_EQ(c.kind, manager->GetSlideInKind());
    EXPECT_EQ(c.dim, manager->IsSlideInDimmed());
    // A -1 in the table skips the check of that coordinate.
    if (c.x >= 0) {
      EXPECT_EQ(c.x, shown->GetComposite()->GetRelXPos() >> 16);
    }
    if (c.y >= 0) {
      EXPECT_EQ(c.y, shown->GetComposite()->GetRelYPos() >> 16);
    }
    // The touch area is there for undimmed screens too, since it is what hides the screen on a
    // touch.
    ASSERT_NE(nullptr, manager->GetSlideInTouchArea());
    // A second one replaces the first.
    manager->ShowSlideInScreenById(30, c.direction, c.overlay, c.dim, nullptr);
    EXPECT_NE(nullptr, manager->GetSlideInScreen());
    // A touch beside it hides it once the kit runs its commands.
    CGUICommandHandler::Instance().Clear();
    // The touch goes straight to the area's own object, with no search for what lies at the point.
    // For a screen at the left or top, 10, 10 would be inside the screen itself.
    CGUIObject* area = manager->GetSlideInTouchArea()->GetKitObject();
    area->DoButtonDown(10 << 16, 10 << 16);
    area->DoClick(10 << 16, 10 << 16);
    // The click just queues the hiding, so the screen is still there until the commands are
    // processed.
    EXPECT_NE(nullptr, manager->GetSlideInScreen());
    CGUICommandHandler::Instance().Process();
    EXPECT_EQ(nullptr, manager->GetSlideInScreen());
    EXPECT_EQ(nullptr, manager->GetSlideInTouchArea());
  }
  // Hiding with none shown does nothing; an unknown screen shows nothing.
  manager->HideSlideInScreen(true);
  manager->ShowSlideInScreenById(0xFFFF, 0, true, false, nullptr);
  EXPECT_EQ(nullptr, manager->GetSlideInScreen());
}
