// The creators of buttons, value fields, key buttons and of the controls
// built elsewhere: which records they read, which actions they give and
// what they hand on.
#include "ScreenTestSupport.h"

#include "../fixtures/ScreenWriter.h"
#include "../fixtures/StyleRecords.h"

#include "controls/buttons/Button.h"
#include "controls/buttons/SpecialFunctionAction.h"
#include "controls/buttons/ValueActions.h"
#include "controls/fields/ValueDisplay.h"
#include "controls/foundation/MultiStateIndicator.h"
#include "controls/keyboards/Keyboard.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "project/StartupService.h"
#include "project/file/SectionReader.h"
#include "project/format/DisplayableValue.h"
#include "project/tables/FontStyleTable.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "screen/items/ContainerItems.h"
#include "controls/foundation/ScrollableViewAbs.h"
#include "screen/items/ItemControlsAbs.h"
#include "screen/items/ScreenActions.h"
#include "screen/items/SerializedKeyboard.h"
#include "controls/buttons/ValueActions.h"
#include "screen/items/ValueItems.h"
#include "render/SpecialFunctionsAbs.h"
#include "tags/store/ValueManager.h"
#include "utility/FileStream.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ScreenTest;
using Fixtures::Bytes;
using Fixtures::ItemSpec;
using Fixtures::ScreenSpec;
using namespace KPN::Controls;

namespace {

// Writes the low n bytes of v at offset at, lowest byte first, and fills with zeros if the buffer
// is too short. Passing b.size() as the offset appends: Put(b, b.size(), 0x0102, 2) adds 02 01.
// The shift needs n to be at most 8.
void Put(Bytes& b, std::size_t at, uint64_t v, int n) {
  if (b.size() < at + n) b.resize(at + n, 0);
  for (int i = 0; i < n; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Stands in for the controls built elsewhere and writes down what the creators hand over, as one
// line of text per call. The three Make methods return null, so the tests judge those items by the
// text in calls and not by a control.
class RecordingControls : public KPN::DeSer::ItemControlsAbs {
 public:
  Control* MakeGauge(const KPN::DeSer::ItemRecord& r, uint8_t, const std::vector<std::vector<uint8_t>>& s) override {
    calls.push_back("gauge " + std::to_string(r.record.size()) + "+" + std::to_string(s.size()));
    return nullptr;
  }
  Control* MakeAlarmList(const KPN::DeSer::ItemRecord&, const std::vector<uint32_t>& bits) override {
    calls.push_back("alarms " + std::to_string(bits.size()));
    return nullptr;
  }
  Control* MakeListBox(const KPN::DeSer::ItemRecord&, const KPN::DeSer::ListBoxSets& sets) override {
    std::string line = "listbox";
    // The low byte of the text colour is the marker the list box test puts into its style records,
    // so the line shows which record ended up in which slot. Values are cut to whole numbers.
    for (const auto& t : sets.texts) line += " " + std::to_string(t.GetTextColor() & 0xFF);
    for (double v : sets.values) line += " v" + std::to_string(int(v));
    calls.push_back(line);
    return nullptr;
  }
  void RegisterGraphButton(uint32_t graph, uint32_t second, Button& button, uint16_t id) override {
    calls.push_back("graph " + std::to_string(graph) + "/" + std::to_string(second) + " " + std::to_string(id));
    buttons.push_back(&button);
  }
  void BindParameterListButton(uint32_t list, Button& button, uint16_t id) override {
    calls.push_back("list " + std::to_string(list) + " " + std::to_string(id));
    buttons.push_back(&button);
  }
  // Knows one trend value, id 4, so that a test can have one key that finds its value and another
  // that does not.
  Value* FindTrendValue(uint16_t id) override { return id == 4 ? trendValue : nullptr; }
  std::vector<std::string> calls;
  std::vector<Button*> buttons;
  Value* trendValue = nullptr;
};

// Notes the special functions that buttons run, in order, instead of running them.
class RecordingFunctions : public SF::SpecialFunctionsAbs {
 public:
  // Leaves no entry in runs and does not call the completion, so a test that waits for the
  // completion needs another double.
  void ExecuteWithCompletion(uint16_t, uint16_t, uint16_t, bool, const boost::function<void()>&) override {}
  // id(number:text,number:text)caller/value, and "b" when the button came along.
  bool Execute(uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button, SF::Caller caller,
               int16_t value) override {
    runs.push_back(std::to_string(id) + "(" + std::to_string(first.GetNumber()) + ":" + first.GetText() + "," +
                   std::to_string(second.GetNumber()) + ":" + second.GetText() + ")" + std::to_string(int(caller)) +
                   "/" + std::to_string(value) + (button ? "b" : ""));
    return true;
  }
  std::vector<std::string> runs;
};

// Input settings entries: keyboard id, option bits, size.
FontStyleTable InputSettings(const TempDir& dir, const std::vector<std::tuple<uint16_t, uint8_t, uint8_t>>& entries) {
  // The file is two tables of 4-byte rows: first id and row number, then option bits, size and two
  // zero bytes. With three entries the second table starts at byte 12 and the file ends at 24.
  Bytes bytes;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Put(bytes, bytes.size(), std::get<0>(entries[i]), 2);
    Put(bytes, bytes.size(), i, 2);
  }
  // Must be taken between the two loops: it is the offset of the second table, which Read is
  // given.
  const std::size_t styles = bytes.size();
  for (const auto& e : entries) {
    Put(bytes, bytes.size(), std::get<1>(e), 1);
    Put(bytes, bytes.size(), std::get<2>(e), 1);
    Put(bytes, bytes.size(), 0, 2);
  }
  const std::string path = dir.path + "styles.bin";
  Fixtures::WriteBytes(path, bytes);
  KPN::Utility::FileStream stream;
  stream.Open(path, KPN::Utility::FileStream::ModeRead);
  KPN::DeSer::SectionReader reader(stream, bytes.size());
  FontStyleTable table;
  table.Read(reader, uint32_t(styles), uint16_t(entries.size()), 0, uint16_t(entries.size()));
  return table;
}

// A start-up service with a number to show and edit.
class NumberService : public StartupService {
 public:
  // The formatter and the number are handed out as pointers to members, so the service has to
  // outlive the controls that use them.
  DisplayableValue* GetValueFormatter() override { return &formatter; }
  Value* GetEditValue() override { return &number; }
  NumericValue<int> number{42};
  // Takes the address of number, which is declared first and so is constructed before the
  // formatter.
  DisplayableValue formatter{&number, 0, nullptr, ValueFormatter::NoConversion, 4};
};

// The environment the creators ask while a screen loads. It answers for one id of each sort, text
// 70 and shared value 14, and gives an empty text or null for others, so both outcomes can be
// tested.
class ItemsEnvironment : public TestEnvironment {
 public:
  StartupService* GetStartupService() override { return startup; }
  StartupService* startup = nullptr;
  KPN::DeSer::ItemControlsAbs& GetItemControls() override { return controls; }
  SF::SpecialFunctionsAbs* GetSpecialFunctions() override { return &functions; }
  const FontStyleTable* GetInputSettings() const override { return &settings; }
  std::string GetProjectText(uint32_t id) const override { return id == 70 ? "seventy" : std::string(); }
  Value* GetSharedValue(uint16_t id) override { return id == 14 ? shared : nullptr; }
  Value* shared = nullptr;
  RecordingControls controls;
  RecordingFunctions functions;
  FontStyleTable settings;
};

// Loads screens made of single items and looks at the controls that result. SetUp ties four tags
// of the value store to members of this fixture, so a button's effect can be read straight from
// word, for example.
class ScreenItems : public ::testing::Test {
 protected:
  static constexpr uint32_t kBitTag = 900, kWordTag = 901, kByteTag = 902, kIntTag = 903;
  void SetUp() override {
    ValueManager* store = ValueManager::Instance();
    // The store is a shared instance that lives on between tests, so the bucket is added only when
    // there is none yet.
    if (store->GetBucketCount() == 0) store->AddBucket(0, 1000);
    // The store borrows the value and the fixture remains its owner. The same goes for the three
    // tags below.
    store->SetValue(kBitTag, KPN::Utility::OptionalOwner<Value>::Borrow(&bit));
    store->SetValue(kWordTag, KPN::Utility::OptionalOwner<Value>::Borrow(&word));
    store->SetValue(kByteTag, KPN::Utility::OptionalOwner<Value>::Borrow(&byte));
    store->SetValue(kIntTag, KPN::Utility::OptionalOwner<Value>::Borrow(&integer));
    // Value fields name an entry by its position: 0 is 65010, 1 is 65012 and 2 is 65011. The ids
    // are out of order on purpose of the check: a lookup that sorted them would give index 1 the
    // wrong keyboard.
    env.settings = InputSettings(env.dir, {{65010, 0x01, 14}, {65012, 0x00, 10}, {65011, 0x00, 12}});
  }
  void TearDown() override {
    // Replaces the borrowed pointers with empty owners while the members still exist; otherwise
    // the store would keep pointers to destroyed values.
    for (uint32_t id : {kBitTag, kWordTag, kByteTag, kIntTag})
      ValueManager::Instance()->SetValue(id, KPN::Utility::OptionalOwner<Value>());
  }
  // Gives every item the same rectangle, so tests vary just type, record, appearance kind and
  // touch bits. The default touch value 1 makes a button act on release; 0x81 makes it a press and
  // release pair.
  ItemSpec Item(uint16_t type, uint32_t index, Bytes record, uint8_t appearanceKind = 3, uint8_t touch = 1) {
    ItemSpec item;
    item.typeId = type;
    item.index = index;
    item.left = 10, item.top = 10, item.right = 60, item.bottom = 40;
    item.touch = touch;
    item.appearanceKind = appearanceKind;
    item.record = std::move(record);
    return item;
  }
  // Loads the items; the screen holds the controls made.
  TestContainer* Load(std::vector<ItemSpec> items, uint16_t screenId = 1) {
    // Goes the whole way through a file: the items are built into screen bytes, written under the
    // screen id, opened again and read by the default item factory. The outcome of reading stays
    // in loaded, which the callers do not have to look at.
    ScreenSpec s;
    s.items = std::move(items);
    env.WriteScreen(screenId, Fixtures::BuildScreenFile(s));
    // Stream and reader are members because the tests go on using the returned screen after this
    // method ends.
    stream.reset(new KPN::Utility::FileStream);
    // An ASSERT macro cannot be used here, since it returns without a value and this method
    // returns a pointer.
    EXPECT_TRUE(stream->Open(env.GetScreenFilePath(screenId), KPN::Utility::FileStream::ModeRead));
    reader.reset(new KPN::DeSer::SerializedScreen(&owner, env, *stream, screenId, -1, {0xFFFF, 0},
                                                  KPN::DeSer::SerializedItemFactory::Default()));
    loaded = reader->Load();
    // The cast is unchecked and relies on the test environment supplying a TestContainer as the
    // screen.
    return static_cast<TestContainer*>(reader->GetScreen());
  }
  template <class T>
  T* Made(TestContainer* screen, std::size_t i) {
    // Gives null for a null screen, an index past the end and a control of another type alike, so
    // a null check in a test covers all three.
    return screen && i < screen->controls.size() ? dynamic_cast<T*>(screen->controls[i]) : nullptr;
  }

  // These values, the environment and the owner are declared ahead of stream and reader. Members
  // are destroyed in reverse order, so the reader goes first, while what it was given still
  // exists.
  NumericValue<bool> bit{false};
  NumericValue<uint16_t> word{0};
  NumericValue<uint8_t> byte{0};
  NumericValue<int> integer{70};
  ItemsEnvironment env;
  CGUICompositeObject owner{nullptr, 0, 0, 0, 0};
  std::unique_ptr<KPN::Utility::FileStream> stream;
  std::unique_ptr<KPN::DeSer::SerializedScreen> reader;
  bool loaded = false;
};

Bytes BitButton(uint32_t tag, uint8_t mode, uint8_t bit) { return Fixtures::BitButtonRecord(tag, mode, bit); }
Bytes ValueButton(uint32_t tag, uint8_t mode, uint8_t bit, uint64_t a, uint64_t b) {
  return Fixtures::ValueButtonRecord(tag, mode, bit, a, b);
}
Bytes ValueField(uint32_t tag, uint16_t inputIndex) { return Fixtures::ValueFieldRecord(tag, 0, inputIndex); }
// The last argument is the number of states, 0 here. Tests about state display or keyboard files
// call the fixture function themselves with 2 or 3.
Bytes KeyButton(uint16_t id, uint8_t byte2, uint8_t byte3, uint32_t p1, uint32_t p2) {
  return Fixtures::KeyButtonRecord(id, byte2, byte3, p1, p2, 0);
}

}  // namespace

TEST_F(ScreenItems, EveryItemTypeHasItsCreator) {
  for (uint16_t type : {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012,
                        1014, 1015, 1016, 1017, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1027, 2000})
    EXPECT_TRUE(KPN::DeSer::SerializedItemFactory::Default().Knows(type)) << type;
  // 1018 and 1026 lie between known types, so a plain range check in the factory would fail here.
  for (uint16_t type : {0, 1, 1018, 1026}) EXPECT_FALSE(KPN::DeSer::SerializedItemFactory::Default().Knows(type));
}

TEST_F(ScreenItems, BitButtonsPairPressAndReleaseByTheHeaderBit) {
  // Each mode acts on bit 3 of a word whose other bits stay: the value
  // after the press and after the release, from a word of 0x11 or 0x19.
  struct Case {
    const char* name;
    uint8_t mode;
    uint8_t touch;
    bool press, release, pair;
    uint16_t before, pressed, released;
  };
  // Bit 3 is 0x08: setting it turns 0x11 into 0x19 and clearing it turns 0x19 into 0x11, while
  // bits 0 and 4 stay. With touch 0x01 the change comes on release; with 0x81 the press does it
  // and the release undoes it.
  const Case cases[] = {
      {"set on release", 0, 0x01, false, true, false, 0x11, 0x11, 0x19},
      {"clear on release", 1, 0x01, false, true, false, 0x19, 0x19, 0x11},
      {"toggle on release: on", 2, 0x01, false, true, false, 0x11, 0x11, 0x19},
      {"toggle on release: off", 2, 0x01, false, true, false, 0x19, 0x19, 0x11},
      {"none", 3, 0x01, false, false, false, 0x19, 0x19, 0x19},
      {"set and clear as a pair", 0, 0x81, true, true, true, 0x11, 0x19, 0x11},
      {"clear and set as a pair", 1, 0x81, true, true, true, 0x19, 0x11, 0x19},
      {"toggle paired: no action, still a pair", 2, 0x81, false, false, true, 0x19, 0x19, 0x19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestContainer* screen = Load({Item(1001, 1, BitButton(kWordTag, c.mode, 3), 3, c.touch)});
    auto* button = Made<Button>(screen, 0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPressAction() != nullptr, c.press);
    EXPECT_EQ(button->GetReleaseAction() != nullptr, c.release);
    EXPECT_EQ(button->IsPressAndRelease(), c.pair);
    // Set after loading, so the press starts from the value of the case and not from what the case
    // before left in the word.
    word.Set(c.before);
    // The argument tells the two halves of a touch apart: false is the press, true the release.
    button->TriggerAction(false);
    EXPECT_EQ(word.GetUInt16(), c.pressed);
    button->TriggerAction(true);
    EXPECT_EQ(word.GetUInt16(), c.released);
  }
}

TEST_F(ScreenItems, AppearanceCountsFollowTheRecords) {
  struct Case {
    const char* name;
    ItemSpec item;
    std::size_t layers;  // recorded appearance calls (one per text style: 2)
  };
  // The expected number is records read times two calls per text style: 8 records give 16 calls,
  // the indicator's 2 give 4 although it names 5 states, and the value field's 3 give 6.
  const std::vector<Case> cases = {
      {"shift button of 8 bits reads 8 records", Item(1002, 1, ValueButton(kByteTag, 1, 7, 0, 0), 0), 8 * 2},
      {"indicator on a bit tag with 5 states reads 2", Item(1003, 1, Fixtures::IndicatorRecord(kBitTag, false, 5), 0),
       2 * 2},
      {"value field of appearance kind 2 reads none", Item(1005, 1, ValueField(kIntTag, 0), 2), 0},
      {"value field of kind 0 reads 3", Item(1005, 1, ValueField(kIntTag, 0), 0), 3 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemSpec item = c.item;
    // Ten records are more than any case reads, so the count shows what the creator chose to read
    // and not where the file ended.
    for (std::size_t i = 0; i < 10; ++i) item.appearance.push_back(Fixtures::TextStyleRecord(uint8_t(i + 1)));
    // The environment is shared by the cases, so calls of the case before would be counted too.
    env.layers.calls.clear();
    Load({item});
    EXPECT_EQ(env.layers.calls.size(), c.layers);
  }
}

TEST_F(ScreenItems, ValueFieldsGetTheirKeyboardFromTheInputSettings) {
  struct Case {
    const char* name;
    uint16_t type, inputIndex;
    bool launcher, systemFlag;
    uint16_t keyboard;
  };
  // The display field also names entry 0, which exists, so it is the item type that keeps it from
  // getting a launcher. Index 9 is past the three entries: the field is still made, but without
  // launcher and keypad flag.
  const Case cases[] = {
      {"display only", 1004, 0, false, false, 0},
      {"input, numeric keypad", 1005, 0, true, true, 65010},
      {"input, second keypad", 1005, 1, true, true, 65012},
      {"input, alphanumeric keyboard: no keypad flag", 1005, 2, true, false, 65011},
      {"index outside the table: no keyboard", 1005, 9, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestContainer* screen = Load({Item(c.type, 1, ValueField(kIntTag, c.inputIndex))});
    auto* field = Made<ValueDisplayBase>(screen, 0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->IsPassive(), c.type == 1004);
    auto* launcher = dynamic_cast<KeyboardLauncher*>(field->GetReleaseAction());
    EXPECT_EQ(launcher != nullptr, c.launcher);
    if (launcher) {
      EXPECT_EQ(launcher->GetRequest().keyboardId, c.keyboard);
    }
    EXPECT_EQ(field->GetSystemKeyboardFlag(), c.systemFlag);
  }
  // The numeric keypad's entry: size 14, option bit 0 set.
  TestContainer* screen = Load({Item(1005, 1, ValueField(kIntTag, 0))});
  auto* launcher = dynamic_cast<KeyboardLauncher*>(Made<ValueDisplayBase>(screen, 0)->GetReleaseAction());
  ASSERT_NE(launcher, nullptr);
  // Of the six attributes the first is the size, 14, and the third carries option bit 0 as 1.
  EXPECT_EQ(launcher->GetRequest().attributes, (std::array<uint8_t, 6>{14, 0, 1, 0, 0, 0}));
}

// Key 182 runs function 181 twice: the press passes 7 and 9, the release passes them swapped. Key
// 500 runs under its own id, and its first parameter 70 is also looked up as a project text; 7, 9
// and 5 have no text and give an empty one.
TEST_F(ScreenItems, KeyButtonsRunTheirFunctionWithBothParameters) {
  TestContainer* screen =
      Load({Item(2000, 1, KeyButton(182, 1, 1, 7, 9)), Item(2000, 2, KeyButton(500, 0, 1, 70, 5)),
            Item(2000, 3, KeyButton(3073, 1, 1, 1, 2)), Item(2000, 4, KeyButton(2065, 1, 1, 0, 0))});
  ASSERT_EQ(screen->controls.size(), 4u);
  // The order of these three calls is the order expected in runs. Buttons 2 and 3 are not
  // triggered, as the test only asks whether they have a release action.
  Made<Button>(screen, 0)->TriggerAction(false);
  Made<Button>(screen, 0)->TriggerAction(true);
  Made<Button>(screen, 1)->TriggerAction(true);
  EXPECT_EQ(env.functions.runs,
            (std::vector<std::string>{"181(7:,9:)1/-1b", "181(9:,7:)1/-1b", "500(70:seventy,5:)1/-1b"}));
  auto* action = dynamic_cast<SpecialFunctionAction*>(Made<Button>(screen, 1)->GetReleaseAction());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetFirst().text, "seventy");
  EXPECT_EQ(action->GetSecond().text, "");
  EXPECT_EQ(Made<Button>(screen, 2)->GetReleaseAction(), nullptr);  // a trend graph key
  EXPECT_NE(Made<Button>(screen, 3)->GetReleaseAction(), nullptr);
}

// KeyStateTag returns whether a key shows a state and gives the tag and mask through its last two
// arguments. It needs no environment, so this test does without the fixture.
TEST(KeyStateTags, SpecialFunctionIdsNameTheirSystemTags) {
  struct Case {
    uint16_t id;
    uint32_t first, second;
    bool shown;
    uint32_t tag;
    int32_t mask;
  };
  // A mask of -1 has all bits set, so the whole tag counts. For 2893 the parameters decide: 1 and
  // 40 give a tag with just bit 8 in the mask, while a first parameter of 8 gives no tag.
  const Case cases[] = {
      {2817, 0, 0, true, 0x1000001, -1}, {2843, 0, 0, true, 0x1000001, -1},     {2851, 0, 0, true, 0x1000005, -1},
      {2881, 0, 0, true, 0x1000009, -1}, {2889, 3, 0, true, 0x1000015, -1},     {2890, 0, 0, true, 0x1000091, -1},
      {101, 0, 0, true, 0x1000011, -1},  {2893, 1, 40, true, 0x100009B, 0x100}, {2893, 8, 0, false, 0, 0},
      {500, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    uint32_t tag = 0;
    int32_t mask = 0;
    ASSERT_EQ(KPN::DeSer::KeyStateTag(c.id, c.first, c.second, tag, mask), c.shown);
    // Tag and mask are compared only when a state is shown; the test asks nothing of them
    // otherwise.
    if (!c.shown) continue;
    EXPECT_EQ(tag, c.tag);
    EXPECT_EQ(mask, c.mask);
  }
}

TEST_F(ScreenItems, PopupButtonNamingItsOwnScreenStartsSelectedAndDisabled) {
  Bytes r(12, 0);
  // The first two bytes of the record name the popup screen, 12, the same id the screen is loaded
  // under in the next line. That match is what selects and disables the button.
  Put(r, 0, 12, 2);
  TestContainer* screen = Load({Item(1025, 1, r)}, 12);
  auto* button = Made<Button>(screen, 0);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsSelected());
  EXPECT_TRUE(button->IsDisabled());
}

TEST_F(ScreenItems, GaugeOfAnUnknownKindFailsTheScreenWithoutReading) {
  ItemSpec gauge = Item(1017, 1, Bytes(184, 0), 0);
  // The inner catch checks the message and throws again, since EXPECT_THROW sees only what leaves
  // the block and cannot compare the text itself.
  EXPECT_THROW(
      {
        try {
          Load({gauge});
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "SerializedGauge::Deserialize: Unknown gauge type");
          throw;
        }
      },
      std::exception);
  // An empty list shows that the failure came before the gauge was handed to the controls.
  EXPECT_TRUE(env.controls.calls.empty());
  // Kind 2 with 3 scale entries reads 208 + 3 x 36 bytes.
  Bytes record(208, 0);
  // The count of scale entries is 4 bytes at offset 168. The record handed on is still 208 bytes
  // long, with the 3 entries passed apart from it, hence "gauge 208+3".
  Put(record, 168, 3, 4);
  record.resize(208 + 3 * 36, 0);
  Load({Item(1017, 1, record, 2)});
  EXPECT_EQ(env.controls.calls, (std::vector<std::string>{"gauge 208+3"}));
}

TEST_F(ScreenItems, AlarmListReadsItsBitSetOnlyWhenAsked) {
  struct Case {
    uint8_t byte4;
    uint16_t count;
    std::size_t words;
  };
  // The number of words is the count divided by 32, plus one: 32 gives 2 and 31 gives 1. A count
  // of 0 reads none, and so does a set top bit in byte 4, whatever the count.
  const Case cases[] = {{0, 32, 2}, {0, 31, 1}, {0x80, 32, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    Bytes record(196, 0);
    record[4] = c.byte4;
    Put(record, 156, c.count, 2);
    // Room for four words follows the record, more than any case reads, so the size of the file
    // does not limit the result.
    record.resize(196 + 4 * 4, 0);
    env.controls.calls.clear();
    Load({Item(1009, 1, record)});
    EXPECT_EQ(env.controls.calls, (std::vector<std::string>{"alarms " + std::to_string(c.words)}));
  }
}

TEST_F(ScreenItems, ListBoxReadsTheAppearanceSetsItsFlagsName) {
  auto text = [](uint8_t marker) {
    // The struct keyword names the type even where a function of the same name hides it.
    struct Fixtures::TextStyleRecord t;
    // The marker sits in the low byte below an opaque alpha, so marker 5 becomes 0xFF000005 and is
    // recorded as 5.
    t.textColor = 0xFF000000u | marker;
    const auto b = t.Bytes();
    return Bytes(b.begin(), b.end());
  };
  struct Case {
    const char* name;
    uint8_t byte12;
    uint16_t selected;
    uint8_t content;
    std::vector<uint8_t> sets;
    std::vector<int> values;
    std::string expected;
  };
  // The expected line has four text slots. In the plain case set 5 fills the first slot and is
  // copied to the third; with a selected set of its own the third slot reads 6. Slots two and four
  // are read only in the drop-down case.
  const std::vector<Case> cases = {
      {"drop-down, own selected, frames, doubles", 3, 2, 5, {1, 2, 3, 4}, {7, -2}, "listbox 1 2 3 4 v7 v-2"},
      {"plain: the selected set copies the normal", 0, 1, 0, {5}, {}, "listbox 5 0 5 0"},
      // Byte 15 is the item height: draw mode 2 with a height still reads its own set.
      {"own selected with an item height", 0, 0x1802, 0, {5, 6}, {}, "listbox 5 0 6 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes record(20, 0);
    record[12] = c.byte12;
    // Two bytes, low one first: 0x1802 puts draw mode 2 in byte 14 and the height 0x18 in byte 15.
    // Taken as one number it would not equal 2.
    Put(record, 14, c.selected, 2);
    Put(record, 18, c.values.size(), 2);
    for (uint8_t marker : c.sets) {
      // With content kind 5 each text style is preceded by 36 bytes of frame data. Left out, the
      // reader would take the style bytes for a frame and all later sets would shift.
      if (c.content == 5) record.insert(record.end(), 36, 0);
      const Bytes style = text(marker);
      record.insert(record.end(), style.begin(), style.end());
    }
    // The values follow the last appearance set, and their count is already in bytes 18 and 19.
    // Put takes an integer, so the bits of the double are copied over unchanged and appended as 8
    // bytes.
    for (int v : c.values) {
      double d = v;
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      Put(record, record.size(), bits, 8);
    }
    env.controls.calls.clear();
    Load({Item(1022, 1, record, c.content)});
    ASSERT_EQ(env.controls.calls.size(), 1u);
    // Sets not read keep their defaults (black text: 0).
    EXPECT_EQ(env.controls.calls[0], c.expected);
  }
}

TEST_F(ScreenItems, DateTimeKeysEditTheirClockComponent) {
  // Both keys edit component 3. They differ in the keyboard: 147 opens 65006, while 155 takes its
  // first parameter, 1, as an index into the input settings.
  TestContainer* screen = Load({Item(2000, 1, KeyButton(147, 1, 1, 0, 0)), Item(2000, 2, KeyButton(155, 1, 1, 1, 0))});
  ASSERT_EQ(screen->controls.size(), 2u);
  auto* plain = dynamic_cast<KeyboardEntryAction*>(Made<Button>(screen, 0)->GetReleaseAction());
  auto* styled = dynamic_cast<KeyboardEntryAction*>(Made<Button>(screen, 1)->GetReleaseAction());
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(styled, nullptr);
  EXPECT_EQ(plain->GetComponent(), 3);
  EXPECT_EQ(styled->GetComponent(), 3);
  EXPECT_EQ(plain->GetRequest().keyboardId, 65006);
  EXPECT_EQ(styled->GetRequest().keyboardId, 65012);  // input settings entry 1
  // The button shows the component in a value of its own.
  EXPECT_NE(BoundValue(*Made<Button>(screen, 0)), nullptr);
}

TEST_F(ScreenItems, KeyButtonsRegisterWithTheControlsThatGiveTheirState) {
  NumericValue<int> shared{1}, trend{2};
  env.shared = &shared;
  env.controls.trendValue = &trend;
  // Three states each.
  auto key = [](uint16_t id, uint32_t first, uint32_t second) {
    return Fixtures::KeyButtonRecord(id, 1, 1, first, second, 3, 0);
  };
  // 3073 goes to a graph and 3591 to a parameter list. 14 finds the shared value, 3099 finds the
  // trend value with parameter 4 but not with 5, 4609 waits for a view, and 13 finds nothing, as
  // only id 14 is shared.
  TestContainer* screen =
      Load({Item(2000, 1, key(3073, 6, 2)), Item(2000, 2, key(3591, 8, 0)), Item(2000, 3, key(14, 0, 0)),
            Item(2000, 4, key(3099, 4, 0)), Item(2000, 5, key(3099, 5, 0)), Item(2000, 6, key(4609, 3, 0)),
            Item(2000, 7, key(13, 0, 0))});
  ASSERT_EQ(screen->controls.size(), 7u);
  EXPECT_EQ(env.controls.calls, (std::vector<std::string>{"graph 6/2 3073", "list 8 3591"}));
  // Compares addresses: the buttons registered must be the very ones the screen holds, in item
  // order.
  EXPECT_EQ(env.controls.buttons, (std::vector<Button*>{Made<Button>(screen, 0), Made<Button>(screen, 1)}));
  // The shared value and the trend value select the state; keys without
  // their value show none.
  for (std::size_t i : {2u, 3u})
    EXPECT_NE(dynamic_cast<TagValueBinding*>(Made<Button>(screen, i)->GetValueHandler()), nullptr) << i;
  EXPECT_EQ(BoundValue(*Made<Button>(screen, 2)), &shared);
  EXPECT_EQ(BoundValue(*Made<Button>(screen, 3)), &trend);
  EXPECT_EQ(Made<Button>(screen, 4)->GetValueHandler(), nullptr);
  EXPECT_EQ(Made<Button>(screen, 6)->GetValueHandler(), nullptr);
  // A previous-page key waits for its view.
  EXPECT_EQ(KPN::Controls::ScrollableViewRegistry::WaitingButtonCount(), 1u);
  // The registry is static and would carry the waiting button into later tests, whose counts would
  // then be off.
  KPN::Controls::ScrollableViewRegistry::ClearNavigationButtons();
}

TEST_F(ScreenItems, KeysOfAKeyboardFileAreFoundByTheKeyboardAndRunTheirFunction) {
  auto key = [](uint16_t id, uint32_t first, uint8_t flags = 0) {
    return Fixtures::KeyButtonRecord(id, 1, 1, first, 0, 2, flags);
  };
  ScreenSpec s;
  s.kind = 3;
  s.items = {Item(2000, 1, key(1183, 0)),  Item(2000, 2, key(1185, 0)),       Item(2000, 3, key(1195, 0x10037)),
             Item(2000, 4, key(65281, 9)), Item(2000, 5, key(2070, 0, 0x02)), Item(2000, 6, key(612, 0)),
             Item(2000, 7, key(1186, 0))};
  env.WriteScreen(100, Fixtures::BuildScreenFile(s));
  KPN::Utility::FileStream file;
  ASSERT_TRUE(file.Open(env.GetScreenFilePath(100), KPN::Utility::FileStream::ModeRead));
  KPN::DeSer::SerializedKeyboard keyboardReader(&owner, env, file, 100, 3, nullptr,
                                                KPN::DeSer::SerializedItemFactory::Default(), nullptr);
  ASSERT_TRUE(keyboardReader.Load());
  Keyboard* keyboard = keyboardReader.GetKeyboard();
  ASSERT_NE(keyboard, nullptr);
  std::vector<Button*> keys;
  keyboard->GetControlsByType().ForEach([&](Control& c) {
    if (auto* b = dynamic_cast<Button*>(&c)) keys.push_back(b);
  });
  ASSERT_EQ(keys.size(), 7u);
  // Searches by the id in the release action. A display key such as 1183 has no such action and
  // cannot be found this way, so it is looked up through GetFunctionChildren instead.
  auto byFunction = [&](uint16_t id) -> Button* {
    for (Button* b : keys) {
      auto* action = dynamic_cast<SpecialFunctionAction*>(b->GetReleaseAction());
      if (action && action->GetId() == id) return b;
    }
    return nullptr;
  };
  // Display keys: found by the keyboard, no action of their own.
  ASSERT_EQ(keyboard->GetFunctionChildren(1183).size(), 1u);
  EXPECT_EQ(dynamic_cast<Button*>(keyboard->GetFunctionChildren(1183)[0])->GetReleaseAction(), nullptr);
  // The input key is found and acts on press and release.
  ASSERT_EQ(keyboard->GetFunctionChildren(1185).size(), 1u);
  EXPECT_NE(dynamic_cast<Button*>(keyboard->GetFunctionChildren(1185)[0])->GetPressAction(), nullptr);
  uint32_t value = 0;
  ASSERT_TRUE(keyboard->GetFunctionParameter(1195, value));
  // The record holds 0x10037, and the part above the low 16 bits is not in the result.
  EXPECT_EQ(value, 0x37u);
  ASSERT_EQ(keyboard->GetFunctionChildren(65281).size(), 1u);
  ASSERT_TRUE(keyboard->GetFunctionParameter(65281, value));
  // The record says 9, but the keyboard answers 100, the id it was loaded under.
  EXPECT_EQ(value, 100u);
  ASSERT_NE(byFunction(2070), nullptr);
  EXPECT_TRUE(byFunction(2070)->GetSnapParentBack());
  ASSERT_NE(byFunction(1186), nullptr);
  EXPECT_NE(byFunction(1186)->GetPressAction(), nullptr);
  // No state display on a keyboard, not even the language key's.
  ASSERT_NE(byFunction(612), nullptr);
  EXPECT_EQ(byFunction(612)->GetValueHandler(), nullptr);
  EXPECT_FALSE(byFunction(1186)->GetSnapParentBack());
}

TEST_F(ScreenItems, TheStartupKeyShowsAndEditsTheValueOfTheStartupService) {
  NumberService offering;
  env.startup = &offering;
  TestContainer* screen = Load({Item(2000, 1, KeyButton(800, 1, 1, 0, 0))});
  ASSERT_EQ(screen->controls.size(), 1u);
  Button* field = Made<Button>(screen, 0);
  // The field edits the service's number with the system keypad.
  auto* edit = dynamic_cast<FieldKeyboardAction*>(field->GetReleaseAction());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetRequest().keyboardId, 65010);
  EXPECT_EQ(BoundValue(*field), &offering.number);
  // The value text reaches the service once the kit runs its commands.
  EXPECT_NE(dynamic_cast<ValueTextCommandAction*>(field->GetValueHandler()), nullptr);
  // Loading has only queued the command, so the text is still empty here; it becomes "42" when the
  // handler processes its queue.
  EXPECT_EQ(offering.GetText(), "");
  CGUICommandHandler::Instance().Process();
  EXPECT_EQ(offering.GetText(), "42");
  // The service is a local of this test and is destroyed before the fixture's members, so the
  // reader is dropped while the service still exists.
  reader.reset();
}

TEST_F(ScreenItems, TheStartupKeyOfAServiceWithoutValueOpensAndRunsNothing) {
  StartupService empty;
  env.startup = &empty;
  TestContainer* screen = Load({Item(2000, 1, KeyButton(800, 1, 1, 0, 0))});
  ASSERT_EQ(screen->controls.size(), 1u);
  Button* nothing = Made<Button>(screen, 0);
  // The release action is there even without a value, but its request names no keyboard.
  auto* none = dynamic_cast<FieldKeyboardAction*>(nothing->GetReleaseAction());
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetRequest().keyboardId, KeyboardRequest::kNone);
  EXPECT_EQ(BoundValue(*nothing), nullptr);
  nothing->TriggerAction(true);
  // Lets queued commands run first, so that the empty lists below show that nothing happened and
  // not merely that nothing has happened yet.
  CGUICommandHandler::Instance().Process();
  EXPECT_TRUE(env.functions.runs.empty());
  EXPECT_EQ(empty.GetText(), "");
  // Dropped before the local service goes, as in the test above.
  reader.reset();
}
