// The help screen control: what each kind shows, the missing information
// message, the touch that closes the help, and the marker of a help image.
#include "controls/windows/HelpScreen.h"

#include "utility/ByteOrder.h"
#include "alarm/Alarm.h"
#include "alarm/AlarmTextService.h"
#include "alarm/ServiceAbs.h"
#include "alarm/TextSourceAbs.h"
#include "project/values/BoolValue.h"
#include "render/SpecialFunctionsAbs.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/FakeRunnerGUI.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

using KPN::Controls::HelpScreen;
using KPN::Utility::WriteLe16;

// Records each plain Execute call with its caller, so a test can tell which special function a
// control started and on whose behalf.
class Functions : public SF::SpecialFunctionsAbs {
 public:
  bool Execute(std::uint16_t id, const SF::Param&, const SF::Param&, SF::ButtonBase*, SF::Caller caller,
               std::int16_t) override {
    run.emplace_back(id, caller);
    return true;
  }
  // Neither records anything nor calls the completion, so a close sent this way would leave run
  // empty.
  void ExecuteWithCompletion(std::uint16_t, std::uint16_t, std::uint16_t, bool,
                             const boost::function<void()>&) override {}
  std::vector<std::pair<std::uint16_t, SF::Caller>> run;
};

class Runner : public Fixtures::FakeRunner {
 public:
  // Hands out a pointer into the help map, null for an unknown id. The pointer stays good until
  // that entry is erased or the map is destroyed.
  const std::string* GetTextOfTable2(uint32_t id) override {
    auto it = help.find(id);
    return it == help.end() ? nullptr : &it->second;
  }
  SF::SpecialFunctionsAbs* GetSpecialFunctions() override { return &functions; }
  std::map<uint32_t, std::string> help;
  Functions functions;
};

// The alarm texts of the language in use, by text id.
class AlarmTexts : public Alarm::TextSourceAbs {
 public:
  // Returns a copy, and an empty string for an id that is not in the map.
  std::string GetAlarmText(std::uint32_t id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  }
  // Project texts are always empty, so a text that a control shows cannot have come from here.
  std::string GetProjectText(std::uint32_t) const override { return std::string(); }
  std::map<std::uint32_t, std::string> texts;
};

// An alarm service that only gives texts, through the alarm text service.
class Alarms : public Alarm::ServiceAbs {
 public:
  // The service shares ownership of the texts with the fixture. A test can therefore edit the map
  // after construction and the service reads the new entry.
  explicit Alarms(const boost::shared_ptr<AlarmTexts>& texts)
      : ServiceAbs(nullptr, boost::make_shared<Alarm::AlarmTextService>(nullptr, nullptr, texts)) {}
  int AppendEntry(const Alarm::Alarm&) override { return 1; }
  void AcknowledgeAll(bool) override {}
  void Acknowledge(const Alarm::Alarm&) override {}
  void UpdateIndicators() override {}
  void ClearAllHistory() override {}
  void Start() override {}
  bool ClearHistory(const std::vector<std::uint8_t>&) override { return false; }
  bool LoadHistory(bool) override { return false; }
  void ClearSysHistory() override {}
};

class Messages : public SystemMessage::Observer {
 public:
  // Keeps only the text, in order of arrival; id, level and action are dropped, so tests cannot
  // check those.
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    texts.push_back(text);
  }
  std::vector<std::string> texts;
};

class HelpScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The observer list is reached through static calls and outlives a single test, so it is
    // emptied before this test's recorder goes in and again in TearDown.
    SystemMessage::ClearObservers();
    SystemMessage::RegisterObserver(messages);
    // Ids 11 and 12 link the screen information to the runner's table: wordA leads to the text
    // expected for kind 0, wordB to the one for kind 1.
    runner.help = {{11, "First help"}, {12, "Second help"}};
    info.wordA = 11;
    info.wordB = 12;
    // A 200 x 100 control at (10, 20).
    header.fill(0);
    // The four words are edges, not sizes: left 10 and right 210 give the width 200, top 20 and
    // bottom 120 the height 100.
    WriteLe16(&header[14], 10), WriteLe16(&header[16], 20), WriteLe16(&header[18], 210), WriteLe16(&header[20], 120);
  }
  void TearDown() override { SystemMessage::ClearObservers(); }
  std::unique_ptr<HelpScreen> Make(uint16_t kind, const ScreenInfo* entry, const Alarm::Alarm* alarm = nullptr,
                                   uint8_t shrink = 0) {
    // The kind is stored low byte first, so kind 3 becomes 3, 0. The shrink value goes into the
    // last byte.
    const uint8_t record[4] = {uint8_t(kind), uint8_t(kind >> 8), 0, shrink};
    return std::unique_ptr<HelpScreen>(
        new HelpScreen(nullptr, header.data(), frames, text, record, entry, alarm, &alarms, &runner));
  }
  // An entry of a project alarm whose definition has the text id.
  Alarm::Alarm AlarmWithText(BitValue& definition, uint32_t textId) {
    // The alarm is built from the definition's address, so callers keep the definition as a local
    // declared before the alarm, which makes it outlive the alarm.
    definition.textId = textId;
    definition.alarmNumber = 3;
    return Alarm::Alarm(&definition, 0, Alarm::Alarm::KindCame);
  }

  boost::shared_ptr<Messages> messages = boost::make_shared<Messages>();
  // Must stay declared before alarms: members are initialised in declaration order, and alarms
  // takes this pointer in its initialiser.
  boost::shared_ptr<AlarmTexts> alarmTexts = boost::make_shared<AlarmTexts>();
  Alarms alarms{alarmTexts};
  Runner runner;
  ScreenInfo info;
  std::array<uint8_t, 104> header;
  KPN::Controls::TableColors frames;
  KPN::Controls::VisualProperties text;
};

TEST_F(HelpScreenTest, TheTextKindsShowTheScreensTextsOrTheAlarmsText) {
  EXPECT_EQ("First help", Make(0, &info)->GetHelpText());
  EXPECT_EQ("Second help", Make(1, &info)->GetHelpText());
  // The alarm's text comes from the alarm service by the definition's
  // text id, in the language the service's texts are in now.
  alarmTexts->texts = {{501, "Pump 3 overheated"}, {502, "Valve stuck"}};
  BitValue definition;
  const Alarm::Alarm alarm = AlarmWithText(definition, 501);
  // No screen information is passed, so the text can only come by way of the alarm.
  std::unique_ptr<HelpScreen> alarmHelp = Make(3, nullptr, &alarm);
  EXPECT_FALSE(alarmHelp->IsInvalid());
  EXPECT_EQ("Pump 3 overheated", alarmHelp->GetHelpText());
  // Changes the map that the service already shares. The control made next must show the new text
  // without the service being rebuilt.
  alarmTexts->texts[501] = "Pumpe 3 zu heiss";
  EXPECT_EQ("Pumpe 3 zu heiss", Make(3, nullptr, &alarm)->GetHelpText());
  BitValue other;
  const Alarm::Alarm otherAlarm = AlarmWithText(other, 502);
  EXPECT_EQ("Valve stuck", Make(3, nullptr, &otherAlarm)->GetHelpText());
  // The alarm's text is drawn as the screens' texts are.
  EXPECT_TRUE(alarmHelp->DoDraw());
  EXPECT_TRUE(messages->texts.empty());
}

TEST_F(HelpScreenTest, MissingInformationIsReportedOnceAndDrawsNothing) {
  // withAlarm 2: an alarm whose definition has no text (text id -1).
  struct Case {
    // Kinds 0 to 2 need screen information, and an alarm does not replace it (second row). Kind 3
    // needs an alarm with a text, and screen information does not replace that (fourth row). Kinds
    // 4 and 5 count as valid with neither.
    uint16_t kind;
    bool withInfo;
    int withAlarm;
    bool invalid;
  } cases[] = {{0, false, 0, true},  {1, false, 1, true}, {2, false, 0, true},  {3, true, 0, true},
               {3, false, 1, false}, {3, true, 2, true},  {4, false, 0, false}, {5, false, 0, false}};
  alarmTexts->texts = {{501, "alarm"}};
  BitValue withText, withoutText;
  // This local array hides the fixture's service of the same name inside the test body; Make still
  // passes the service.
  const Alarm::Alarm alarms[] = {AlarmWithText(withText, 501), AlarmWithText(withoutText, 0xFFFFFFFF)};
  for (const Case& c : cases) {
    // Emptied for each row, so the comparison below sees only what this one control reported.
    messages->texts.clear();
    // withAlarm counts from 1 because 0 means no alarm: 1 picks alarms[0], the one with text 501,
    // and 2 picks alarms[1].
    std::unique_ptr<HelpScreen> help =
        Make(c.kind, c.withInfo ? &info : nullptr, c.withAlarm ? &alarms[c.withAlarm - 1] : nullptr);
    EXPECT_EQ(c.invalid, help->IsInvalid()) << c.kind << " " << c.withAlarm;
    // Comparing whole vectors checks the number as well as the wording: exactly one message for an
    // invalid control, none for a valid one.
    EXPECT_EQ(c.invalid ? std::vector<std::string>{"No valid information for help screen found!"}
                        : std::vector<std::string>{},
              messages->texts)
        << c.kind;
    if (c.invalid) {
      EXPECT_FALSE(help->DoDraw());
    }
  }
}

TEST_F(HelpScreenTest, ATouchClosesTheHelpThroughItsSpecialFunction) {
  std::unique_ptr<HelpScreen> help = Make(0, &info);
  EXPECT_FALSE(help->HasScrollBar());
  // The point (50, 50) lies inside the control, which spans 10 to 210 across and 20 to 120 down.
  EXPECT_TRUE(help->DoClick(eC_FromInt(50), eC_FromInt(50)));
  // An ASSERT, because the lines below index the first entry and must not run on an empty list.
  ASSERT_EQ(1u, runner.functions.run.size());
  EXPECT_EQ(HelpScreen::kCloseHelp, runner.functions.run[0].first);
  EXPECT_EQ(SF::Caller::Screen, runner.functions.run[0].second);
}

TEST_F(HelpScreenTest, TheMarkerOfAScaledImageScalesWithIt) {
  // Reference 400 x 200, the content is about 200 x 100: half size.
  info.wordD = 3;
  info.byteG = 1;
  info.byteH = 1;
  info.byteI = 1;
  info.x = eC_FromInt(400), info.y = eC_FromInt(200);
  // The checks below read these as left 100, top 50, width 40 and height 20, in pixels of the 400
  // x 200 reference.
  info.rect[0] = eC_FromInt(100), info.rect[1] = eC_FromInt(50), info.rect[2] = eC_FromInt(40),
  info.rect[3] = eC_FromInt(20);
  std::unique_ptr<HelpScreen> help = Make(2, &info);
  const CGUIRect content = help->GetContentRect();
  const CGUIRect marker = help->GetMarkerRect();
  // The content rectangle is relative to the control while the marker is in screen coordinates, so
  // the control's origin (10, 20) is added.
  const int left = 10 + eC_ToInt(content.GetX1()), top = 20 + eC_ToInt(content.GetY1());
  const int width = eC_ToInt(content.GetX2() - content.GetX1());
  // With a content width of 200 the marker starts at left + 100 * 200 / 400 = left + 50, and its
  // width is 40 * 200 / 400 = 20. The tolerance of one pixel absorbs rounding.
  EXPECT_NEAR(left + 100 * width / 400, eC_ToInt(marker.GetX1()), 1);
  EXPECT_NEAR(top + 25, eC_ToInt(marker.GetY1()), 1);
  EXPECT_NEAR(40 * width / 400, eC_ToInt(marker.GetX2() - marker.GetX1()), 1);
  // Only byteH changes, so this field alone decides here that a new control has an empty marker
  // rectangle.
  info.byteH = 0;
  EXPECT_EQ(CGUIRect(), Make(2, &info)->GetMarkerRect());
}

}  // namespace

namespace {

// The media content the help screen asks for, recorded.
class MediaMaker : public KPN::Controls::HelpMediaMakerAbs {
 public:
  // Records the request under 4, the record kind that leads to a video; MakeHtml uses 5 in the
  // same way. The caller owns the returned control.
  std::unique_ptr<KPN::Controls::Control> MakeVideo(const CGUIRect& rect, uint16_t index) override {
    asked.push_back({4, index, rect});
    return Made();
  }
  std::unique_ptr<KPN::Controls::Control> MakeHtml(const CGUIRect& rect, uint32_t page) override {
    asked.push_back({5, page, rect});
    return Made();
  }
  // A bare control stands in for real media, enough for GetMediaControl to return something other
  // than null.
  std::unique_ptr<KPN::Controls::Control> Made() {
    std::unique_ptr<KPN::Controls::ScreenControl> control(new KPN::Controls::ScreenControl(nullptr, nullptr));
    return std::unique_ptr<KPN::Controls::Control>(control.release());
  }
  struct Asked {
    int kind;
    uint32_t value;
    CGUIRect rect;
  };
  std::vector<Asked> asked;
};

TEST_F(HelpScreenTest, VideoAndPageKindsShowTheScreensMediaInTheControl) {
  MediaMaker maker;
  // The maker is set for the class, not for one control, and has to be in place before Make, since
  // the media is requested during construction.
  HelpScreen::SetMediaMaker(&maker);
  info.wordC = 7;
  info.wordE = 9;
  // The declarators are initialised from left to right, so the video request is asked[0] and the
  // page request asked[1].
  std::unique_ptr<HelpScreen> video = Make(4, &info), page = Make(5, &info);
  ASSERT_EQ(maker.asked.size(), 2u);
  EXPECT_EQ(maker.asked[0].kind, 4);
  EXPECT_EQ(maker.asked[0].value, 7u);
  EXPECT_EQ(maker.asked[1].kind, 5);
  EXPECT_EQ(maker.asked[1].value, 9u);
  // Inside the control's frame.
  const CGUIRect& r = maker.asked[0].rect;
  EXPECT_GE(r.GetX1(), eC_FromInt(10));
  EXPECT_LE(r.GetX2(), eC_FromInt(210));
  EXPECT_GE(r.GetY1(), eC_FromInt(20));
  EXPECT_LE(r.GetY2(), eC_FromInt(120));
  EXPECT_NE(video->GetMediaControl(), nullptr);
  EXPECT_NE(page->GetMediaControl(), nullptr);
  // A screen without help video asks for none.
  info.wordC = 0xFFFF;
  EXPECT_EQ(Make(4, &info)->GetMediaControl(), nullptr);
  // The count is still 2, so the maker was not called at all, rather than called and its result
  // dropped.
  EXPECT_EQ(maker.asked.size(), 2u);
  // The maker is a local, so it is taken out before it is destroyed; help screens made by later
  // tests would otherwise call a dead object.
  HelpScreen::SetMediaMaker(nullptr);
}

}  // namespace
