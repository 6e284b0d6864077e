#include "AlarmTestSupport.h"

#include "alarm/Exception.h"
#include "alarm/FlashHistory.h"
#include "alarm/KdxFlash.h"
#include "alarm/MemoryGuids.h"

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

typedef ::Alarm::Alarm Entry;

namespace {

struct NoDelete {
  void operator()(ValueStoreAbs*) const {}
};

class FlashHistoryTest : public ::testing::Test {
 protected:
  FlashHistoryTest() : tags(4) {
    for (int k = 0; k < 4; ++k) tags.Configure(k, false, true, true);
  }

  boost::shared_ptr<Alarm::FlashHistory> Make(boost::shared_ptr<Alarm::KdxFlash>* store = nullptr) {
    auto flash = boost::make_shared<Alarm::KdxFlash>();
    if (store) *store = flash;
    auto history = boost::make_shared<Alarm::FlashHistory>(flash, boost::shared_ptr<ValueStoreAbs>(&tags, NoDelete()),
                                                           AlarmTest::TagStore::Base);
    history->SetAlarmCount(4);
    return history;
  }

  bool Append(Alarm::FlashHistory& history, const Entry& entry) {
    std::int32_t index = 0;
    Alarm::AlarmContainer merged;
    return history.Save(entry, Alarm::AlarmContainer(), std::vector<std::int32_t>(4, -1), index, merged);
  }

  // Loads a new history in a child process, runs `work` on it (an exit code
  // other than 0 ends the child with it) and kills the child (SIGKILL)
  // right after; `what` names the case in a failure.
  void WorkThenKill(const std::function<int(Alarm::FlashHistory&)>& work, const std::string& what) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto history = Make();
      Alarm::AlarmContainer loaded;
      if (!history->Load(loaded)) ::_exit(2);
      if (const int code = work(*history)) ::_exit(code);
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << what << "child exit " << WEXITSTATUS(status);
  }

  AlarmTest::DeviceDir dir;
  AlarmTest::TagStore tags;
};

// Runs appends in a child process that dies (SIGKILL) right after the data
// write of the given journal change, before its count or length moves.
void AppendUntilPowerLoss(const std::function<void()>& setup, const std::function<void()>& appends, int killAt) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setup();
    int seen = 0;
    Alarm::KdxFlash::SetJournalHook([&seen, killAt](Alarm::KdxFlash::JournalStep step) {
      if (step == Alarm::KdxFlash::JournalDataWritten && ++seen == killAt) ::raise(SIGKILL);
    });
    appends();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace

TEST_F(FlashHistoryTest, PowerLossKeepsExactlyTheCountedEntries) {
  const int killAt = 6;
  boost::shared_ptr<Alarm::FlashHistory> child;
  AppendUntilPowerLoss(
      [&] {
        child = Make();
        Alarm::AlarmContainer loaded;
        ASSERT_TRUE(child->Load(loaded));
      },
      [&] {
        for (std::uint32_t i = 0; i < 20; ++i)
          Append(*child, Entry(&tags.Alarm(i % 4), 1000 + i, i % 2 ? Entry::KindWent : Entry::KindCame));
      },
      killAt);

  auto history = Make();
  Alarm::AlarmContainer loaded;
  ASSERT_TRUE(history->Load(loaded));
  ASSERT_EQ(loaded.size(), static_cast<std::size_t>(killAt - 1));
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_EQ(loaded[i].GetTime(), 1000 + i);
    EXPECT_EQ(loaded[i].GetStoreId(), static_cast<std::int32_t>(i));
  }
  // Every stored slot is empty or a valid entry; appending goes on behind.
  for (std::uint32_t i = 0; i < 64; ++i) {
    Alarm::FlashHistory::Entry slot;
    ASSERT_TRUE(history->ReadEntry(i, slot));
    EXPECT_TRUE(slot.IsEmpty() || Alarm::FlashHistory::IsValidEntry(slot)) << i;
  }
  EXPECT_EQ(history->GetNextIndex(), static_cast<std::uint32_t>(killAt - 1));
  EXPECT_TRUE(Append(*history, Entry(&tags.Alarm(0), 5000, Entry::KindCame)));
  Alarm::AlarmContainer again;
  ASSERT_TRUE(Make()->Load(again));
  EXPECT_EQ(again.size(), static_cast<std::size_t>(killAt));
}

TEST_F(FlashHistoryTest, JournalRecordCutBeforeItsCountIsNotReplayed) {
  const HWAPI_Guid guid = Alarm::ParseGuid(Alarm::HistoryAreaGuids[4]);
  const std::uint8_t first[4] = {1, 2, 3, 4};
  const std::uint8_t second[4] = {9, 9, 9, 9};
  auto open = [&guid](Alarm::KdxFlash& flash) {
    flash.SetBlockCount(1);
    if (flash.Open(guid, 2, 0) != HWAPI_Success) {
      ASSERT_EQ(flash.Create(guid, 2, 4096, u"test", 0), HWAPI_Success);
    }
  };
  AppendUntilPowerLoss([] {},
                       [&] {
                         Alarm::KdxFlash flash;
                         open(flash);
                         ASSERT_EQ(flash.Write(0, 100, first, 4), HWAPI_Success);    // counted record
                         ASSERT_EQ(flash.Write(0, 1000, second, 4), HWAPI_Success);  // cut off
                       },
                       2);
  Alarm::KdxFlash flash;
  open(flash);
  EXPECT_EQ(flash.GetJournalRecordCount(), 1);
  std::uint8_t back[4] = {0};
  ASSERT_EQ(flash.Read(0, 100, back, 4), HWAPI_Success);
  EXPECT_EQ(std::vector<std::uint8_t>(back, back + 4), std::vector<std::uint8_t>(first, first + 4));
  ASSERT_EQ(flash.Read(0, 1000, back, 4), HWAPI_Success);
  EXPECT_EQ(back[0], 0xFF);
  EXPECT_EQ(flash.GetJournalRecordCount(), 0);
}

// A journal whose count claims more records than its areas hold is refused
// with code 1 and never replayed, also not by the store's last flush.
TEST_F(FlashHistoryTest, JournalWithAnOverrunningCountIsRefusedAndNotReplayed) {
  const std::vector<std::vector<std::uint8_t>> images = {
      {0xFF, 0xFF, 0xFF},                                                  // count 0xFFFF over erased bytes
      {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x09, 0x00, 0x00},  // one record, length past the end
  };
  const HWAPI_Guid block = Alarm::ParseGuid(Alarm::HistoryAreaGuids[4]);
  for (const auto& image : images) {
    for (std::uint32_t a = 0; a < Alarm::KdxFlash::JournalAreaCount; ++a) {
      HwapiMemoryArea* area = nullptr;
      const HWAPI_Guid guid = Alarm::ParseGuid(Alarm::JournalAreaGuids[a]);
      if (HWAPI_MemoryOpen(&guid, 2, &area) != HWAPI_Success) {
        ASSERT_EQ(HWAPI_MemoryCreate(&guid, 2, Alarm::KdxFlash::JournalAreaSize, u"KDX_History_Buffer", &area),
                  HWAPI_Success);
      }
      std::vector<std::uint8_t> bytes(Alarm::KdxFlash::JournalAreaSize, 0xFF);
      if (a == 0) std::copy(image.begin(), image.end(), bytes.begin());
      ASSERT_EQ(HWAPI_MemoryWrite(area, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size())), HWAPI_Success);
      HWAPI_MemoryClose(&area);
    }
    Alarm::KdxFlash flash;
    flash.SetBlockCount(1);
    EXPECT_EQ(flash.Create(block, 2, 4096, u"test", 0), HWAPI_Failure);
    EXPECT_EQ(flash.GetJournalRecordCount(), 0);
    EXPECT_EQ(flash.GetJournalSize(), 2u);
    EXPECT_EQ(flash.Flush(), HWAPI_Success);
  }
}

// A journal record that reaches past its block (found by fuzzing: every
// read of the history failed, and with it each start) is skipped; the
// records before and after it are replayed.
TEST_F(FlashHistoryTest, JournalRecordBeyondItsBlockIsSkipped) {
  auto record = [](std::uint32_t offset, std::uint32_t length, std::uint8_t fill) {
    std::vector<std::uint8_t> bytes = {0,
                                       std::uint8_t(offset),
                                       std::uint8_t(offset >> 8),
                                       std::uint8_t(offset >> 16),
                                       std::uint8_t(offset >> 24),
                                       std::uint8_t(length),
                                       std::uint8_t(length >> 8),
                                       std::uint8_t(length >> 16),
                                       std::uint8_t(length >> 24)};
    bytes.insert(bytes.end(), length, fill);
    return bytes;
  };
  std::vector<std::uint8_t> journal = {3, 0};
  for (const auto& r : {record(100, 4, 0x11), record(4094, 4, 0x22), record(200, 4, 0x33)})
    journal.insert(journal.end(), r.begin(), r.end());
  for (std::uint32_t a = 0; a < Alarm::KdxFlash::JournalAreaCount; ++a) {
    HwapiMemoryArea* area = nullptr;
    const HWAPI_Guid guid = Alarm::ParseGuid(Alarm::JournalAreaGuids[a]);
    ASSERT_EQ(HWAPI_MemoryCreate(&guid, 2, Alarm::KdxFlash::JournalAreaSize, u"KDX_History_Buffer", &area),
              HWAPI_Success);
    std::vector<std::uint8_t> bytes(Alarm::KdxFlash::JournalAreaSize, 0xFF);
    if (a == 0) std::copy(journal.begin(), journal.end(), bytes.begin());
    ASSERT_EQ(HWAPI_MemoryWrite(area, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size())), HWAPI_Success);
    HWAPI_MemoryClose(&area);
  }
  Alarm::KdxFlash flash;
  flash.SetBlockCount(1);
  const HWAPI_Guid block = Alarm::ParseGuid(Alarm::HistoryAreaGuids[4]);
  ASSERT_EQ(flash.Create(block, 2, 4096, u"test", 0), HWAPI_Success);
  std::uint8_t back[4] = {0};
  ASSERT_EQ(flash.Read(0, 100, back, 4), HWAPI_Success);
  EXPECT_EQ(back[0], 0x11);
  ASSERT_EQ(flash.Read(0, 200, back, 4), HWAPI_Success);
  EXPECT_EQ(back[3], 0x33);
  ASSERT_EQ(flash.Read(0, 4092, back, 4), HWAPI_Success);
  EXPECT_EQ(back[3], 0xFF);
  EXPECT_EQ(flash.GetJournalRecordCount(), 0);
}

TEST_F(FlashHistoryTest, JournalMergesOverlappingWritesAndBypassesLargeOnes) {
  const HWAPI_Guid guid = Alarm::ParseGuid(Alarm::HistoryAreaGuids[4]);
  Alarm::KdxFlash flash;
  flash.SetBlockCount(1);
  ASSERT_EQ(flash.Create(guid, 2, 8192, u"test", 0), HWAPI_Success);
  const std::vector<std::uint8_t> ten(10, 1);
  ASSERT_EQ(flash.Write(0, 0, ten.data(), 10), HWAPI_Success);
  const std::size_t size = flash.GetJournalSize();
  const std::uint8_t inside[3] = {7, 7, 7};
  ASSERT_EQ(flash.Write(0, 2, inside, 3), HWAPI_Success);
  EXPECT_EQ(flash.GetJournalRecordCount(), 1);
  EXPECT_EQ(flash.GetJournalSize(), size);

  const std::vector<std::uint8_t> large(2492, 5);
  ASSERT_EQ(flash.Write(0, 100, large.data(), static_cast<std::uint32_t>(large.size())), HWAPI_Success);
  EXPECT_EQ(flash.GetJournalRecordCount(), 0);
  std::uint8_t back[5];
  ASSERT_EQ(flash.Read(0, 0, back, 5), HWAPI_Success);
  EXPECT_EQ(back[2], 7);
  EXPECT_EQ(back[4], 7);
  EXPECT_EQ(flash.Write(0, 8190, inside, 3), HWAPI_InvalidArgument);
  EXPECT_EQ(flash.Read(7, 0, back, 1), HWAPI_InvalidArgument);
}

// A write of no bytes changes nothing: not on a store that holds no block,
// and not where the history's next append would go, after a read moved
// the journal on (the record it counts stays as long as its bytes).
TEST_F(FlashHistoryTest, EmptyWritesChangeNothing) {
  std::uint8_t none = 0;
  {
    Alarm::KdxFlash fresh;
    EXPECT_EQ(fresh.Write(0, 0, &none, 0), HWAPI_InvalidArgument);
  }
  boost::shared_ptr<Alarm::KdxFlash> store;
  auto history = Make(&store);
  Alarm::AlarmContainer loaded;
  ASSERT_TRUE(history->Load(loaded));
  for (std::uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(Append(*history, Entry(&tags.Alarm(i), 1000 + i, Entry::KindCame)));
  Alarm::FlashHistory::Entry slot;
  ASSERT_TRUE(history->ReadEntry(0, slot));
  const std::size_t journal = store->GetJournalSize();
  ASSERT_EQ(store->Write(0, 3 * Alarm::FlashHistory::EntrySize, &none, 0), HWAPI_Success);
  EXPECT_EQ(store->GetJournalSize(), journal);
  ASSERT_TRUE(Append(*history, Entry(&tags.Alarm(3), 1003, Entry::KindCame)));
  store.reset();
  history.reset();
  Alarm::AlarmContainer again;
  ASSERT_TRUE(Make()->Load(again));
  ASSERT_EQ(again.size(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(again[i].GetTime(), 1000 + i);
}

TEST_F(FlashHistoryTest, ValueEntriesAndMissingDefinitions) {
  NumericValue<int> watched(-5);
  tags.Watch(1, &watched);
  {
    auto history = Make();
    Alarm::AlarmContainer loaded;
    ASSERT_TRUE(history->Load(loaded));
    Entry withValue(&tags.Alarm(1), 10, Entry::KindCame);
    withValue.TakeValue();
    ASSERT_TRUE(Append(*history, withValue));
    ASSERT_TRUE(Append(*history, Entry(&tags.Alarm(2), 11, Entry::KindCame)));
    ASSERT_TRUE(Append(*history, Entry(&tags.Alarm(3), 12, Entry::KindCame)));
  }
  tags.Remove(2);
  Alarm::AlarmContainer loaded;
  ASSERT_TRUE(Make()->Load(loaded));
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_TRUE(loaded[0].HasValue());
  EXPECT_EQ(static_cast<std::int32_t>(loaded[0].GetValue()), -5);
  EXPECT_EQ(loaded[1].GetNumber(), 3);
  EXPECT_EQ(loaded[1].GetStoreId(), 3);
}

TEST_F(FlashHistoryTest, DeleteKeepsNewestOfActiveAlarms) {
  auto history = Make();
  Alarm::AlarmContainer loaded;
  ASSERT_TRUE(history->Load(loaded));
  for (std::uint32_t i = 0; i < 6; ++i)
    ASSERT_TRUE(Append(*history, Entry(&tags.Alarm(i % 2), 100 + i, Entry::KindCame)));
  std::vector<std::int32_t> open(4, -1);
  open[1] = 5;
  history->DeleteEntries(open, std::vector<std::uint8_t>());
  Alarm::AlarmContainer after;
  ASSERT_TRUE(Make()->Load(after));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].GetTime(), 105u);
}

TEST_F(FlashHistoryTest, RingWrapHandsBackActiveAlarms) {
  boost::shared_ptr<Alarm::KdxFlash> store;
  auto history = Make(&store);
  Alarm::AlarmContainer records;
  ASSERT_TRUE(history->Load(records));
  const std::uint32_t perSegment = history->GetCapacity() / history->GetSegmentCount();
  std::vector<std::int32_t> open(4, -1);
  // Alarm 0 comes once at the very start and stays active.
  Entry first(&tags.Alarm(0), 1, Entry::KindCame);
  std::int32_t index = 0;
  Alarm::AlarmContainer merged;
  ASSERT_TRUE(history->Save(first, records, open, index, merged));
  first.SetStoreId(index);
  records.push_back(first);
  open[0] = 0;
  for (std::uint32_t i = 1; i < history->GetCapacity(); ++i) {
    Entry e(&tags.Alarm(1 + i % 3), 1 + i, (i % 2) ? Entry::KindCame : Entry::KindAckActive);
    ASSERT_TRUE(history->Save(e, records, open, index, merged));
    ASSERT_TRUE(merged.empty()) << i;
  }
  Entry wrap(&tags.Alarm(1), 10 * perSegment * 4, Entry::KindCame);
  ASSERT_TRUE(history->Save(wrap, records, open, index, merged));
  EXPECT_EQ(index, 0);
  ASSERT_FALSE(merged.empty());
  EXPECT_EQ(merged.size(), 3u * perSegment + 1);  // the three other segments plus alarm 0
  EXPECT_EQ(merged.front().GetNumber(), 0);
  EXPECT_EQ(merged.front().GetStoreId(), -1);
}

TEST_F(FlashHistoryTest, EntriesAppendedWhileWritesAreHeldReachTheJournalTogether) {
  auto history = Make();
  Alarm::AlarmContainer loaded;
  ASSERT_TRUE(history->Load(loaded));
  const std::uint32_t perSegment = history->GetCapacity() / history->GetSegmentCount();
  int dataWrites = 0;
  Alarm::KdxFlash::SetJournalHook([&dataWrites](Alarm::KdxFlash::JournalStep step) {
    if (step == Alarm::KdxFlash::JournalDataWritten) ++dataWrites;
  });
  history->HoldWrites();
  for (std::uint32_t i = 0; i < 10; ++i)
    ASSERT_TRUE(Append(*history, Entry(&tags.Alarm(i % 4), 1000 + i, Entry::KindCame)));
  EXPECT_EQ(dataWrites, 0) << "nothing is written while held";
  EXPECT_EQ(history->GetNextIndex(), 10u);
  // A read sees the held entries: they are written first, as one journal
  // extension (the read's replay then starts the store's new append
  // record, the second write).
  Alarm::FlashHistory::Entry slot;
  ASSERT_TRUE(history->ReadEntry(4, slot));
  EXPECT_EQ(slot.time, 1004u);
  EXPECT_EQ(dataWrites, 2);
  // Held entries that run into the next segment are all kept too.
  for (std::uint32_t i = 10; i < perSegment + 20; ++i)
    ASSERT_TRUE(Append(*history, Entry(&tags.Alarm(i % 4), 1000 + i, Entry::KindCame)));
  ASSERT_TRUE(history->ReleaseWrites());
  // A few writes per chunk of the block (the entries, then the store's
  // new append record), not one per entry.
  EXPECT_LT(dataWrites, static_cast<int>(perSegment / 16));
  Alarm::KdxFlash::SetJournalHook(Alarm::KdxFlash::JournalHook());
  history.reset();

  Alarm::AlarmContainer again;
  ASSERT_TRUE(Make()->Load(again));
  ASSERT_EQ(again.size(), perSegment + 20);
  for (std::size_t i = 0; i < again.size(); ++i) {
    ASSERT_EQ(again[i].GetTime(), 1000 + i);
    ASSERT_EQ(again[i].GetStoreId(), static_cast<std::int32_t>(i));
  }
}

// The journal's appends are copied into its areas' mappings; once an area
// is opened again in a newer file (here each journal area's file replaced
// by a copy of itself, then opened), the appends go to the newer file: a
// kill right after them keeps every entry.
TEST_F(FlashHistoryTest, AppendsAfterTheJournalWasOpenedAgainInANewerFileSurviveAKill) {
  ASSERT_NO_FATAL_FAILURE(WorkThenKill(
      [this](Alarm::FlashHistory& history) {
        for (std::uint32_t i = 0; i < 5; ++i)
          if (!Append(history, Entry(&tags.Alarm(i % 4), 1000 + i, Entry::KindCame))) return 3;
        const boost::filesystem::path nvram = boost::filesystem::path(dir.Path()) / "nvram";
        for (boost::filesystem::directory_iterator it(nvram), end; it != end; ++it) {
          if (boost::filesystem::file_size(it->path()) != Alarm::KdxFlash::JournalAreaSize) continue;
          const boost::filesystem::path copy = it->path().string() + ".copy";
          boost::filesystem::copy_file(it->path(), copy);
          boost::filesystem::rename(copy, it->path());
        }
        std::vector<HwapiMemoryArea*> opened;
        for (const char* guid : Alarm::JournalAreaGuids) {
          const HWAPI_Guid parsed = Alarm::ParseGuid(guid);
          HwapiMemoryArea* area = nullptr;
          if (HWAPI_MemoryOpen(&parsed, 2, &area) != HWAPI_Success) return 4;
          opened.push_back(area);
        }
        for (std::uint32_t i = 5; i < 10; ++i)
          if (!Append(history, Entry(&tags.Alarm(i % 4), 1000 + i, Entry::KindCame))) return 5;
        return 0;
      },
      ""));

  Alarm::AlarmContainer loaded;
  ASSERT_TRUE(Make()->Load(loaded));
  ASSERT_EQ(loaded.size(), 10u);
  for (std::size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i].GetTime(), 1000 + i);
}

// Appends one after another (the common case, made without any of the
// journal's steps being watched) survive a kill: across the journal's
// areas, past the write-backs of whole chunks, into the next segment.
TEST_F(FlashHistoryTest, AppendsInARowSurviveAKillWhereverItComes) {
  for (const std::uint32_t count : {1u, 61u, 62u, 63u, 255u, 256u, 257u, 700u, 8193u}) {
    AlarmTest::DeviceDir device;
    ASSERT_NO_FATAL_FAILURE(WorkThenKill(
        [this, count](Alarm::FlashHistory& history) {
          for (std::uint32_t i = 0; i < count; ++i)
            if (!Append(history, Entry(&tags.Alarm(i % 4), 1000 + i, i % 2 ? Entry::KindWent : Entry::KindCame)))
              return 3;
          return 0;
        },
        std::to_string(count) + ": "));

    auto history = Make();
    Alarm::AlarmContainer loaded;
    ASSERT_TRUE(history->Load(loaded)) << count;
    ASSERT_EQ(loaded.size(), count);
    for (std::uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(loaded[i].GetTime(), 1000 + i) << count;
      EXPECT_EQ(loaded[i].GetNumber(), i % 4) << count;
      EXPECT_EQ(loaded[i].IsActive(), i % 2 == 0) << count;
    }
    EXPECT_EQ(history->GetNextIndex(), count);
  }
}

// Entries held and written together survive a power loss together: a cut
// before the journal counts their write leaves the history as it was
// before them (every slot empty or valid), and a write never spans a
// chunk of the block, so the chunks already written back stay.
TEST_F(FlashHistoryTest, PowerLossKeepsHeldEntriesWholeOrNotAtAll) {
  struct Case {
    int killAt;               // journal data write after the hold began
    std::uint32_t survivors;  // entries loaded at the next start
  };
  // Three entries stand before the hold; the 300 held ones fill the first
  // chunk (2048 bytes, 256 entries) and run 47 into the next one.
  const Case cases[] = {{1, 3}, {3, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killAt);
    AlarmTest::DeviceDir device;
    boost::shared_ptr<Alarm::FlashHistory> child;
    AppendUntilPowerLoss(
        [&] {
          child = Make();
          Alarm::AlarmContainer loaded;
          ASSERT_TRUE(child->Load(loaded));
          for (std::uint32_t i = 0; i < 3; ++i) Append(*child, Entry(&tags.Alarm(i % 4), 1000 + i, Entry::KindCame));
        },
        [&] {
          child->HoldWrites();
          for (std::uint32_t i = 3; i < 303; ++i) Append(*child, Entry(&tags.Alarm(i % 4), 1000 + i, Entry::KindCame));
          child->ReleaseWrites();
        },
        c.killAt);

    auto history = Make();
    Alarm::AlarmContainer loaded;
    ASSERT_TRUE(history->Load(loaded));
    ASSERT_EQ(loaded.size(), c.survivors);
    for (std::size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i].GetTime(), 1000 + i);
    for (std::uint32_t i = 0; i < 320; ++i) {
      Alarm::FlashHistory::Entry slot;
      ASSERT_TRUE(history->ReadEntry(i, slot));
      EXPECT_TRUE(slot.IsEmpty() || Alarm::FlashHistory::IsValidEntry(slot)) << i;
    }
    EXPECT_EQ(history->GetNextIndex(), c.survivors);
  }
}
