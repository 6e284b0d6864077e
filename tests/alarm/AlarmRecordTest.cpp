/*
 * Pins down the rules of a single alarm record: validity, state bits, coverage by another event,
 * visibility in views and the round trip through entry records. Entries come from a bare number,
 * from a tag definition in a TagStore or from MakeSystemEntry. An entry points to its definition,
 * so the store must outlive the entries that use it.
 */
#include "AlarmTestSupport.h"

#include "alarm/AlarmContainer.h"

#include <gtest/gtest.h>

#include <stdexcept>

typedef ::Alarm::Alarm Entry;

TEST(AlarmRecord, DefaultAndSystemEntriesValidity) {
  EXPECT_FALSE(Entry().IsValid());
  EXPECT_EQ(Entry().GetStoreId(), -1);
  // The number 0xFFFF makes a system entry invalid, while number 4 below gives a valid one.
  EXPECT_FALSE(Entry::MakeSystemEntry(0, 0xFFFF, 100).IsValid());
  const Entry error = Entry::MakeSystemEntry(0, 4, 100);
  EXPECT_TRUE(error.IsValid());
  EXPECT_TRUE(error.IsSystemEntry());
  EXPECT_EQ(error.GetState(), 2);
  EXPECT_EQ(error.GetSeverity(), 0);
  // The first argument becomes the severity; 0 to 2 are accepted and 3 throws.
  EXPECT_EQ(Entry::MakeSystemEntry(1, 4, 1).GetSeverity(), 1);
  EXPECT_EQ(Entry::MakeSystemEntry(2, 4, 1).GetSeverity(), 2);
  EXPECT_THROW(Entry::MakeSystemEntry(3, 4, 1), std::logic_error);
}

TEST(AlarmRecord, StoreIdNeedsKeptFlag) {
  Entry entry(7, 100, 0, Entry::StateActive);
  entry.SetStoreId(12);
  // The id reads as -1 until the kept flag is set; the 12 stored before then appears without being
  // set again.
  EXPECT_EQ(entry.GetStoreId(), -1);
  entry.SetKeptInHistory();
  EXPECT_EQ(entry.GetStoreId(), 12);
}

TEST(AlarmRecord, KindsFlagsAndStateCodes) {
  AlarmTest::TagStore tags(2);
  tags.Configure(0, true, true, true, true, 1);
  BitValue* def = &tags.Alarm(0);
  // An acknowledgement carries its own bit plus the bit of the alarm's condition: 0x05 is 0x04
  // with went (0x01), 0x0A is 0x08 with came (0x02). Both read as 'X'; kind 0 sets no bit and
  // reads as '?'.
  struct Case {
    std::uint32_t kind;
    std::uint8_t state;
    char code;
  } cases[] = {{Entry::KindWent, 0x01, '0'},
               {Entry::KindCame, 0x02, '1'},
               {Entry::KindAckInactive, 0x05, 'X'},
               {Entry::KindAckActive, 0x0A, 'X'},
               {0, 0x00, '?'}};
  for (const Case& c : cases) {
    const Entry entry(def, 100, c.kind);
    EXPECT_EQ(entry.GetState(), c.state) << c.kind;
    EXPECT_EQ(entry.GetStateCode(), c.code) << c.kind;
    // The flags are the same for every kind, as they follow the definition's options and not the
    // event.
    EXPECT_EQ(entry.GetFlags(), 0x27);
    EXPECT_EQ(entry.GetSeverity(), 1);
    // TagStore gives alarm k the text id 100 + k and the second word 10 + k, here with k = 0.
    EXPECT_EQ(entry.GetTextId(), 100u);
    EXPECT_EQ(entry.GetDisplayNumber(), 10u);
  }
  Entry entry(def, 1, Entry::KindCame);
  entry.SetDisplayClass(3);
  EXPECT_EQ(entry.GetDisplayClass(), 3);
  entry.SetDisplayClass(5);
  // Class 5 is not taken over: the entry reads back 1, neither 5 nor the earlier 3.
  EXPECT_EQ(entry.GetDisplayClass(), 1);
}

TEST(AlarmRecord, StorableCoveredAndLinked) {
  AlarmTest::TagStore tags(1);
  tags.Configure(0, false, true, true);
  BitValue* def = &tags.Alarm(0);
  const Entry came(def, 1, Entry::KindCame);
  Entry went(def, 2, Entry::KindWent);
  // This alarm needs an acknowledgement, and its went event is not storable until it is linked to
  // the event before it.
  EXPECT_FALSE(went.IsStorable());
  EXPECT_FALSE(came.IsCoveredBy(went));
  EXPECT_TRUE(came.IsCoveredBy(came));

  const Entry ackOn(def, 2, Entry::KindAckActive);
  went.LinkToPrevious(ackOn);
  EXPECT_TRUE(went.IsStorable());
  // 0x01 is the event's own went bit and 0x08 comes from ackOn; 0x20 is in neither kind's own
  // state and is added by the link.
  EXPECT_EQ(went.GetState(), 0x01 | 0x20 | 0x08);
  // The went event inherited the acknowledgement: acknowledging again is covered.
  const Entry ackOff(def, 3, Entry::KindAckInactive);
  EXPECT_TRUE(ackOff.IsCoveredBy(went));
}

TEST(AlarmRecord, ShownInViews) {
  AlarmTest::TagStore tags(1);
  tags.Configure(0, false, true, false);
  BitValue* def = &tags.Alarm(0);
  EXPECT_TRUE(Entry(def, 1, Entry::KindCame).IsShown(false, false));
  EXPECT_TRUE(Entry(def, 1, Entry::KindWent).IsShown(false, false));
  // An acknowledgement of an inactive alarm stays out of this view, although came and went are
  // shown.
  EXPECT_FALSE(Entry(def, 1, Entry::KindAckInactive).IsShown(false, false));
  EXPECT_FALSE(Entry(def, 1, Entry::KindCame).IsShown(true, false));  // not kept in history
  Entry system = Entry::MakeSystemEntry(0, 3, 1);
  system.SetKeptInHistory();
  // Being kept in history is not enough for a system entry; it appears here only with the second
  // argument true.
  EXPECT_FALSE(system.IsShown(false, false));
  EXPECT_TRUE(system.IsShown(false, true));
  EXPECT_FALSE(system.IsShown(true, false));
}

TEST(AlarmRecord, RecordsLeaveOutMissingDefinitions) {
  AlarmTest::TagStore tags(3);
  tags.Configure(1, false, false, true);
  Alarm::AlarmContainer entries;
  entries.push_back(Entry(&tags.Alarm(1), 50, Entry::KindCame));
  entries.back().SetValue(42);
  entries.back().SetStoreId(9);
  entries.push_back(Entry::MakeSystemEntry(1, 6, 60));
  entries.push_back(Entry(&tags.Alarm(2), 70, Entry::KindCame));
  const std::vector<Alarm::AlarmEntryRecord> records = Alarm::ToEntryRecords(entries);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].storeId, 9);
  EXPECT_EQ(records[1].isSystem, 1);
  EXPECT_EQ(records[2].storeId, -1);

  // The third record now names a tag that is gone, so reading back drops it and two entries
  // remain. The system entry needs no definition and survives. The old container must not be used
  // from here on, as its last entry points to the erased tag.
  tags.Remove(2);
  Alarm::AlarmContainer back;
  Alarm::FromEntryRecords(tags, AlarmTest::TagStore::Base, records, back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetDefinition(), &tags.Alarm(1));
  EXPECT_EQ(back[0].GetValue(), 42u);
  EXPECT_TRUE(back[0].HasValue());
  EXPECT_TRUE(back[1].IsSystemEntry());
  EXPECT_EQ(back[1].GetNumber(), 6);
}
