/*
 * Registers the internal tags in the process-wide tag store and checks their ids, types and
 * grouping. The tests empty the store before registering, and the fixture destroys it again
 * afterwards, so no tag carries over. Tags are looked up by id and then compared through their
 * data objects.
 */
#include "tags/store/InternalTags.h"
#include "tags/store/ValueManager.h"

#include "tags/comm/CommunicationAccess.h"

#include "project/values/Value.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class InternalTagsTest : public ::testing::Test {
 protected:
  void TearDown() override { ValueManager::Destroy(); }
};

TEST_F(InternalTagsTest, AllTagsExistFromTheBaseIdOnward) {
  ValueManager::Destroy();
  ValueManager* store = ValueManager::Instance();
  EXPECT_EQ(store->GetValue(InternalTags::TagId(0)), nullptr);
  // A project bucket beside the internal one makes the expected bucket count 2 and shows that the
  // internal ids do not depend on it.
  store->InsertBucket(0, 0, 5);  // project tags first
  InternalTags::Register();
  EXPECT_EQ(store->GetBucketCount(), 2u);
  for (std::uint32_t index = 0; index < InternalTags::Count; ++index) {
    Value* value = store->GetValue(0x1000000 + index);
    ASSERT_NE(value, nullptr) << index;
    EXPECT_TRUE(value->HasFlag(Value::FlagInternal | Value::FlagLocal));
    EXPECT_EQ(value->GetCommunicationIndex(), Value::NoCommunication);
    EXPECT_EQ(store->GetTagId(value->GetData()), std::make_pair(true, 0x1000000 + index));
    // The word tags fill indexes 0x92 to 0xD1, which is 64 tags; the indexes on both sides are
    // bools.
    const bool word = index >= 0x92 && index <= 0xD1;
    EXPECT_EQ(value->IsBool(), !word) << index;
    EXPECT_EQ(value->GetUInt32(), 0u);
  }
  // 0xDB is 219, one past the last index.
  EXPECT_EQ(store->GetValue(0x1000000 + 0xDB), nullptr);
}

TEST_F(InternalTagsTest, TheTwoGroupsCoverEveryTagOnce) {
  ValueManager::Destroy();
  InternalTags::Register();
  std::vector<DataModel::DataAbs*> first, second;
  InternalTags::GetFirstGroupData(first);
  InternalTags::GetSecondGroupData(second);
  EXPECT_EQ(first.size(), 210u);
  EXPECT_EQ(second.size(), 9u);
  std::set<DataModel::DataAbs*> all(first.begin(), first.end());
  all.insert(second.begin(), second.end());
  // 210 and 9 pointers leave 219 in the set only if no tag is in both groups.
  EXPECT_EQ(all.size(), 219u);
  EXPECT_EQ(second.front(), ValueManager::Instance()->GetValue(0x1000000 + 0xD2)->GetData());
}

TEST_F(InternalTagsTest, ReadingAnInternalTagNeedsNoCommunication) {
  ValueManager::Destroy();
  InternalTags::Register();
  Value* flag = ValueManager::Instance()->GetValue(InternalTags::TagId(0x10));
  Tag::CommunicationAccess::Instance().SetNumCommunications(0);
  EXPECT_TRUE(Tag::CommunicationAccess::Instance().ReadTagSync(flag));
}

}  // namespace
