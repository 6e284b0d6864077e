/*
 * Checks the texts that ComputeText makes for a function id out of the callbacks in a
 * TextEnvironment, and then that a string value made by the factory takes such a text when it is
 * activated. The first test calls ComputeText directly with fixed callbacks; the second puts it
 * behind Sources::texts.
 */
#include "tags/sysvalue/Factory.h"
#include "tags/sysvalue/Info.h"
#include "tags/sysvalue/TextSource.h"

#include "project/values/StringValue.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Tag::SystemValue::ComputeText;
using Tag::SystemValue::TextEnvironment;

namespace {

// The text starts as "before", so an id that supplies nothing can be told from one that supplies
// an empty text.
std::string Text(std::uint8_t id, const TextEnvironment& env, std::string text = "before") {
  ComputeText(id, env, text);
  return text;
}

TEST(SysValueText, TextsByFunctionId) {
  TextEnvironment env;
  // Each call of versionNumber uses up one entry, so the two entries allow two reads per text and
  // are refilled before each further check. 1205 is shown as 12 and a two-digit 05.
  std::vector<std::uint32_t> versions = {1205, 1205};
  env.versionNumber = [&] {
    auto v = versions.front();
    versions.erase(versions.begin());
    return v;
  };
  env.currentScreenId = [] { return -1; };
  env.defaultScreenIndex = [] { return 4; };
  // With -1 as the current screen, the default index 4 has to be asked for; another index would
  // give "x".
  env.screenFilePath = [](int index) { return index == 4 ? "screens/Main_Menu_1.scr" : "x"; };
  env.boardInfo = [](unsigned n, std::string& text) {
    if (n == 6) return false;
    text = "board" + std::to_string(n);
    return true;
  };
  env.platformCode = [] { return 3; };
  env.languageFilePath = [] { return "/lang/de/texts.xml"; };
  env.ipAddresses = [] { return std::vector<std::string>{"10.0.0.2"}; };

  EXPECT_EQ(Text(1, env), "12.05");
  versions = {1200, 1200};
  EXPECT_EQ(Text(1, env), "12.00");
  versions = {703, 703};
  EXPECT_EQ(Text(1, env), "7.03");
  // Ids 4, 5 and 142 all start from "screens/Main_Menu_1.scr": the file name, the name without its
  // extension, and that name with spaces for underscores.
  const std::vector<std::pair<std::uint8_t, std::string>> cases = {
      {2, "10.6.13 (47549) "},
      {3, "board4"},
      {7, "???"},
      {12, "board1"},
      {4, "Main_Menu_1.scr"},
      {5, "Main_Menu_1"},
      {142, "Main Menu 1"},
      {8, "texts.xml"},
      {13, "-.--"},
      {26, "Linux Embedded"},
      {32, ""},
      {39, ""},
      {145, "10.0.0.2"},
      {146, "---"},
      {6, "before"},
      {9, "before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.first));
    EXPECT_EQ(Text(c.first, env), c.second);
  }
  env.ipAddresses = [] { return std::vector<std::string>{}; };
  EXPECT_EQ(Text(145, env), "before");
  env.platformCode = [] { return 7; };
  try {
    Text(26, env);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown platform: <7>");
  }
}

TEST(SysValueText, ActivatedTextValuesTakeTheirText) {
  Tag::SystemValue::Sources sources;
  TextEnvironment env;
  env.nameStem = [] { return "stem"; };
  sources.texts = [env](std::uint8_t id, std::string& text) { return ComputeText(id, env, text); };
  Tag::SystemValue::FactoryKDX factory(sources);
  for (std::uint8_t id : {9, 6}) {
    auto value = factory.CreateString(id);
    auto* info = dynamic_cast<Tag::SystemValue::Info*>(value.get());
    ASSERT_NE(info, nullptr);
    info->Activate();
    EXPECT_TRUE(info->IsActivated());
    // Id 6 gets no text and its value stays empty, yet it still counts as activated.
    EXPECT_EQ(value->ToString(), id == 9 ? "stem" : "");
  }
}

}  // namespace
