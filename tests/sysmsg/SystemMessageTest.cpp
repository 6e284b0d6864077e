#include "sysmsg/Observer.h"
#include "sysmsg/Service.h"
#include "sysmsg/SystemMessage.h"
#include "utility/ShutDownError.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

struct Recorded {
    SystemMessage::ID id;
    std::string text;
    SystemMessage::Level level;
    SystemMessage::Action action;
};

class RecordingObserver : public SystemMessage::Observer {
public:
    void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level level,
                SystemMessage::Action action) override
    {
        seen.push_back(Recorded{id, text, level, action});
        if (raiseAgain) {
            raiseAgain = false;
            SystemMessage::Error("again", SystemMessage::ActionContinue);
        }
    }
    std::vector<Recorded> seen;
    bool raiseAgain = false;
};

class SystemMessageTest : public ::testing::Test {
protected:
    void TearDown() override { SystemMessage::DestroyService(); }
};

} // namespace

TEST_F(SystemMessageTest, ErrorReachesEveryObserverInOrderAsMessageOne)
{
    auto first = boost::make_shared<RecordingObserver>();
    auto second = boost::make_shared<RecordingObserver>();
    SystemMessage::RegisterObserver(first);
    SystemMessage::RegisterObserver(second);
    SystemMessage::Error("Q2Q: Invalid connection ID", SystemMessage::ActionContinue);
    for (auto* o : {first.get(), second.get()}) {
        ASSERT_EQ(o->seen.size(), 1u);
        EXPECT_EQ(o->seen[0].id, 1);
        EXPECT_EQ(o->seen[0].text, "Q2Q: Invalid connection ID");
        EXPECT_EQ(o->seen[0].level, SystemMessage::LevelError);
        EXPECT_EQ(o->seen[0].action, SystemMessage::ActionContinue);
    }
}

TEST_F(SystemMessageTest, ObserverMayRaiseOnTheSameThread)
{
    auto observer = boost::make_shared<RecordingObserver>();
    observer->raiseAgain = true;
    SystemMessage::RegisterObserver(observer);
    SystemMessage::Error("first", SystemMessage::ActionContinue);
    ASSERT_EQ(observer->seen.size(), 2u);
    EXPECT_EQ(observer->seen[1].text, "again");
}

TEST_F(SystemMessageTest, RaisesFromManyThreadsAreAllDelivered)
{
    auto observer = boost::make_shared<RecordingObserver>();
    SystemMessage::RegisterObserver(observer);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                SystemMessage::Error("x", SystemMessage::ActionContinue);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(observer->seen.size(), 400u);
}

TEST_F(SystemMessageTest, TextsAndPlaceholders)
{
    EXPECT_EQ(SystemMessage::GetTextCount(), 68u);
    EXPECT_EQ(SystemMessage::GetText(67), "Update required: '%1'");
    EXPECT_THROW(SystemMessage::GetText(68), std::out_of_range);
    EXPECT_EQ(SystemMessage::FillPlaceholder("a %1 b", 1, "x"), "a x b");
    EXPECT_EQ(SystemMessage::FillPlaceholder("no placeholder", 1, "!"), "no placeholder!");
}

TEST_F(SystemMessageTest, ClearedObserversSeeNothingAndRaiseWithoutObserversIsHarmless)
{
    auto observer = boost::make_shared<RecordingObserver>();
    SystemMessage::RegisterObserver(observer);
    SystemMessage::ClearObservers();
    SystemMessage::Error("nobody", SystemMessage::ActionContinue);
    EXPECT_TRUE(observer->seen.empty());
}

TEST_F(SystemMessageTest, ShutDownActionThrowsAfterTheObserversRan)
{
    auto observer = boost::make_shared<RecordingObserver>();
    SystemMessage::RegisterObserver(observer);
    for (int action : {1, 5}) {
        try {
            SystemMessage::Error("stop", static_cast<SystemMessage::Action>(action));
            FAIL() << action;
        } catch (const ShutDownError& e) {
            EXPECT_FALSE(e.Show());
            EXPECT_STREQ(e.what(), "");
        }
    }
    EXPECT_EQ(observer->seen.size(), 2u);
}
