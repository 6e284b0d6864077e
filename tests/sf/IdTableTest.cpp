#include "tests/sf/SfTestSupport.h"

#include "sf/Registration.h"

#include <gtest/gtest.h>

#include <set>

namespace {

typedef std::pair<std::uint16_t, std::uint16_t> R;

// The command table's ids by function group, as projects and PLCs use them.
const R Golden[] = {
    // alarms, screen, scripts, system, clock, backlight, dialogs, window, exports, screenshots
    {0x0000, 0x0005},
    {0x000A, 0x0010},
    {0x0014, 0x0016},
    {0x0018, 0x0018},
    {0x0020, 0x0020},
    {0x0062, 0x0067},
    {0x007E, 0x0083},
    {0x0085, 0x0086},
    {0x0089, 0x0089},
    {0x0090, 0x009D},
    {0x00A4, 0x00A5},
    {0x00B4, 0x00B5},
    {0x00C5, 0x00C6},
    {0x00CA, 0x00CB},
    {0x00CE, 0x00CF},
    {0x00D1, 0x00DE},
    {0x00E7, 0x00E7},
    {0x00FF, 0x00FF},
    // keyboards, language, printing
    {0x0101, 0x0102},
    {0x0105, 0x0107},
    {0x0109, 0x0109},
    {0x017A, 0x017A},
    {0x01C8, 0x01C8},
    {0x0264, 0x0264},
    {0x0300, 0x0300},
    {0x030D, 0x030D},
    {0x0314, 0x0315},
    {0x0320, 0x0322},
    // keys, layouts, answers, navigation
    {0x041B, 0x041C},
    {0x0420, 0x0420},
    {0x0480, 0x0485},
    {0x0488, 0x048B},
    {0x048D, 0x0493},
    {0x04A1, 0x04A3},
    {0x04A7, 0x04AC},
    {0x04AE, 0x04AF},
    {0x04B3, 0x04B5},
    {0x04C0, 0x04C2},
    {0x04C4, 0x04C4},
    {0x04C6, 0x04C6},
    {0x04C9, 0x04CC},
    // users
    {0x0500, 0x050D},
    {0x0520, 0x0520},
    {0x0522, 0x0528},
    {0x052A, 0x052C},
    {0x0530, 0x0531},
    {0x0534, 0x053B},
    {0x053E, 0x0540},
    // synchronised keys
    {0x0608, 0x0608},
    {0x062D, 0x062D},
    {0x0630, 0x0639},
    {0x0680, 0x0680},
    {0x0688, 0x068B},
    {0x0691, 0x0694},
    // recipes
    {0x0800, 0x080F},
    {0x0813, 0x0821},
    {0x0823, 0x0825},
    // communications
    {0x0B00, 0x0B04},
    {0x0B0E, 0x0B11},
    {0x0B1A, 0x0B25},
    {0x0B2E, 0x0B31},
    {0x0B3A, 0x0B3A},
    {0x0B40, 0x0B4D},
    // trends and archives, parameter list
    {0x0C03, 0x0C04},
    {0x0C06, 0x0C1F},
    {0x0E00, 0x0E0C},
    // log, conversion, sub-screens, webcam, video, image, list box, HTML, clients, special
    {0x1000, 0x1005},
    {0x1100, 0x1101},
    {0x1200, 0x1204},
    {0x1300, 0x1305},
    {0x1400, 0x1406},
    {0x1500, 0x1503},
    {0x1600, 0x1607},
    {0x1700, 0x1703},
    {0x1800, 0x1800},
    {0xFF00, 0xFF01},
    {0xFFFE, 0xFFFE},
};

std::set<std::uint16_t> Expand(const R* begin, const R* end) {
  std::set<std::uint16_t> ids;
  for (const R* r = begin; r != end; ++r)
    for (unsigned id = r->first; id <= r->second; ++id) ids.insert(static_cast<std::uint16_t>(id));
  return ids;
}

std::vector<std::uint16_t> Ids(const SF::SpecialFunctions::Table& table) {
  std::vector<std::uint16_t> ids;
  for (const auto& entry : table) ids.push_back(entry.first);
  return ids;
}

TEST(IdTableTest, TheRuntimeTableHoldsExactlyTheIdsOnce) {
  const std::set<std::uint16_t> golden = Expand(std::begin(Golden), std::end(Golden));
  ASSERT_EQ(352u, golden.size());

  SF::SpecialFunctions table{SF::CallerMasks()};
  SF::RegistrationContext context = SF::MakeRegistrationContext(table, nullptr, nullptr, nullptr);
  SF::BuildRuntimeTable(context);
  const std::vector<std::uint16_t> ids = Ids(table.GetCommands());
  EXPECT_EQ(std::vector<std::uint16_t>(golden.begin(), golden.end()), ids);
  EXPECT_EQ((std::vector<std::uint16_t>{0x0800, 0x0801, 0x0802, 0x0807}), Ids(table.GetPlcCommands()));
}

// A registration step that registers an id twice would drop a function
// silently: build each step alone into a fresh table and count.
TEST(IdTableTest, NoStepRegistersAnIdTwice) {
  const std::set<std::uint16_t> golden = Expand(std::begin(Golden), std::end(Golden));
  std::size_t total = 0;
  // Each step, run into a table of its own, adds ids that no other step has.
  std::set<std::uint16_t> seen;
  for (std::size_t step = 0; step < static_cast<std::size_t>(SF::Step::Count); ++step) {
    SF::SpecialFunctions one{SF::CallerMasks()};
    SF::RegistrationContext c = SF::MakeRegistrationContext(one, nullptr, nullptr, nullptr);
    // Only this step runs: every other step is replaced by one that does nothing.
    for (std::size_t other = 0; other < static_cast<std::size_t>(SF::Step::Count); ++other)
      SF::SetRuntimeStep(static_cast<SF::Step>(other),
                         other == step ? SF::StepFunction() : SF::StepFunction([](SF::RegistrationContext&) {}));
    SF::BuildRuntimeTable(c);
    for (const auto& e : one.GetCommands()) EXPECT_TRUE(seen.insert(e.first).second) << std::hex << e.first;
    total += one.GetCommands().size();
  }
  for (std::size_t step = 0; step < static_cast<std::size_t>(SF::Step::Count); ++step)
    SF::SetRuntimeStep(static_cast<SF::Step>(step), SF::StepFunction());
  EXPECT_EQ(golden.size(), total);
}

TEST(IdTableTest, AReplacedStepFillsItsIds) {
  std::vector<SfTest::Call> calls;
  SF::SetRuntimeStep(SF::Step::PlcRecipe, [&calls](SF::RegistrationContext& c) {
    SF::RegisterPlcUnder(c, {SF::Id(0x0802)}, SfTest::Recorder{&calls});
  });
  SF::SpecialFunctions table{SF::CallerMasks()};
  SF::RegistrationContext c = SF::MakeRegistrationContext(table, nullptr, nullptr, nullptr);
  SF::BuildRuntimeTable(c);
  SF::SetRuntimeStep(SF::Step::PlcRecipe, SF::StepFunction());
  table.ExecuteFromPlc(0x0802, SF::Param(9, 4u), SF::Param(), 0, SF::Completion());
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(4u, calls[0].first);
  EXPECT_EQ(1u, table.GetPlcCommands().size());
}

TEST(IdTableTest, EmptyBodiesAnswerAsBound) {
  SF::SpecialFunctions table{SF::CallerMasks()};
  SF::RegistrationContext c = SF::MakeRegistrationContext(table, nullptr, nullptr, nullptr);
  SF::BuildRuntimeTable(c);
  SF::Completion none;
  struct Case {
    std::uint16_t id;
    bool answer;
  };
  // The clock keys and the printer change answer true, the about box and
  // the serial mapping false; a body of an unbuilt subsystem false; the
  // keyboard's move keys answer true with no keyboard to move.
  for (const Case& k : {Case{0x0090, true}, Case{0x0098, true}, Case{0x0320, true}, Case{0x00A5, false},
                        Case{0x0B04, false}, Case{0x0802, false}, Case{0x04A1, true}, Case{0x04A2, true}}) {
    const SF::Function& f = table.GetCommands().at(k.id);
    EXPECT_EQ(k.answer, f(k.id, SF::Param(), SF::Param(), nullptr, -1, SF::Caller::Screen, none)) << std::hex << k.id;
  }
}

}  // namespace
