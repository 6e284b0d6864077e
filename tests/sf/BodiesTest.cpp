/*
 * Calls the bodies of special functions mostly without the table that normally dispatches them,
 * and without a screen, keyboard or service behind them. The tests check three things: the answer,
 * the messages reported through an installed observer, and the effect on a tag. StartSync alone
 * goes through a full runtime table, because its completion travels over the GUI thread's work
 * queue, which the test empties by hand.
 */
#include "tests/sf/SfTestSupport.h"

#include "project/values/BoolValue.h"
#include "sf/Functors.h"
#include "sf/Registration.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

namespace {

using SF::Caller;

TEST(BodiesTest, SwitchesToggleForButtonsAndFollowOtherCallersValues) {
  struct Case {
    bool before;
    std::int16_t value;
    bool after;
  };
  // -1 (a button) toggles, 0 switches off, any other value on.
  const Case cases[] = {{false, -1, true}, {true, -1, false}, {true, 5, true},
                        {false, 5, true},  {true, 0, false},  {false, 0, false}};
  SF::Completion none;
  for (const Case& c : cases) {
    // One tag for each function, since both run on the same case and a shared tag would be toggled
    // twice.
    NumericValue<bool> summer{c.before}, us{c.before};
    EXPECT_TRUE(
        SF::Summertime(&summer, nullptr)(0x66, SF::Param(), SF::Param(), nullptr, c.value, Caller::Script, none));
    EXPECT_TRUE(SF::USTimeFormat(&us, nullptr)(0x65, SF::Param(), SF::Param(), nullptr, c.value, Caller::Script, none));
    EXPECT_EQ(c.after, summer.AsBool()) << c.before << " " << c.value;
    EXPECT_EQ(c.after, us.AsBool()) << c.before << " " << c.value;
  }
  // Without its tag a switch does nothing.
  EXPECT_FALSE(SF::Summertime(nullptr, nullptr)(0x66, SF::Param(), SF::Param(), nullptr, -1, Caller::Screen, none));
}

TEST(BodiesTest, StartSyncCompletesThePlcCommandOnTheGuiThreadAfterTheSync) {
  SF::SpecialFunctions table(SF::CallerMasks{{0x0B3A, 0x04}});
  SF::RegistrationContext c = SF::MakeRegistrationContext(table, nullptr, nullptr, nullptr);
  SF::BuildRuntimeTable(c);
  // Empties the shared queue first, so that the call inside the loop runs just what the case
  // itself has posted.
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  struct Case {
    std::uint16_t slot;
    // Completions counted before the queue runs: 0 for slots 0 and 7, which wait for the GUI
    // thread, and 1 for the refused slot 8.
    int completionsAtOnce;
  };
  // A slot with nothing to synchronise is done at once, but the command
  // completes only through the GUI thread's queue; a slot beyond the
  // eight starts nothing and completes as any refused command.
  for (const Case& k : {Case{0, 0}, Case{7, 0}, Case{8, 1}}) {
    // The completion holds a reference to this local, so the queue has to be emptied within the
    // same pass of the loop.
    int completions = 0;
    // The table answers that the function ran, whatever it answered.
    EXPECT_TRUE(table.ExecuteFromPlc(0x0B3A, SF::Param(9, k.slot), SF::Param(), 0, [&completions] { ++completions; }));
    EXPECT_EQ(k.completionsAtOnce, completions) << k.slot;
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    // Exactly one completion either way: slot 8 must not complete a second time when the queue
    // runs.
    EXPECT_EQ(1, completions) << k.slot;
  }
}

TEST(BodiesTest, KeysWithoutAnOpenKeyboardDoNothing) {
  const boost::shared_ptr<SfTest::Messages> messages = SfTest::Messages::Install();
  SF::Completion none;
  struct Case {
    std::uint16_t id;
    bool answer;
  };
  // The keys answer true; setting a text or a number needs a keyboard.
  for (const Case& k : {Case{0x048A, true}, Case{0x0480, true}, Case{0x04AC, true}, Case{0x0635, true},
                        Case{0x04A8, false}, Case{0x04A7, false}}) {
    EXPECT_EQ(k.answer,
              SF::KeyboardKey(nullptr)(k.id, SF::Param(9, 65u), SF::Param(), nullptr, -1, Caller::Screen, none))
        << std::hex << k.id;
  }
  EXPECT_TRUE(messages->texts.empty());
  // Observers are registered for the whole process, so they are removed before another test
  // reports messages.
  SystemMessage::ClearObservers();
}

TEST(BodiesTest, FunctionsWithoutTheirTargetAnswerAndReportAsTheyShould) {
  const boost::shared_ptr<SfTest::Messages> messages = SfTest::Messages::Install();
  SF::Completion none;
  struct Case {
    std::uint16_t id;
    std::uint32_t first;
    bool answer;
    // When set, it must be the one message reported, word for word.
    const char* message;  // null: none
  };
  // No keyboard, no screen and no control/status service.
  const Case cases[] = {
      {0x04CC, 0, false, nullptr},
      {0x0491, 0, false, nullptr},
      {0xFF01, 0, true, nullptr},
      {0x0101, 0, false, "No value selected to perform action"},
      {0x0103, 0, false, "Undefined function ID"},
      {0x01C8, 0, false, "No value selected to perform action"},
      {0x017A, 400, false, "No value selected to perform action"},
      {0x00CA, 7, false, nullptr},
      {0x0097, 0x0103, false, "Unable to write local DateTime to PLC with communication number 3"},
      {0x0096, 2, false,
       "Unable to read DateTime from PLC with communication number 2 or setting the local clock failed"},
  };
  // Runs parallel to cases: entry i is called with row i, and the loop takes its length from
  // cases, so a row added to one needs its partner at the same place in the other. NumericKeyboard
  // stands twice because the id decides its message: 0x0101 finds no value selected, 0x0103 is
  // undefined. For WritePLCDateTime the message names 3, the low byte of 0x0103.
  const SF::Function bodies[] = {SF::DisplayCursorNavigation(), SF::ScrollNavigation(), SF::RevealPassword(),
                                 SF::NumericKeyboard(),         SF::NumericKeyboard(),  SF::AlphaNumericKeyboard(),
                                 SF::UserDefinedKeyboard(),     SF::SelectTag(),        SF::WritePLCDateTime(nullptr),
                                 SF::ReadPLCDateTime(nullptr)};
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& k = cases[i];
    // Each row is judged by its own messages, so those of the row before have to go.
    messages->texts.clear();
    EXPECT_EQ(k.answer, bodies[i](k.id, SF::Param(9, k.first), SF::Param(), nullptr, -1, Caller::Screen, none))
        << std::hex << k.id;
    if (k.message)
      EXPECT_EQ(std::vector<std::string>{k.message}, messages->texts) << std::hex << k.id;
    else
      EXPECT_TRUE(messages->texts.empty()) << std::hex << k.id;
  }
  SystemMessage::ClearObservers();
}

}  // namespace
