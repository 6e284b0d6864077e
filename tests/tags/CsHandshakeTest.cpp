#include "TagsFixture.h"

#include "tags/cs/Exception.h"
#include "tags/cs/ServiceKDX.h"
#include "tags/cs/Status.h"

#include "platform/wince/Time.h"
#include "utility/DateTimeSetting.h"

#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>

using namespace tagtest;

namespace {

// Records what the PLC's requests start; completions are kept so that a
// test decides when a job is over.
class RecordingServices : public Tag::CS::HandshakeServicesAbs {
 public:
  void ChangeScreen(std::uint16_t screen, const boost::function<void()>& completion) override {
    calls.push_back("screen " + std::to_string(screen));
    if (onChange) onChange();
    pending.push_back(completion);
  }
  bool LoadRecipe(std::uint16_t recipe, std::uint16_t entry, const boost::function<void()>& completion) override {
    calls.push_back("recipe " + std::to_string(recipe) + " " + std::to_string(entry));
    if (recipe != knownRecipe) return false;
    completion();
    return true;
  }
  void ExecuteSpecialFunction(std::uint16_t id, std::uint16_t p1, std::uint16_t p2, bool flag,
                              const boost::function<void()>& completion) override {
    calls.push_back("function " + std::to_string(id) + " " + std::to_string(p1) + " " + std::to_string(p2) +
                    (flag ? " flag" : ""));
    completion();
  }
  void RefreshAlarms() override { calls.push_back("alarms"); }
  void SetTouchLocked(bool locked) override { calls.push_back(locked ? "touch off" : "touch on"); }

  void FinishAll() {
    auto jobs = pending;
    pending.clear();
    for (auto& job : jobs) job();
  }

  std::function<void()> onChange;
  std::uint16_t knownRecipe = 3;
  std::vector<std::string> calls;
  std::vector<boost::function<void()>> pending;
};

class CsHandshakeTest : public TagsFixture {
 protected:
  void TearDown() override {
    service.reset();
    wince::SetClockOffsetMs(clockOffset);
    TagsFixture::TearDown();
  }

  // statusReadBack: the status words are subscribed as well, as the
  // project loader does, so the PLC's copy is read back every cycle.
  void Build(unsigned controlCount = 6, unsigned statusCount = 7, unsigned dateTimeCount = 0,
             unsigned communications = 1, bool statusReadBack = false) {
    std::vector<std::string> sections(communications, "UpdateCycle=5\n");
    LoadCommunications(sections);
    std::vector<Value*> control, status, dateTime;
    for (unsigned c = 0; c < communications; ++c) {
      for (unsigned k = 0; k < controlCount; ++k) control.push_back(Word(c, "c", k));
      for (unsigned k = 0; k < statusCount; ++k) status.push_back(Word(c, "s", k));
      for (unsigned k = 0; k < dateTimeCount; ++k) dateTime.push_back(Word(c, "d", k));
    }
    std::vector<kq::CommunicationProxy> proxies;
    for (unsigned c = 0; c < communications; ++c) {
      proxies.push_back(kq::Manager::Instance().GetCommunication(static_cast<int>(c)));
      kq::Core::DataList data;
      for (Value* v : control)
        if (v->GetCommunicationIndex() == c) data.push_back(v->GetData());
      if (statusReadBack)
        for (Value* v : status)
          if (v->GetCommunicationIndex() == c) data.push_back(v->GetData());
      proxies.back().Subscribe(data, {}, boost::function<void(bool)>());
    }
    service.reset(new Tag::CS::ServiceKDX(&services));
    service->Setup(control, status, dateTime, proxies);
    controls = control;
  }
  Value* Word(unsigned communication, const std::string& kind, unsigned k) {
    const std::string name = kind + std::to_string(communication) + "_" + std::to_string(k);
    auto* value = MakeTag<unsigned short>(static_cast<std::uint8_t>(communication), name);
    words[name] = value;
    return value;
  }
  // The PLC writes a control word; returns once the runtime has seen it
  // and run its pass.
  void PlcWrites(unsigned k, std::uint16_t v, unsigned communication = 0) {
    const std::string name = "c" + std::to_string(communication) + "_" + std::to_string(k);
    Plc(static_cast<int>(communication))->SetValue(name, kq::Simulation::PlcValue::FromInt(v));
    ASSERT_TRUE(PumpUntil([&] { return words[name]->GetUInt16() == v; }));
    Settle();
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) {
      KPN::Utility::WorkQueue::Instance().ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The status word as the PLC holds it.
  std::uint16_t PlcStatus(unsigned k, unsigned communication = 0) {
    const std::string text = Plc(static_cast<int>(communication))
                                 ->GetValue("s" + std::to_string(communication) + "_" + std::to_string(k))
                                 .ToString();
    return text.empty() ? 0 : static_cast<std::uint16_t>(std::stoul(text));
  }
  std::uint16_t PlcWord(const std::string& name) {
    const std::string text = Plc()->GetValue(name).ToString();
    return text.empty() ? 0 : static_cast<std::uint16_t>(std::stoul(text));
  }

  RecordingServices services;
  std::unique_ptr<Tag::CS::ServiceKDX> service;
  std::vector<Value*> controls;
  std::map<std::string, Value*> words;
  long long clockOffset = wince::GetClockOffsetMs();
};

TEST_F(CsHandshakeTest, ScreenChangeAcknowledgeFollowsRequestAndCompletionInEitherOrder) {
  Build();
  PlcWrites(1, 7);
  PlcWrites(0, 0x1000);
  EXPECT_EQ(services.calls, std::vector<std::string>{"screen 7"});
  EXPECT_EQ(PlcStatus(0) & 0x1000, 0x1000);
  // The job ends first: the acknowledge stays until the PLC withdraws.
  services.FinishAll();
  Settle();
  EXPECT_EQ(PlcStatus(0) & 0x1000, 0x1000);
  PlcWrites(0, 0);
  EXPECT_EQ(PlcStatus(0) & 0x1000, 0);

  // The PLC withdraws first: the acknowledge stays until the job ends.
  PlcWrites(0, 0x1000);
  PlcWrites(0, 0);
  EXPECT_EQ(PlcStatus(0) & 0x1000, 0x1000);
  services.FinishAll();
  EXPECT_EQ(PlcStatus(0) & 0x1000, 0);
  EXPECT_EQ(PlcStatus(0) & 0x0001, 0x0001);
}

// The operation starts once the acknowledge is at the PLC and the 2 ms
// pause after it has passed; the pause leaves the thread's timer slack as it
// was.
TEST_F(CsHandshakeTest, TheOperationFollowsTheWrittenAcknowledgeAfterThePause) {
  Build();
  PlcWrites(1, 4);
  const int slack = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  std::uint16_t statusAtStart = 0;
  std::chrono::steady_clock::time_point started;
  services.onChange = [&] {
    started = std::chrono::steady_clock::now();
    statusAtStart = PlcStatus(0);
  };
  Plc()->SetValue("c0_0", kq::Simulation::PlcValue::FromInt(0x1000));
  // Stored, but its notification not yet run: the pass below is the one
  // that sees the edge.
  ASSERT_TRUE(WaitUntil([&] { return words["c0_0"]->GetUInt16() == 0x1000; }, 3000));
  const auto before = std::chrono::steady_clock::now();
  service->EvaluateAll();
  ASSERT_EQ(services.calls, std::vector<std::string>{"screen 4"});
  EXPECT_EQ(statusAtStart & 0x1000, 0x1000);
  EXPECT_GE(started - before, std::chrono::milliseconds(2));
  EXPECT_EQ(slack, ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0));
}

TEST_F(CsHandshakeTest, ARequestAlreadySetAtStartIsNoEdge) {
  LoadCommunications({""});
  auto* c0 = MakeTag<unsigned short>(0, "c0", 0x1000);
  auto* c1 = MakeTag<unsigned short>(0, "c1");
  Tag::CS::ServiceKDX kdx(&services);
  auto* s0 = MakeTag<unsigned short>(0, "s0");
  kdx.Setup({c0, c1}, {s0}, {}, {kq::Manager::Instance().GetCommunication(0)});
  kdx.EvaluateAll();
  EXPECT_TRUE(services.calls.empty());
  c0->Set(static_cast<unsigned short>(0));
  Settle();
  EXPECT_TRUE(services.calls.empty());
  c0->Set(static_cast<unsigned short>(0x1000));
  Settle();
  EXPECT_EQ(services.calls, std::vector<std::string>{"screen 0"});
}

TEST_F(CsHandshakeTest, RecipeLoadEchoesRecipeAndEntry) {
  Build();
  PlcWrites(5, 0x0123);
  PlcWrites(2, 0x0040);
  EXPECT_EQ(services.calls, std::vector<std::string>{"recipe 3 18"});
  EXPECT_EQ(PlcStatus(2) & 0x00C0, 0x00C0);
  // The echo is at the PLC while the acknowledge is, not only once the
  // request is withdrawn.
  EXPECT_EQ(PlcStatus(5), 0x0123);
  PlcWrites(2, 0);
  EXPECT_EQ(PlcStatus(2) & 0x00C0, 0);
  EXPECT_EQ(PlcStatus(5), 0x0123);

  // Unknown recipe: the acknowledge stays set.
  PlcWrites(5, 0x0014);
  PlcWrites(2, 0x0080);
  PlcWrites(2, 0);
  EXPECT_EQ(PlcStatus(2) & 0x00C0, 0x00C0);
  EXPECT_EQ(PlcStatus(5), 0x0123);
}

TEST_F(CsHandshakeTest, RecipeLoadBySpecialFunctionSetsBothBitsAtOnce) {
  Build();
  service->SetRecipeLoadedBySpecFunc(true);
  EXPECT_EQ(PlcStatus(2) & 0x00C0, 0x00C0);
  service->SetRecipeLoadedBySpecFunc(false);
  EXPECT_EQ(PlcStatus(2) & 0x00C0, 0);
}

TEST_F(CsHandshakeTest, FunctionExecutionEchoesItsWords) {
  Build();
  PlcWrites(3, 0x1234);
  EXPECT_EQ(PlcStatus(3), 0);  // the mirror travels with the next acknowledge
  PlcWrites(4, 11);
  PlcWrites(5, 22);
  PlcWrites(2, 0xC000);
  EXPECT_EQ(services.calls, std::vector<std::string>{"function 4660 11 22 flag"});
  EXPECT_EQ(PlcStatus(2) & 0x8000, 0x8000);
  PlcWrites(2, 0);
  EXPECT_EQ(PlcStatus(2) & 0xC000, 0x4000);
  EXPECT_EQ(PlcStatus(3), 0x1234);
  EXPECT_EQ(PlcStatus(4), 11);
  EXPECT_EQ(PlcStatus(5), 22);
}

// The status words are the runtime's own: what the PLC reads back, or an
// older copy a cyclic read brings in between, never replaces an echo that
// waits for the next transfer or an acknowledge the PLC has to see.
TEST_F(CsHandshakeTest, StatusWordsReadBackFromThePlcKeepTheRuntimesBits) {
  Build(6, 7, 0, 1, true);
  PlcWrites(3, 0x1234);
  PlcWrites(4, 11);
  PlcWrites(5, 22);
  PlcWrites(2, 0xC000);
  ASSERT_EQ(PlcStatus(2) & 0x8000, 0x8000);
  // An older copy of word 2 comes in; many read cycles pass.
  Plc()->SetValue("s0_2", kq::Simulation::PlcValue::FromInt(0));
  for (int i = 0; i < 10; ++i) Settle();
  // Any transfer while the request is held carries the acknowledge (this
  // one goes out without its caller waiting for it).
  service->SetStatusWord1(7);
  ASSERT_TRUE(WaitUntil([&] { return PlcStatus(1) == 7; }));
  EXPECT_EQ(PlcStatus(2) & 0x8000, 0x8000);
  PlcWrites(2, 0);
  EXPECT_EQ(PlcStatus(2) & 0xC000, 0x4000);
  EXPECT_EQ(PlcStatus(3), 0x1234);
  EXPECT_EQ(PlcStatus(4), 11);
  EXPECT_EQ(PlcStatus(5), 22);
  EXPECT_EQ(PlcStatus(1), 7);
}

TEST_F(CsHandshakeTest, RefreshAndSyncRequestsClearWhenTheCommunicationAnswers) {
  Build();
  struct Case {
    unsigned word;
    std::uint16_t request;
    std::uint16_t acknowledge;
  };
  for (const Case& c : {Case{0, 0x0020, 0x00E0}, Case{0, 0x8000, 0x8000}, Case{2, 0x0800, 0x0800}}) {
    SCOPED_TRACE(c.request);
    PlcWrites(c.word, c.request);
    ASSERT_TRUE(PumpUntil([&] { return (PlcStatus(c.word) & c.acknowledge) == c.acknowledge; }));
    PlcWrites(c.word, 0);
    ASSERT_TRUE(PumpUntil([&] { return (PlcStatus(c.word) & c.acknowledge) == 0; }));
  }
  EXPECT_EQ(services.calls, std::vector<std::string>{"alarms"});
}

TEST_F(CsHandshakeTest, TouchLockFollowsControlWordTwo) {
  Build();
  PlcWrites(2, 0x0002);
  PlcWrites(2, 0x0000);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"touch off", "touch on"}));
}

TEST_F(CsHandshakeTest, MissingWordsDisableOnlyTheirOperations) {
  Build(2, 7);
  PlcWrites(0, 0x1000);
  EXPECT_EQ(services.calls, std::vector<std::string>{"screen 0"});

  // Five control words: the recipe acknowledge is written, then the
  // operation ends at the missing word 5.
  service.reset();
  services.calls.clear();
  kq::Manager::Destroy();
  values.clear();
  words.clear();
  Build(5, 7);
  PlcWrites(2, 0x0040);
  EXPECT_EQ(PlcStatus(2) & 0x00C0, 0x00C0);
  EXPECT_TRUE(services.calls.empty());
}

// Three control words, as many a project has: every pass skips the word-3
// mirror, the requests of words 0 and 2 still work.
TEST_F(CsHandshakeTest, WithoutControlWordThreeThePassMirrorsNothing) {
  Build(3, 7);
  words["s0_3"]->Set(0x0055);
  PlcWrites(1, 5);
  PlcWrites(0, 0x1000);
  PlcWrites(2, 0x0002);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"screen 5", "touch off"}));
  EXPECT_EQ(PlcStatus(0) & 0x1000, 0x1000);
  EXPECT_EQ(words["s0_3"]->GetUInt16(), 0x0055);
}

TEST_F(CsHandshakeTest, DateTimeReadSetsTheClockOnlyFromValidWords) {
  Build(6, 7, 4);
  struct Case {
    std::uint16_t w0, w1, w2, w3;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {0x1E2D /* 45 s, 30 min */, 14, 0x0615 /* 21 June */, 2027, true},
      {0x3C00 /* 60 min */, 14, 0x0615, 2027, false},
      {0x0000, 24, 0x0615, 2027, false},
      {0x0000, 10, 0x021F /* 31 February */, 2027, false},
      {0x0000, 10, 0x0D01 /* month 13 */, 2027, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w1);
    wince::SetClockOffsetMs(clockOffset);
    Plc()->SetValue("d0_0", kq::Simulation::PlcValue::FromInt(c.w0));
    Plc()->SetValue("d0_1", kq::Simulation::PlcValue::FromInt(c.w1));
    Plc()->SetValue("d0_2", kq::Simulation::PlcValue::FromInt(c.w2));
    Plc()->SetValue("d0_3", kq::Simulation::PlcValue::FromInt(c.w3));
    EXPECT_EQ(service->ReadDateTime(0), c.accepted);
    KPN::Utility::CalendarFields now;
    KPN::Utility::GetDateTimeFields(now);
    EXPECT_EQ(now.year == 2027 && now.month == 6 && now.day == 21 && now.hour == 14, c.accepted);
  }
  // Through the handshake: the acknowledge comes and goes in any case.
  PlcWrites(0, 0x0400);
  EXPECT_EQ(PlcStatus(0) & 0x0400, 0x0400);
  PlcWrites(0, 0);
  EXPECT_EQ(PlcStatus(0) & 0x0400, 0);
}

TEST_F(CsHandshakeTest, DateTimeWriteRepeatsWhileTheRequestIsHeld) {
  Build(6, 7, 4, 2);
  // A stepped clock: each period ends when the test says so.
  std::mutex mutex;
  std::condition_variable step;
  unsigned steps = 0, waits = 0;
  service->GetDateTimeWriteLoop().SetWaiter([&](std::uint32_t ms) {
    EXPECT_EQ(ms, 10000u);
    std::unique_lock<std::mutex> lock(mutex);
    ++waits;
    step.notify_all();
    const unsigned target = waits;
    step.wait(lock, [&] { return steps >= target || service->GetDateTimeWriteLoop().IsStopping(); });
    return true;
  });
  auto waitFor = [&](unsigned n) {
    std::unique_lock<std::mutex> lock(mutex);
    return step.wait_for(lock, std::chrono::seconds(3), [&] { return waits >= n; });
  };
  auto advance = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    ++steps;
    step.notify_all();
  };
  auto writes = [&] { return Entries(Plc(0)->GetRecord(), "write d0_3=").size(); };

  Plc(0)->ClearRecord();
  PlcWrites(0, 0x0800);
  // Both communications ask; only the first gets a loop, both their acknowledges.
  PlcWrites(0, 0x0800, 1);
  ASSERT_TRUE(waitFor(1));
  EXPECT_EQ(writes(), 1u);
  EXPECT_EQ(PlcStatus(0, 1) & 0x0800, 0x0800);
  advance();
  ASSERT_TRUE(waitFor(2));
  EXPECT_EQ(writes(), 2u);
  EXPECT_EQ(PlcWord("d0_3") >= 2026, true);
  PlcWrites(0, 0);
  EXPECT_EQ(PlcStatus(0) & 0x0800, 0);
  advance();
  ASSERT_TRUE(WaitUntil([&] { return !service->GetDateTimeWriteLoop().IsRunning(); }, 3000));
  EXPECT_EQ(writes(), 2u);
  EXPECT_TRUE(Entries(Plc(1)->GetRecord(), "write d1_").empty());
}

TEST_F(CsHandshakeTest, DestroyingTheServiceEndsARunningLoop) {
  Build(6, 7, 4);
  PlcWrites(0, 0x0800);
  ASSERT_TRUE(WaitUntil([&] { return service->GetDateTimeWriteLoop().IsRunning(); }, 3000));
  const auto start = std::chrono::steady_clock::now();
  service.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(CsBitFunctions, FieldsAndRanges) {
  NumericValue<unsigned short> word(0x00FF);
  EXPECT_FALSE(Tag::CS::SetBitField(word, 0, 3, 16));
  EXPECT_EQ(word.GetUInt16(), 0x00FF);
  EXPECT_TRUE(Tag::CS::SetBitField(word, 4, 15, 18));
  EXPECT_EQ(word.GetUInt16(), 0x012F);
  Tag::CS::SetBitRange(word, false, 0, 3);
  EXPECT_EQ(word.GetUInt16(), 0x0120);
  Tag::CS::SetBitRange(word, true, 7, 5);
  EXPECT_EQ(word.GetUInt16(), 0x0120);
  Tag::CS::Status status({&word});
  EXPECT_FALSE(status.SetWord6Bit(8, true));
  EXPECT_THROW(status.GetWord(1), Tag::CS::InvalidWordIndex);
}

// A control word is there exactly when reading it does not throw.
TEST(CsBitFunctions, AControlWordIsThereWhenItCanBeRead) {
  NumericValue<unsigned short> word(7);
  const Tag::CS::Control control({&word, nullptr});
  const struct {
    std::size_t index;
    bool there;
  } cases[] = {{0, true}, {1, false}, {2, false}, {100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(control.HasWord(c.index), c.there);
    if (c.there)
      EXPECT_EQ(control.GetWord16(c.index), 7);
    else
      EXPECT_THROW(control.GetWord(c.index), Tag::CS::InvalidWordIndex);
  }
}

}  // namespace
