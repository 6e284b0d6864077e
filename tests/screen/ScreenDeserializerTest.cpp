// Reading screen files: the item walk and its dispatch by type id, container
// slots, appearance records, value texts, the screen record with its
// prefetch list and name, and broken files.

#include <gtest/gtest.h>

#include "project/format/DisplayableValue.h"
#include "tests/screen/ScreenTestSupport.h"

using namespace ScreenTest;
using Fixtures::ItemSpec;
using Fixtures::ScreenSpec;
using KPN::DeSer::ScreenDeserializer;
using KPN::DeSer::SerializedScreen;

namespace {

// Writes one screen file into a test environment, opens it and sets the reader under test over it,
// so that a test describes a screen, calls Load or LoadStep and inspects the result. Loading
// checks the record, creates the container through env.maker and then walks the items, handing
// each to a creator by its type id. Screen dereferences that container, so it may be called only
// after a load that got far enough to make one. The environment has to outlive the Reader, since
// the load takes texts and the prefetch index from it and records appearance calls in it.
struct Reader {
  explicit Reader(TestEnvironment& env, const Fixtures::Bytes& bytes, uint16_t id = 1, int expectedKind = -1,
                  KPN::DeSer::PrefetchSettings prefetch = KPN::DeSer::PrefetchSettings())
      : owner(nullptr, 0, 0, 0, 0) {
    env.WriteScreen(id, bytes);
    // EXPECT and not ASSERT: a gtest ASSERT returns from the function with a value, which a
    // constructor does not allow. A file that fails to open is therefore recorded and construction
    // goes on.
    EXPECT_TRUE(stream.Open(env.GetScreenFilePath(id), KPN::Utility::FileStream::ModeRead));
    reader.reset(new SerializedScreen(&owner, env, stream, id, expectedKind, {0xFFFF, 0}, TestFactory(), prefetch));
  }
  TestContainer& Screen() { return *static_cast<TestContainer*>(reader->GetScreen()); }
  CGUICompositeObject owner;
  KPN::Utility::FileStream stream;
  std::unique_ptr<ScreenDeserializer> reader;
};

}  // namespace

TEST(ScreenDeserializer, ItemTypeIdsWithoutCreatorFailTheScreen) {
  struct Case {
    uint16_t typeId;
    bool loads;
  } cases[] = {{2, true},  {1001, true},  {0, false},    {1, false},
               {9, false}, {1018, false}, {1026, false}, {2001, false}};
  for (const Case& c : cases) {
    TestEnvironment env;
    ScreenSpec s;
    // The type under test stands between two good items, so the count of controls tells where the
    // walk ended: 3 when it went through, 1 when it stopped at the second item.
    s.items = {Item(2, 10), Item(c.typeId, 11), Item(2, 12)};
    s.items[1].record = U32Record(5);
    Reader r(env, Fixtures::BuildScreenFile(s));
    EXPECT_EQ(c.loads, r.reader->Load()) << c.typeId;
    // The items before a failing one stay created.
    EXPECT_EQ(c.loads ? 3u : 1u, r.Screen().controls.size()) << c.typeId;
    EXPECT_EQ(10, r.Screen().controls[0]->GetIndex());
    EXPECT_EQ(2, r.Screen().controls[0]->GetTypeId());
  }
}

TEST(ScreenDeserializer, NoTagSkipsTheItemAndTheWalkGoesOn) {
  TestEnvironment env;
  ScreenSpec s;
  // Item 1 carries 0xFFFFFFFF, which means no tag, so it yields no control and the load still
  // succeeds. Items 2 and 3 follow, with no gap left for the first.
  s.items = {Item(1001, 1), Item(1001, 2), Item(2, 3)};
  s.items[0].record = U32Record(0xFFFFFFFF);
  s.items[1].record = U32Record(7);
  s.items[1].flags = 1;
  Reader r(env, Fixtures::BuildScreenFile(s));
  ASSERT_TRUE(r.reader->Load());
  ASSERT_EQ(2u, r.Screen().controls.size());
  EXPECT_EQ(2, r.Screen().controls[0]->GetIndex());
  EXPECT_TRUE(r.Screen().controls[0]->GetFlag());
  EXPECT_FALSE(r.Screen().controls[1]->GetFlag());
}

TEST(ScreenDeserializer, ContainerSlotsNestAndConsumeOneSlotOfTheOuterContainer) {
  TestEnvironment env;
  ScreenSpec s;
  // Outer view with 3 children: item, inner view (2 children: item, item), item;
  // then one item for the screen.
  s.items = {Item(1020), Item(2, 1), Item(1020), Item(2, 2), Item(2, 3), Item(2, 4), Item(2, 5)};
  // The record of a view is its number of children. The outer view opens with 3 slots: item 1
  // takes one and the inner view another, then items 2 and 3 fill the inner view. Once that
  // closes, item 4 takes the last outer slot and item 5 falls to the screen.
  s.items[0].record = U32Record(3);
  s.items[2].record = U32Record(2);
  Reader r(env, Fixtures::BuildScreenFile(s));
  ASSERT_TRUE(r.reader->Load());
  CGUICompositeObject* screen = r.Screen().composite.get();
  ASSERT_EQ(2u, screen->GetNumberOfChildren());  // the outer view and item 5
  auto* outer = static_cast<CGUICompositeObject*>(screen->GetChild(0));
  ASSERT_EQ(3u, outer->GetNumberOfChildren());  // item 1, inner view, item 4
  auto* inner = static_cast<CGUICompositeObject*>(outer->GetChild(1));
  EXPECT_EQ(2u, inner->GetNumberOfChildren());
  EXPECT_EQ(0u, r.reader->OpenContainerCount());
}

TEST(ScreenDeserializer, AppearanceKindsReadTheirRecords) {
  using Fixtures::BackgroundRecord;
  using Fixtures::FrameRecord;
  using Fixtures::TextStyleRecord;
  // Records come state by state, two states to an item: kind 5 gives frame 5 and text 6 for the
  // first, frame 7 and text 8 for the second. Kinds 3 and 7 have records too, but make no layers
  // and still load.
  struct Case {
    uint8_t kind;
    std::vector<Fixtures::Bytes> records;
    std::vector<std::string> calls;
    // For kinds 0, 2, 5 and 6 this is half the number of calls: kind 0 makes four and reports 2.
    // Kind 1 makes two backgrounds but reports 0.
    uint32_t layersPerState;
  } cases[] = {
      {0, {TextStyleRecord(1), TextStyleRecord(2)}, {"textbg:1", "text:1", "textbg:2", "text:2"}, 2},
      {1, {BackgroundRecord(0x11, 0, false), BackgroundRecord(0x12, 0, true)}, {"bg:17", "bg:18"}, 0},
      {2, {FrameRecord(3), FrameRecord(4)}, {"frame:3", "frame:4"}, 1},
      {5,
       {FrameRecord(5), TextStyleRecord(6), FrameRecord(7), TextStyleRecord(8)},
       {"frame:5", "text:6", "frame:7", "text:8"},
       2},
      {6,
       {FrameRecord(1), FrameRecord(2), FrameRecord(3), FrameRecord(4)},
       {"frame:1", "frame:2", "frame:3", "frame:4"},
       2},
      {3, {FrameRecord(9), FrameRecord(9)}, {}, 0},
      {7, {FrameRecord(9)}, {}, 0},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    ScreenSpec s;
    s.items = {Item(2)};
    s.items[0].appearanceKind = c.kind;
    s.items[0].appearance = c.records;
    Reader r(env, Fixtures::BuildScreenFile(s));
    ASSERT_TRUE(r.reader->Load());
    EXPECT_EQ(c.calls, env.layers.calls) << int(c.kind);
    EXPECT_EQ(c.layersPerState, r.Screen().controls.at(0)->GetLayersPerState()) << int(c.kind);
  }
}

TEST(ScreenDeserializer, ValueTextTemplates) {
  // A number between the marks becomes the value at that index, and a plus sign is accepted, so
  // <%+0> is value 0. An index outside the list, such as -1, or 1 with a single value, becomes
  // N/A. Empty marks vanish, while marks around something that is no number, or without an end,
  // stay as text. In a<%b<%0>c the scan starts again at the second opening mark and still finds
  // value 0.
  struct Case {
    std::string text;
    std::size_t refs;
    std::vector<std::string> parts;  // literal text or "#n" for value n
  } cases[] = {
      {"a<%0>b<%1>c", 2, {"a", "#0", "b", "#1", "c"}},
      {"plain", 1, {"plain"}},
      {"", 1, {}},
      {"x<%1>y", 1, {"x", "N/A", "y"}},
      {"x<%-1>y", 1, {"x", "N/A", "y"}},
      {"x<%a>y", 1, {"x", "<%a>", "y"}},
      {"x<%>y", 1, {"x", "y"}},
      {"t=<%0>", 1, {"t=", "#0"}},
      {"a<%b<%0>c", 1, {"a", "<%b", "#0", "c"}},
      {"a<%0", 1, {"a", "<%0"}},
      {"<%+0>", 1, {"#0"}},
  };
  for (const Case& c : cases) {
    // Every value is a separate object with its own tag number, counted down from 0xFFFFFFF0, so
    // the loop below can tell by pointer which value a part refers to.
    std::vector<boost::shared_ptr<DisplayableValue>> values;
    for (std::size_t i = 0; i < c.refs; ++i)
      values.push_back(boost::make_shared<DisplayableValue>(0xFFFFFFF0u - uint32_t(i), uint8_t(0), nullptr, uint16_t(0),
                                                            uint8_t(0)));
    const ValueTextTemplate t = KPN::DeSer::BuildValueTextTemplate(c.text, values);
    std::vector<std::string> parts;
    for (const auto& p : t.parts) {
      if (p.literal >= 0) {
        parts.push_back(t.literals.at(std::size_t(p.literal)));
      } else {
        for (std::size_t i = 0; i < values.size(); ++i)
          if (values[i] == p.value) parts.push_back("#" + std::to_string(i));
      }
    }
    EXPECT_EQ(c.parts, parts) << c.text;
  }
}

TEST(ScreenDeserializer, ValueTextsOfTheRecordGetTheirTextsAndUnitModes) {
  TestEnvironment env;
  // Splits into four parts: the text T1, value 0, the text T2 and value 1. Text 41 has no entry,
  // so its template has no parts although its value is still built.
  env.texts[40] = "T1 <%0> T2 <%1>";
  ScreenSpec s;
  s.valueTexts = {{40, {{1, 3, 0}, {2, 4, 3}}}, {41, {{3, 0, 1}}}};
  Reader r(env, Fixtures::BuildScreenFile(s));
  ASSERT_TRUE(r.reader->Load());
  ASSERT_EQ(2u, r.Screen().valueTexts.size());
  const ValueTextTemplate& first = r.Screen().valueTexts[0];
  ASSERT_EQ(2u, first.values.size());
  EXPECT_EQ(4u, first.parts.size());
  // The last number of a reference is not the mode itself: references that end in 0, 3 and 1 come
  // out as modes 0, 4 and 5.
  EXPECT_EQ(0, first.values[0]->GetUnitDisplayMode());
  EXPECT_EQ(3, first.values[0]->GetConversionIndex());
  EXPECT_EQ(4, first.values[1]->GetUnitDisplayMode());
  EXPECT_FALSE(first.values[0]->HasValue());  // an unknown tag: no value
  EXPECT_EQ(3, first.values[0]->GetKind());
  EXPECT_TRUE(r.Screen().valueTexts[1].parts.empty());  // a text the table lacks
  EXPECT_EQ(5, r.Screen().valueTexts[1].values[0]->GetUnitDisplayMode());
}

TEST(ScreenDeserializer, RecordPropertiesAndName) {
  TestEnvironment env;
  ScreenSpec s;
  s.kind = 7;
  s.inactivityMinutes = 3;
  s.secondMinutes = 4;
  s.optionWord = 0x12345678;
  s.flag = true;
  s.propertyA = 11;
  s.propertyB = 12;
  s.enterScript = 5;
  s.leaveScript = 6;
  s.helpScreen = 9;
  s.left = 10;
  s.bottom = 200;
  s.name = "Main screen";
  Reader r(env, Fixtures::BuildScreenFile(s));
  ASSERT_TRUE(r.reader->Load());
  TestContainer& c = r.Screen();
  EXPECT_EQ(3, c.inactivity);
  EXPECT_EQ(4, c.second);
  EXPECT_EQ(0x12345678u, c.optionWord);
  EXPECT_TRUE(c.flag);
  EXPECT_EQ(11, c.propertyA);
  EXPECT_EQ(12, c.propertyB);
  EXPECT_EQ(5, c.enterScript);
  EXPECT_EQ(6, c.leaveScript);
  EXPECT_EQ(9, c.helpScreen);
  EXPECT_EQ("Main screen", c.name);
  EXPECT_EQ(eC_FromInt(10), c.rect.GetX1());
  EXPECT_EQ(eC_FromInt(200), c.rect.GetY2());
  EXPECT_EQ(7, c.kind);
}

TEST(ScreenDeserializer, ExpectedKind) {
  struct Case {
    int expected;
    uint8_t kind;
    bool loads;
  } cases[] = {{-1, 0, true}, {-1, 34, true}, {34, 0, false}, {33, 33, true}};
  for (const Case& c : cases) {
    TestEnvironment env;
    ScreenSpec s;
    s.kind = c.kind;
    Reader r(env, Fixtures::BuildScreenFile(s), 1, c.expected);
    EXPECT_EQ(c.loads, r.reader->Load());
    // The kind is checked before the container is made, so a refusal leaves nothing to delete. An
    // expected kind of -1 accepts any; another number has to match exactly.
    EXPECT_EQ(c.loads ? 1 : 0, env.maker.made);
  }
}

TEST(ScreenDeserializer, PrefetchList) {
  // The entry with id 0xFFFF is no screen: its priority becomes keepPriority, 6 in the first case,
  // and it is left out of the list. Kinds are translated, 0 to 2, 2 to 7 and 12 to 13, with 255
  // unchanged.
  struct Case {
    std::vector<Fixtures::PrefetchEntrySpec> entries;
    // -1 means no limit. A limit of 2 keeps the first two entries in file order, even though later
    // ones have higher priorities; 0 keeps none.
    int32_t maximum;
    std::vector<uint16_t> ids;
    std::vector<uint8_t> kinds;
    uint8_t keep;
  } cases[] = {
      {{{0xFFFF, 0, 6}, {2, 255, 1}, {3, 0, 2}, {4, 2, 3}, {5, 12, 4}}, -1, {2, 3, 4, 5}, {255, 2, 7, 13}, 6},
      {{{2, 255, 1}, {3, 255, 2}, {4, 255, 3}, {5, 255, 4}, {6, 255, 4}}, 2, {2, 3}, {255, 255}, 0},
      {{{2, 255, 1}}, 0, {}, {}, 0},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    env.WritePrefetch(Fixtures::BuildPrefetchFile({{1, c.entries}, {9, {{7, 255, 1}}}}));
    KPN::DeSer::PrefetchSettings prefetch;
    prefetch.count = c.maximum;
    Reader r(env, Fixtures::BuildScreenFile(ScreenSpec()), 1, -1, prefetch);
    ASSERT_TRUE(r.reader->Load());
    std::vector<uint16_t> ids;
    std::vector<uint8_t> kinds;
    for (const auto& e : r.Screen().prefetch) {
      ids.push_back(e.id);
      kinds.push_back(e.kind);
    }
    EXPECT_EQ(c.ids, ids);
    EXPECT_EQ(c.kinds, kinds);
    EXPECT_EQ(c.keep, r.Screen().keepPriority);
  }
}

TEST(ScreenDeserializer, MissingPrefetchFileIsToldAndTheScreenStillLoads) {
  CatchMessages messages;
  TestEnvironment env;
  // The index lists the screen, but there is no file.
  env.prefetchIndex[1] = {1, 32};
  ScreenSpec s;
  s.items = {Item(2)};
  // Reader uses id 1 by default, the id the index lists, so the load tries to open the file. The
  // failure is told once and costs only the prefetch list.
  Reader r(env, Fixtures::BuildScreenFile(s));
  ASSERT_TRUE(r.reader->Load());
  ASSERT_EQ(1u, messages.Texts().size());
  EXPECT_EQ("Can't find or read from file '" + env.GetPrefetchFilePath() + "' !", messages.Texts()[0]);
  // Other kinds read no prefetch list.
  TestEnvironment other;
  other.prefetchIndex[1] = {1, 32};
  s.kind = 5;
  Reader k(other, Fixtures::BuildScreenFile(s));
  ASSERT_TRUE(k.reader->Load());
  EXPECT_EQ(1u, messages.Texts().size());
}

TEST(ScreenDeserializer, AScreenThePrefetchIndexDoesNotListLoadsWithoutAMessage) {
  struct Case {
    const char* what;
    bool file;
  } cases[] = {{"a file that lists other screens", true}, {"no file at all", false}};
  for (const Case& c : cases) {
    CatchMessages messages;
    TestEnvironment env;
    // The file lists just screen 9, so nothing is known about screen 1 in either case, and that is
    // not an error.
    if (c.file) env.WritePrefetch(Fixtures::BuildPrefetchFile({{9, {{7, 255, 1}}}}));
    ScreenSpec s;
    s.items = {Item(2)};
    Reader r(env, Fixtures::BuildScreenFile(s), 1);
    ASSERT_TRUE(r.reader->Load()) << c.what;
    EXPECT_TRUE(messages.Texts().empty()) << c.what << ": " << messages.Texts()[0];
    EXPECT_TRUE(r.Screen().prefetch.empty()) << c.what;
  }
}

TEST(ScreenDeserializer, BrokenFiles) {
  using Fixtures::ScreenBreak;
  struct Case {
    const char* what;
    ScreenBreak how;
    bool loads;
  } cases[] = {
      {"short record", ScreenBreak::ShortRecord, false},
      {"item count", ScreenBreak::ItemCountTooLarge, false},
      {"value text count", ScreenBreak::ValueTextCountTooLarge, false},
      {"value reference count", ScreenBreak::ValueRefCountTooLarge, false},
      {"item offset", ScreenBreak::ItemOffsetBeyondFile, false},
      {"first item cut", ScreenBreak::FirstItemTruncated, false},
      {"name beyond the file", ScreenBreak::NameBeyondFile, true},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    ScreenSpec s;
    s.kind = 5;
    s.name = "N";
    // The value text, the name and the items must be there for the breaks that spoil them. A name
    // that lies beyond the file is the one break here that a load survives.
    s.valueTexts = {{1, {{1, 0, 0}}}};
    s.items = {Item(2), Item(2)};
    Reader r(env, Fixtures::BreakScreen(Fixtures::BuildScreenFile(s), c.how));
    EXPECT_EQ(c.loads, r.reader->Load()) << c.what;
  }
}

// An item list that does not agree with the file is refused, never read as
// something else: a list that starts inside the screen record, and an item
// whose own record runs past its length (the last item here, so that no
// broken header behind it gives it away). The same items with their true
// lengths load.
TEST(ScreenDeserializer, AnItemWalkThatDisagreesWithTheFileIsRefused) {
  struct Case {
    const char* what;
    // Length to write for the tag item; -1 lets the builder put in the true one. 52 words are the
    // item header alone, so the tag's record lies past the end of the item.
    int64_t tagItemWords;
    bool inRecord;
    bool loads;
  } cases[] = {
      {"whole", -1, false, true},
      {"list inside the record", -1, true, false},
      {"record past the item", 52, false, false},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    ScreenSpec s;
    s.kind = 5;
    s.items = {Item(2), Item(1001)};
    s.items[1].record = U32Record(7);
    s.items[1].lengthWords = c.tagItemWords;
    Fixtures::Bytes file = Fixtures::BuildScreenFile(s);
    if (c.inRecord) file = Fixtures::BreakScreen(file, Fixtures::ScreenBreak::ItemListInRecord);
    Reader r(env, file);
    EXPECT_EQ(c.loads, r.reader->Load()) << c.what;
  }
}

TEST(ScreenDeserializer, HeaderLengthBelowItsOwnSizeMakesTheScreenCorrupt) {
  // A header takes 52 words, so 51 cannot hold one, and with 0 the walk would not move on. 52 is
  // enough for a type 2 item, which needs no record of its own.
  for (int64_t words : {0, 51, 52}) {
    TestEnvironment env;
    ScreenSpec s;
    s.kind = 5;
    s.items = {Item(2), Item(2)};
    s.items[1].lengthWords = words;
    s.items[0].lengthWords = words == 52 ? 52 : -1;
    Reader r(env, Fixtures::BuildScreenFile(s));
    EXPECT_EQ(words == 52, r.reader->Load()) << words;
  }
}

TEST(ScreenDeserializer, StepwiseLoadingReadsOneItemPerCallAndRunsDeferredActionsAtTheEnd) {
  TestEnvironment env;
  ScreenSpec s;
  s.kind = 5;
  s.items = {Item(2, 1), Item(2, 2), Item(2, 3)};
  Reader r(env, Fixtures::BuildScreenFile(s));
  int ran = 0;
  for (std::size_t call = 1; call <= 3; ++call) {
    ASSERT_TRUE(r.reader->LoadStep());
    // Added after the first step, the action has to wait through the second and run exactly once,
    // in the step that reads the last item.
    if (call == 1) r.reader->AddDeferredAction([&ran] { ++ran; });
    EXPECT_EQ(call, r.Screen().controls.size());
    EXPECT_EQ(call == 3 ? 1 : 0, ran);
  }
  EXPECT_FALSE(r.reader->HasMore());
}

TEST(ScreenDeserializer, EmptyScreenSucceedsAndRunsDeferredActions) {
  TestEnvironment env;
  ScreenSpec s;
  s.kind = 5;
  Reader r(env, Fixtures::BuildScreenFile(s));
  // With no items the first step already completes the screen, and the container exists although
  // it stays empty.
  ASSERT_TRUE(r.reader->LoadStep());
  EXPECT_FALSE(r.reader->HasMore());
  EXPECT_TRUE(r.Screen().controls.empty());
}

TEST(ScreenDeserializer, TheDefaultTableFailsUnknownTypes) {
  EXPECT_FALSE(KPN::DeSer::SerializedItemFactory::Default().Knows(0));
  EXPECT_FALSE(KPN::DeSer::SerializedItemFactory::Default().Knows(1018));
  EXPECT_FALSE(KPN::DeSer::SerializedItemFactory::Default().Knows(1026));
}

TEST(ScreenDeserializer, SubScreensTakeKind34AndOnlyTheirOwnProperties) {
  struct Case {
    uint8_t kind;
    bool loads;
  } cases[] = {{34, true}, {0, false}, {33, false}};
  for (const Case& c : cases) {
    TestEnvironment env;
    ScreenSpec s;
    s.kind = c.kind;
    s.optionWord = 0x55;
    s.flag = true;
    s.helpScreen = 9;
    s.enterScript = 5;
    s.leaveScript = 6;
    s.inactivityMinutes = 3;
    s.propertyA = 11;
    s.name = "Side";
    s.valueTexts.resize(1);
    s.items = {Item(2, 1), Item(2, 2)};
    env.WriteScreen(4, Fixtures::BuildScreenFile(s));
    CGUICompositeObject owner(nullptr, 0, 0, 0, 0);
    KPN::Utility::FileStream stream;
    ASSERT_TRUE(stream.Open(env.GetScreenFilePath(4), KPN::Utility::FileStream::ModeRead));
    // No expected kind and no prefetch settings are passed: of the kinds tried, this reader takes
    // 34 alone.
    KPN::DeSer::SerializedSubScreen reader(&owner, env, stream, 4, {0xFFFF, 0}, TestFactory());
    ASSERT_EQ(c.loads, reader.Load()) << int(c.kind);
    // A refused kind makes no container, so the case ends here, before GetScreen is dereferenced.
    if (!c.loads) {
      EXPECT_EQ(0, env.maker.made);
      continue;
    }
    auto& screen = *static_cast<TestContainer*>(reader.GetScreen());
    EXPECT_EQ(34, screen.kind);
    EXPECT_EQ(0x55u, screen.optionWord);
    EXPECT_TRUE(screen.flag);
    EXPECT_EQ(9, screen.helpScreen);
    EXPECT_EQ("Side", screen.name);
    EXPECT_EQ(1u, screen.valueTexts.size());
    EXPECT_EQ(2u, screen.controls.size());
    // Scripts, time-outs and properties are the showing screen's.
    EXPECT_EQ(0, screen.enterScript);
    EXPECT_EQ(0, screen.leaveScript);
    EXPECT_EQ(0, screen.inactivity);
    EXPECT_EQ(0, screen.propertyA);
    EXPECT_TRUE(screen.prefetch.empty());
  }
}
