/*
 * Runs the control/status services against simulated PLCs and checks both ends of a status change:
 * the runtime's own tag and the copy the PLC holds. A test loads its communications first, because
 * the tags and proxies refer to them by index, then hands the words to Setup and calls the
 * service. The tag changes within the call, so it is compared directly, while the PLC's copy
 * arrives later and is polled for.
 */
#include "TagsFixture.h"

#include "tags/cs/Exception.h"
#include "tags/cs/ServiceKDX.h"

#include <atomic>

using namespace tagtest;

namespace {

class CsServiceTest : public TagsFixture {
 protected:
  // Status words 0..count-1 of a communication, registered as "s<c>_<k>".
  std::vector<Value*> StatusWords(std::uint8_t communication, unsigned count) {
    std::vector<Value*> words;
    for (unsigned k = 0; k < count; ++k)
      words.push_back(MakeTag<unsigned short>(communication, Name(communication, k)));
    return words;
  }
  static std::vector<kq::CommunicationProxy> Proxies(unsigned count) {
    std::vector<kq::CommunicationProxy> proxies;
    // Position i holds communication i, so the communications have to be loaded before this runs.
    for (unsigned i = 0; i < count; ++i)
      proxies.push_back(kq::Manager::Instance().GetCommunication(static_cast<int>(i)));
    return proxies;
  }
  static std::string Name(unsigned communication, unsigned k) {
    return "s" + std::to_string(communication) + "_" + std::to_string(k);
  }
  // The first argument picks the simulated PLC, the second only goes into the tag name; the tests
  // here pass the same number for both. The result is decimal text, so 0x0020 reads as "32".
  std::string PlcWord(int plc, unsigned communication, unsigned k) {
    return Plc(plc)->GetValue(Name(communication, k)).ToString();
  }
  // Status words travel asynchronously: waits for the PLC to hold the text.
  bool PlcWordIs(int plc, unsigned communication, unsigned k, const std::string& text) {
    return WaitUntil([&] { return PlcWord(plc, communication, k) == text; }, 3000);
  }
};

TEST_F(CsServiceTest, SlotsFollowTheCommunicationIndexAndInternalWordsNeverReachOne) {
  LoadCommunications({"", "", ""});
  auto* c0 = MakeTag<unsigned short>(0, "c0");
  auto* c2 = MakeTag<unsigned short>(2, "c2");
  auto* internal = MakeInternal<unsigned short>();
  // Passed to Setup between c0 and c2, this word would show up in slot 1 if words were placed by
  // their position in the list.
  internal->SetCommunicationIndex(Value::NoCommunication);
  Tag::CS::ServiceKDX service;
  service.Setup({c0, internal, c2}, {}, {}, {});
  ASSERT_EQ(service.GetSlotCount(), 3u);
  EXPECT_EQ(service.GetSlot(0).GetControl().GetWordCount(), 1u);
  EXPECT_EQ(service.GetSlot(1).GetControl().GetWordCount(), 0u);
  // Communication 1 has no control word, yet its slot stays, so c2 is found at index 2 and not
  // moved up to 1.
  EXPECT_EQ(&service.GetSlot(2).GetControl().GetWord(0), c2);
  EXPECT_EQ(service.GetSlot(0).GetControl().GetPeriod(), 10);
  // Slots 0 to 2 exist, so 3 is the first index past the end. The accessors throw for it, while
  // the date/time calls report false.
  EXPECT_THROW(service.GetSlot(3), Tag::CS::InvalidSlotIndex);
  EXPECT_THROW(service.GetStatus(3), Tag::CS::InvalidSlotIndex);
  EXPECT_FALSE(service.ReadDateTime(3));
  EXPECT_FALSE(service.WriteDateTime(3));
  // No date/time words: the null holder succeeds without doing anything.
  EXPECT_TRUE(service.WriteDateTime(0));
  EXPECT_TRUE(service.ReadDateTime(0));
}

TEST_F(CsServiceTest, StatusBitsReachEveryPlcAndSkipASlotWithoutTheWord) {
  LoadCommunications({"", ""});
  auto words0 = StatusWords(0, 7);
  // Communication 1 gets words 0 and 1 only; the operations on words 2 and 6 must pass over it and
  // still reach communication 0.
  auto words1 = StatusWords(1, 2);
  std::vector<Value*> status(words0);
  status.insert(status.end(), words1.begin(), words1.end());
  Tag::CS::ServiceKDX service;
  service.Setup({}, status, {}, Proxies(2));
  // The runtime-present bit of word 0 is set at creation.
  EXPECT_EQ(words0[0]->GetUInt16(), 1);
  EXPECT_EQ(words1[0]->GetUInt16(), 1);

  struct Case {
    std::function<void(Tag::CS::ServiceAbs&, bool)> operation;
    unsigned word;
    unsigned mask;
  };
  // Each mask is 1 shifted left by the bit number in the call: bit 4 gives 0x0010, and
  // UpdateStatus(3) gives 0x0008 in word 6.
  const std::vector<Case> cases = {
      {[](Tag::CS::ServiceAbs& s, bool on) { s.SetStatusWord0Bit1(on); }, 0, 0x0002},
      {[](Tag::CS::ServiceAbs& s, bool on) { s.SetStatusWord0Bit2(on); }, 0, 0x0004},
      {[](Tag::CS::ServiceAbs& s, bool on) { s.SetStatusWord0Bit4(on); }, 0, 0x0010},
      {[](Tag::CS::ServiceAbs& s, bool on) { s.SetStatusWord2Bit1(on); }, 2, 0x0002},
      {[](Tag::CS::ServiceAbs& s, bool on) { s.SetStatusWord2Bit2(on); }, 2, 0x0004},
      {[](Tag::CS::ServiceAbs& s, bool on) { s.SetStatusWord2Bit4(on); }, 2, 0x0010},
      {[](Tag::CS::ServiceAbs& s, bool on) { s.SetStatusWord2Bit5(on); }, 2, 0x0020},
      {[](Tag::CS::ServiceAbs& s, bool on) { s.UpdateStatus(3, on); }, 6, 0x0008},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    // Word 0 already holds 1, so the expected values build on what is there: setting bit 1 gives 3
    // and clearing it gives 1 again. A call that overwrote the other bits would fail here.
    const unsigned before = words0[c.word]->GetUInt16();
    c.operation(service, true);
    EXPECT_EQ(words0[c.word]->GetUInt16(), before | c.mask);
    EXPECT_TRUE(PlcWordIs(0, 0, c.word, std::to_string(before | c.mask)));
    // The guard also protects the test: words1 has two elements, so indexing it with 2 or 6 would
    // run past its end.
    if (c.word < 2) {
      EXPECT_TRUE(PlcWordIs(1, 1, c.word, std::to_string(words1[c.word]->GetUInt16())));
      EXPECT_TRUE(words1[c.word]->GetUInt16() & c.mask);
    }
    c.operation(service, false);
    EXPECT_EQ(words0[c.word]->GetUInt16(), before & ~c.mask);
    EXPECT_TRUE(PlcWordIs(0, 0, c.word, std::to_string(before & ~c.mask)));
  }
  // The last case left word 6 at 0, so a remaining 0 shows that bit number 8 was refused.
  service.UpdateStatus(8, true);
  EXPECT_EQ(words0[6]->GetUInt16(), 0);
  // Unlike the bit calls, this one replaces the whole word, in both communications.
  service.SetStatusWord1(42);
  EXPECT_TRUE(PlcWordIs(0, 0, 1, "42"));
  EXPECT_TRUE(PlcWordIs(1, 1, 1, "42"));
}

TEST_F(CsServiceTest, ConcurrentBitChangesOfOneWordAreNeverLost) {
  LoadCommunications({""});
  auto words = StatusWords(0, 3);
  Tag::CS::ServiceKDX service;
  service.Setup({}, words, {}, Proxies(1));
  // Both threads change different bits of word 2. If reading, changing and storing the word were
  // not one step, one thread could put back an old state of the other's bit.
  std::thread a([&] {
    for (int i = 0; i < 200; ++i) service.SetStatusWord2Bit1(i % 2 == 0);
  });
  std::thread b([&] {
    for (int i = 0; i < 200; ++i) service.SetStatusWord2Bit4(i % 2 == 0);
  });
  a.join();
  b.join();
  // The last pass has i = 199, which is odd, so both loops end with false. A lost change would
  // leave 0x0002 or 0x0010 beside the new bit.
  service.SetStatusWord2Bit5(true);
  // Each thread ended with its bit cleared; only the last bit is left.
  EXPECT_EQ(words[2]->GetUInt16(), 0x0020);
  EXPECT_TRUE(PlcWordIs(0, 0, 2, "32"));
}

TEST_F(CsServiceTest, AFailedStatusWriteIsReportedAndWrittenAgain) {
  LoadCommunications({""});
  auto words = StatusWords(0, 3);
  Tag::CS::ServiceKDX service;
  service.Setup({}, words, {}, Proxies(1));
  // The connection has to be down before the bit is set, otherwise the write could succeed and no
  // failure would ever be seen.
  Plc()->SetConnectionLost(true);
  service.SetStatusWord2Bit2(true);
  // The setter does not return the failure; it becomes visible later, hence the polling.
  ASSERT_TRUE(WaitUntil([&] { return service.GetStatus(0).HasFailedWrite(); }, 3000));
  Plc()->SetConnectionLost(false);
  // The next pass sends every word again.
  EXPECT_TRUE(service.GetStatus(0).RewriteIfFailed());
  EXPECT_TRUE(PlcWordIs(0, 0, 2, "4"));
  EXPECT_TRUE(PlcWordIs(0, 0, 0, "1"));
  // Once the repeat has arrived the failure is forgotten, so a further call finds nothing to send
  // and returns false.
  EXPECT_FALSE(service.GetStatus(0).HasFailedWrite());
  EXPECT_FALSE(service.GetStatus(0).RewriteIfFailed());
}

// The screen manager sets status word 1 at the end of every screen change,
// on the GUI thread, which draws the new screen next.
TEST_F(CsServiceTest, TheScreenWordGoesToThePlcWithoutHoldingUpItsCaller) {
  // The key names the tag "slow" created below, so reading that tag is what occupies the
  // communication.
  LoadCommunications({"BlockRead.slow=600\nSyncTimeout=5000\n"});
  auto words = StatusWords(0, 2);
  auto* slow = MakeTag<unsigned short>(0, "slow");
  Tag::CS::ServiceKDX service;
  service.Setup({}, words, {}, Proxies(1));
  // The communication is busy with a read that takes a while.
  std::atomic<bool> read{false};
  // The callback writes to a local of this test; the wait for word 1 further down keeps that local
  // alive until the read has ended.
  ASSERT_TRUE(Proxies(1)[0].PriorityReadAsync({slow->GetData()}, [&](bool) { read = true; }));
  service.SetStatusWord1(42);
  // The read is still running after the setter has returned, which proves that the setter did not
  // wait for the communication. The tag already holds 42 at this point.
  EXPECT_FALSE(read.load());
  EXPECT_EQ(42, words[1]->GetUInt16());
  // It travels once the communication is free, with every word.
  EXPECT_TRUE(PlcWordIs(0, 0, 1, "42"));
  EXPECT_TRUE(PlcWordIs(0, 0, 0, "1"));
  EXPECT_TRUE(read.load());
  EXPECT_FALSE(service.GetStatus(0).HasFailedWrite());
}

TEST_F(CsServiceTest, TheWebProcessChangesNoStatusWordButKeepsItsSlots) {
  LoadCommunications({""});
  auto words = StatusWords(0, 7);
  Tag::CS::ServiceKVB service;
  service.Setup({}, words, {}, Proxies(1));
  service.SetStatusWord2Bit5(true);
  service.UpdateStatus(0, true);
  service.SetStatusWord1(5);
  EXPECT_EQ(words[2]->GetUInt16(), 0);
  EXPECT_EQ(words[6]->GetUInt16(), 0);
  // The setters have no effect, but Setup still sorted the words into slots: the status hands out
  // the very tag that was passed in.
  EXPECT_EQ(&service.GetStatus(0).GetWord(1), words[1]);
  // False even for an existing slot without date/time words, where ServiceKDX reports true.
  EXPECT_FALSE(service.WriteDateTime(0));
}

}  // namespace
