/*
 * Exercises the path of a message from the function that raises it to its end: the text is filled
 * in, the observers or the collector get it, and then its action is applied. The action may let
 * the caller go on, throw a ShutDownError or end the process. The tests also cover raising from
 * several threads, from inside an observer and while the service is being destroyed. All of them
 * share the one service of the process, which the fixture destroys after each test so that
 * observers do not carry over.
 */
#include "sysmsg/Observer.h"
#include "sysmsg/Service.h"
#include "sysmsg/SystemMessage.h"
#include "SysmsgTestSupport.h"
#include "utility/ShutDownError.h"

#include <atomic>
#include <boost/make_shared.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class RecordingObserver : public SysmsgTest::RecordingObserver {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level level,
              SystemMessage::Action action) override {
    // The base class records under its lock and releases it on return. Raising again while that
    // lock was held would block, since std::mutex cannot be locked twice by one thread.
    SysmsgTest::RecordingObserver::Notify(id, text, level, action);
    if (raiseAgain) {
      // Cleared before raising, because Error calls this method again at once; otherwise the
      // recursion would not end.
      raiseAgain = false;
      SystemMessage::Error("again", SystemMessage::ActionContinue);
    }
  }
  bool raiseAgain = false;
};

class SystemMessageTest : public ::testing::Test {
 protected:
  void TearDown() override { SystemMessage::DestroyService(); }
};

}  // namespace

TEST_F(SystemMessageTest, ErrorReachesEveryObserverInOrderAsMessageOne) {
  auto first = boost::make_shared<RecordingObserver>();
  auto second = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(first);
  SystemMessage::RegisterObserver(second);
  SystemMessage::Error("Q2Q: Invalid connection ID", SystemMessage::ActionContinue);
  // Both observers must have got exactly one message, so the first one does not use it up.
  for (auto* o : {first.get(), second.get()}) {
    ASSERT_EQ(o->seen.size(), 1u);
    EXPECT_EQ(o->seen[0].id, 1);
    EXPECT_EQ(o->seen[0].text, "Q2Q: Invalid connection ID");
    EXPECT_EQ(o->seen[0].level, SystemMessage::LevelError);
    EXPECT_EQ(o->seen[0].action, SystemMessage::ActionContinue);
  }
}

TEST_F(SystemMessageTest, ObserverMayRaiseOnTheSameThread) {
  auto observer = boost::make_shared<RecordingObserver>();
  observer->raiseAgain = true;
  SystemMessage::RegisterObserver(observer);
  SystemMessage::Error("first", SystemMessage::ActionContinue);
  // The second message is delivered before the first Error returns. A service that held a plain
  // lock while notifying would hang here.
  ASSERT_EQ(observer->seen.size(), 2u);
  EXPECT_EQ(observer->seen[1].text, "again");
}

TEST_F(SystemMessageTest, RaisesFromManyThreadsAreAllDelivered) {
  auto observer = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(observer);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) SystemMessage::Error("x", SystemMessage::ActionContinue);
    });
  // All threads must be done before seen is read, because the test reads it without the observer's
  // lock. Four threads with 100 messages each make 400.
  for (auto& t : threads) t.join();
  EXPECT_EQ(observer->seen.size(), 400u);
}

TEST_F(SystemMessageTest, TextsAndPlaceholders) {
  // The numbers run from 0 to 67, so 68 is the first one to throw.
  EXPECT_EQ(SystemMessage::GetTextCount(), 68u);
  EXPECT_EQ(SystemMessage::GetText(67), "Update required: '%1'");
  EXPECT_THROW(SystemMessage::GetText(68), std::out_of_range);
  EXPECT_EQ(SystemMessage::FillPlaceholder("a %1 b", 1, "x"), "a x b");
  // An argument without a placeholder is appended to the text, so that it is not lost.
  EXPECT_EQ(SystemMessage::FillPlaceholder("no placeholder", 1, "!"), "no placeholder!");
}

TEST_F(SystemMessageTest, ClearedObserversSeeNothingAndRaiseWithoutObserversIsHarmless) {
  auto observer = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(observer);
  // The test still holds the observer, so an empty list shows that it was not called, not that it
  // is gone.
  SystemMessage::ClearObservers();
  SystemMessage::Error("nobody", SystemMessage::ActionContinue);
  EXPECT_TRUE(observer->seen.empty());
}

TEST_F(SystemMessageTest, ShutDownActionThrowsAfterTheObserversRan) {
  auto observer = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(observer);
  // 1 is ActionShutDown; 5 is no known action and is treated as a shutdown too.
  for (int action : {1, 5}) {
    try {
      SystemMessage::Error("stop", static_cast<SystemMessage::Action>(action));
      FAIL() << action;
    } catch (const ShutDownError& e) {
      // The error carries no text of its own and asks not to be shown; the message itself has gone
      // to the observers.
      EXPECT_FALSE(e.Show());
      EXPECT_STREQ(e.what(), "");
    }
  }
  // One message for each action, so both were delivered before the throw.
  EXPECT_EQ(observer->seen.size(), 2u);
}

namespace {

using SystemMessage::ActionContinue;
using SystemMessage::ActionShutDown;

// One row for each raising function: the call to make and the message it must produce. The name
// serves to identify the row in a failure.
struct RaiserCase {
  const char* name;
  std::function<void()> raise;
  SystemMessage::ID id;
  std::string text;
  SystemMessage::Level level;
};

}  // namespace

TEST_F(SystemMessageTest, EachRaiserGivesItsNumberFilledTextAndLevel) {
  using namespace SystemMessage;
  // The code -1 is printed as an unsigned 32-bit number, 4294967295, and 65535 is the largest id a
  // uint16_t can hold. Raisers without an action parameter, such as Info, must also deliver
  // ActionContinue, as the loop below checks that for each row.
  const std::vector<RaiserCase> cases = {
      {"Info", [] { Info("hello"); }, 0, "hello", LevelInfo},
      {"UserCreateSucceeded", [] { UserCreateSucceeded("anna"); }, 60, "Successfully created user 'anna'", LevelInfo},
      {"GroupChangeSucceeded", [] { GroupChangeSucceeded("bo"); }, 65, "Successfully changed group of user 'bo'",
       LevelInfo},
      {"GraphBlockRunning", [] { GraphBlockRunning(ActionContinue); }, 66,
       "GraphBlock is running. Please stop to perform file loading.", LevelInfo},
      {"UpdateRequired", [] { UpdateRequired("PLC1"); }, 67, "Update required: 'PLC1'", LevelWarning},
      {"Error", [] { Error("free text", ActionContinue); }, 1, "free text", LevelError},
      {"CannotReadFile", [] { CannotReadFile("a.txt", ActionContinue); }, 2, "Can't find or read from file 'a.txt' !",
       LevelError},
      {"CannotReadTextNumber", [] { CannotReadTextNumber(12, "l.xml", ActionContinue); }, 3,
       "Can't read from text number <12> from file 'l.xml' !", LevelError},
      {"NoMatchingFileFound", [] { NoMatchingFileFound("*.kvp", ActionContinue); }, 5,
       "No matching file found (*.kvp) !", LevelError},
      {"OutOfMemory", [] { OutOfMemory("Load", ActionContinue); }, 6, "No more memory available for function Load !",
       LevelError},
      {"TextsMissing", [] { TextsMissing("l.xml", ActionContinue); }, 7, "Some texts in textfile 'l.xml' are missing !",
       LevelError},
      {"AccessFailed", [] { AccessFailed("COM1", "busy", ActionContinue); }, 8,
       "Accessing 'COM1' failed with error 'busy' !", LevelError},
      {"TouchDefect", [] { TouchDefect(ActionContinue); }, 10, "Touch is dirty or defect !", LevelError},
      {"CannotWriteFile", [] { CannotWriteFile("b.csv", ActionContinue); }, 11,
       "Can't create or write to file 'b.csv' !", LevelError},
      {"RecipeNotFound", [] { RecipeNotFound(uint16_t(65535), ActionContinue); }, 13,
       "Recipe with id < 65535 > not found", LevelError},
      {"FunctionExecutionFailed", [] { FunctionExecutionFailed("F", "E", ActionContinue); }, 16,
       "Execution of function F has failed (E) !", LevelError},
      {"CommunicationDisturbed", [] { CommunicationDisturbed("PLC1", ActionContinue); }, 20,
       "Communication disturbed: 'PLC1' !", LevelError},
      {"NotEnoughDiskSpace", [] { NotEnoughDiskSpace(4096u, ActionContinue); }, 21,
       "Not enough Diskspace available (4096 kB)", LevelError},
      {"ProtectedOrInvalidPath", [] { ProtectedOrInvalidPath("Logger: x/", ActionContinue); }, 22,
       "Protected or invalid path defined (Logger: x/) !", LevelError},
      {"PrinterNotDetected", [] { PrinterNotDetected("P", ActionContinue); }, 28, "Printer < P > not detected !",
       LevelError},
      {"ErrorWithCode", [] { ErrorWithCode("failed", -1, ActionContinue); }, 29, "failed (4294967295)", LevelError},
      {"AuthenticationFailed", [] { AuthenticationFailed(ActionContinue); }, 30,
       "Authentication failed: Username and/or password wrong", LevelError},
      {"PasswordTooShort", [] { PasswordTooShort(uint16_t(8), ActionContinue); }, 45,
       "Password is too short. Type at least 8 characters", LevelError},
      {"NoPermissionToDeleteUser", [] { NoPermissionToDeleteUser("u", "g", ActionContinue); }, 49,
       "No permission to delete user 'u' in group 'g'", LevelError},
      {"NoPermissionToLockUnlockUsers", [] { NoPermissionToLockUnlockUsers(ActionContinue); }, 59,
       "No permission to lock/unlock users", LevelError},
  };
  auto observer = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(observer);
  for (const auto& c : cases) {
    c.raise();
    ASSERT_FALSE(observer->seen.empty()) << c.name;
    // This is the newest message. If a raiser delivered nothing, it would be the previous row's,
    // which the id check then reports.
    const SysmsgTest::Recorded r = observer->seen.back();
    EXPECT_EQ(r.id, c.id) << c.name;
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.level, c.level) << c.name;
    EXPECT_EQ(r.action, ActionContinue) << c.name;
  }
  // The loop looks at just the newest message, so a raiser that delivered two would be noticed
  // here.
  EXPECT_EQ(observer->seen.size(), cases.size());
}

TEST_F(SystemMessageTest, CallerActionReachesTheObserverBeforeItIsApplied) {
  auto observer = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(observer);
  // Matches by type: the throw must come from the action, and the observer must already have seen
  // ActionShutDown unchanged.
  EXPECT_THROW(SystemMessage::CannotWriteFile("f", ActionShutDown), ShutDownError);
  ASSERT_EQ(observer->seen.size(), 1u);
  EXPECT_EQ(observer->seen[0].action, ActionShutDown);
}

TEST_F(SystemMessageTest, NoObserverStillAppliesTheAction) {
  EXPECT_NO_THROW(SystemMessage::PrinterBusy(ActionContinue));
  // Without observers the message is lost, but the shutdown is not: applying the action does not
  // depend on delivery.
  EXPECT_THROW(SystemMessage::PrinterBusy(ActionShutDown), ShutDownError);
}

// EXPECT_EXIT runs the block in a child process and compares its exit code and its stderr output.
// The observer's line in that output proves that it ran before the exit. Should Error return, the
// child would not end with the expected code and the test would fail.
TEST_F(SystemMessageTest, ExitActionEndsTheProcessWithCode1000AfterTheObserversRan) {
  // Linux keeps the low 8 bits of the exit code: 1000 is seen as 232.
  EXPECT_EXIT(
      {
        struct Printing : SystemMessage::Observer {
          void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level,
                      SystemMessage::Action) override {
            fprintf(stderr, "seen: %s\n", text.c_str());
          }
        };
        SystemMessage::RegisterObserver(boost::make_shared<Printing>());
        SystemMessage::Error("fatal", SystemMessage::ActionExit);
        fprintf(stderr, "returned\n");
      },
      ::testing::ExitedWithCode(1000 & 0xFF), "seen: fatal");
}

TEST_F(SystemMessageTest, GenericRaisePassesEverythingUnchanged) {
  auto observer = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(observer);
  SystemMessage::Raise(4, "screen 9 %1", SystemMessage::LevelError, ActionContinue);
  ASSERT_EQ(observer->seen.size(), 1u);
  EXPECT_EQ(observer->seen[0].id, 4);
  // The %1 is still there: Raise takes a finished text and does not fill it.
  EXPECT_EQ(observer->seen[0].text, "screen 9 %1");
}

TEST_F(SystemMessageTest, PlaceholdersAreFilledInOnePassFromLeftToRight) {
  auto observer = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(observer);
  // A placeholder inside an argument stays as it came in.
  SystemMessage::AccessFailed("a%2b", "second", ActionContinue);
  SystemMessage::Error("100%1 sure", ActionContinue);
  ASSERT_EQ(observer->seen.size(), 2u);
  // A filler that replaced %1 first and then searched the result for %2 would put "second" inside
  // the first argument.
  EXPECT_EQ(observer->seen[0].text, "Accessing 'a%2b' failed with error 'second' !");
  EXPECT_EQ(observer->seen[1].text, "100%1 sure");

  struct Case {
    std::string text;
    std::vector<std::string> args;
    std::string expected;
  };
  // Each argument is used once, so a second %1 stays as text. Arguments that found no place are
  // appended in their order: "only %2" with x and y becomes "only y" and then "x". A format such
  // as !d! after the number is removed with the placeholder, and a percent sign without a number
  // is ordinary text.
  const Case cases[] = {
      {"%2 then %1", {"a", "b"}, "b then a"},
      {"none", {"x", "y"}, "nonexy"},
      {"only %2", {"x", "y"}, "only yx"},
      {"%1 and %1", {"x"}, "x and %1"},
      {"<%1!d!>", {"7"}, "<7>"},
      {"100%", {"x"}, "100%x"},
      {"%%1", {"x"}, "%x"},
  };
  for (const auto& c : cases) {
    // The arguments are passed as a braced list whose length is fixed in the source, hence one
    // branch for one argument and one for two. A row with three would need a branch of its own.
    const std::string filled = c.args.size() == 1 ? SystemMessage::FillPlaceholders(c.text, {c.args[0]})
                                                  : SystemMessage::FillPlaceholders(c.text, {c.args[0], c.args[1]});
    EXPECT_EQ(filled, c.expected) << c.text;
  }
}

TEST_F(SystemMessageTest, DestroyedServiceComesBackWithBuiltInTextsAndNoObservers) {
  auto observer = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(observer);
  SystemMessage::DestroyService();
  // The first use after the destruction creates a new service. The old observer is still alive but
  // no longer registered, so it hears nothing.
  SystemMessage::Error("after", ActionContinue);
  EXPECT_TRUE(observer->seen.empty());
  EXPECT_EQ(SystemMessage::GetText(2), "Can't find or read from file '%1' !");
}

// A reader thread may raise while the main thread starts the service over
// (a link's error during a shut-down, a test's tear-down): the raise finds
// a whole service, before or after the reset, never a freed one.
TEST_F(SystemMessageTest, RaisesWhileTheServiceIsStartedOverFindAWholeService) {
  // Atomic, because the main thread sets it while the raising thread polls it.
  std::atomic<bool> done(false);
  std::thread raiser([&] {
    while (!done.load()) {
      SystemMessage::Error("from a reader", ActionContinue);
      // Reads a text as well, so the lookup is tried against the restart and not just the
      // delivery.
      EXPECT_FALSE(SystemMessage::GetText(2).empty());
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // Registering brings the service back after the previous round destroyed it, so each of the
    // 2000 rounds has something to take down.
    SystemMessage::RegisterObserver(boost::make_shared<RecordingObserver>());
    SystemMessage::DestroyService();
  }
  // Must come before the join, as the raising thread loops until it sees this.
  done.store(true);
  raiser.join();
}

TEST_F(SystemMessageTest, CollectModeTakesOnlyTheCollectingThreadsMessages) {
  auto observer = boost::make_shared<RecordingObserver>();
  SystemMessage::RegisterObserver(observer);
  // The collector is registered first and started afterwards. From then on, messages of this
  // thread go to the collector and not to the observers.
  SystemMessage::RegisterCollector();
  SystemMessage::StartCollecting();
  SystemMessage::Error("x", ActionContinue);
  // This thread did not start the collecting, so its message takes the normal way to the observer.
  std::thread other([] { SystemMessage::Error("from elsewhere", ActionContinue); });
  other.join();
  // Collecting replaces the delivery but not the action: the message is stored and the shutdown is
  // still thrown.
  EXPECT_THROW(SystemMessage::CannotReadFile("f", ActionShutDown), ShutDownError);
  SystemMessage::StopCollecting();
  SystemMessage::Error("after", ActionContinue);

  const auto& collected = SystemMessage::GetCollected();
  // Holds "x" and the failed read. The messages from the other thread and from after the stop are
  // in the observer's list instead. Level and action are compared as plain numbers: 2 is an error,
  // 0 means continue and 1 shut down.
  ASSERT_EQ(collected.size(), 2u);
  EXPECT_EQ(collected[0].id, 1);
  EXPECT_EQ(collected[0].text, "x");
  EXPECT_EQ(collected[0].level, 2);
  EXPECT_EQ(collected[0].action, 0);
  EXPECT_EQ(collected[1].text, "Can't find or read from file 'f' !");
  EXPECT_EQ(collected[1].action, 1);

  ASSERT_EQ(observer->seen.size(), 2u);
  EXPECT_EQ(observer->seen[0].text, "from elsewhere");
  EXPECT_EQ(observer->seen[1].text, "after");
  // Stopping keeps what was collected, so it has to be emptied separately.
  SystemMessage::ClearCollected();
  EXPECT_TRUE(SystemMessage::GetCollected().empty());
}

TEST_F(SystemMessageTest, LevelsAndActionsFromOutsideAreClampedIntoRange) {
  // A level out of range moves to the nearer end: -3 becomes LevelInfo and 9 LevelError.
  EXPECT_EQ(SystemMessage::ClampLevel(-3), SystemMessage::LevelInfo);
  EXPECT_EQ(SystemMessage::ClampLevel(1), SystemMessage::LevelWarning);
  EXPECT_EQ(SystemMessage::ClampLevel(9), SystemMessage::LevelError);
  EXPECT_EQ(SystemMessage::ClampAction(0), SystemMessage::ActionContinue);
  EXPECT_EQ(SystemMessage::ClampAction(2), SystemMessage::ActionExit);
  // Actions do not move to the nearer end. Both 5 and -1 become ActionShutDown, so an unknown
  // value neither lets the program carry on nor ends the process directly.
  EXPECT_EQ(SystemMessage::ClampAction(5), SystemMessage::ActionShutDown);
  EXPECT_EQ(SystemMessage::ClampAction(-1), SystemMessage::ActionShutDown);
}
