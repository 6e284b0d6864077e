/*
 * Drives a function that asks for confirmation through the table: it is executed, left waiting,
 * then answered by the yes or cancel function. All three work on the one pending confirmation that
 * the table owns, and a yes makes the table run the waiting function again.
 */
#include "tests/sf/SfTestSupport.h"

#include "sf/Confirmation.h"
#include "sf/Functors.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

namespace {

const std::uint16_t Waiting = 0x0801, Question = 0x0500, Yes = 0x04AF, Cancel = 0x048D;

// A function that asks before it acts.
struct Confirming {
  SF::ConfirmationHelper confirmation;
  std::uint16_t question;
  // Points to the test's counter, because the call operator is const and cannot count in a member
  // of its own.
  int* acted;
  bool operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button,
                  std::int16_t, SF::Caller, SF::Completion&) const {
    // True means the question is now open and nothing may be done yet. After a yes the function is
    // entered again, Ask answers false and the action runs.
    if (confirmation.Ask(question, id, button, first, second)) return true;
    ++*acted;
    return true;
  }
};

TEST(ConfirmationTest, AskAnswerAndCancel) {
  struct Case {
    const char* what;
    std::uint16_t question;
    std::uint16_t answer;  // 0: none pressed
    int acted;
  };
  const Case cases[] = {
      {"no question: acts at once", SF::NoQuestion, 0, 1},
      {"asked, not answered: waits", Question, 0, 0},
      {"asked, yes: acts", Question, Yes, 1},
      {"asked, cancel: does not act", Question, Cancel, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SF::SpecialFunctions table(SF::CallerMasks{{Waiting, 0x01}, {Yes, 0x01}, {Cancel, 0x01}});
    int acted = 0;
    std::vector<std::uint16_t> closed;
    SF::SetPopupCloser([&closed](std::uint16_t key, std::uint16_t) { closed.push_back(key); });
    table.Register(Waiting, Confirming{{nullptr, &table.GetPendingConfirmation()}, c.question, &acted});
    table.Register(Yes, SF::AnswerYes(&table, nullptr));
    table.Register(Cancel, SF::AnswerCancel(&table, nullptr));
    table.Execute(Waiting, SF::Param(9, 3u), SF::Param(9, 4u), nullptr, SF::Caller::Screen, -1);
    // A reference, so the later check of the answer sees the state after the key was handled.
    const SF::PendingConfirmation& pending = table.GetPendingConfirmation();
    if (c.question != SF::NoQuestion) {
      EXPECT_EQ(Waiting, pending.id);
      EXPECT_EQ(3u, pending.first.GetNumber());
    } else {
      // 0xFFFF marks that no function is waiting.
      EXPECT_EQ(0xFFFF, pending.id);
    }
    if (c.answer) table.Execute(c.answer, SF::Param(), SF::Param(), nullptr, SF::Caller::Screen, -1);
    EXPECT_EQ(c.acted, acted);
    EXPECT_EQ(0, pending.answer);
    // The question popup closes with the waiting function's id once answered.
    EXPECT_EQ(c.answer ? std::vector<std::uint16_t>{Waiting} : std::vector<std::uint16_t>(), closed);
    // The closer refers to the local list, so it is replaced before that list goes out of scope.
    SF::SetPopupCloser(SF::PopupCloser());
    // The question would run on the GUI thread; no runner here.
    KPN::Utility::WorkQueue::Instance().ProcessPending();
  }
}

}  // namespace
