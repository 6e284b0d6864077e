#include "utility/CommandLine.h"

#include <gtest/gtest.h>

using namespace KPN::Utility;

namespace {

std::vector<std::string> Tokens(const std::u16string& line) {
  std::vector<std::string> v = SplitCommandLine(line.c_str());
  if (!v.empty()) {
    EXPECT_EQ(v[0], GetProgramPath());
    v.erase(v.begin());
  }
  return v;
}

TEST(CommandLine, Splitting) {
  typedef std::vector<std::string> V;
  struct Case {
    std::u16string line;
    V tokens;
  } cases[] = {
      {u"-project \"\\Hard Disk\\Proj\"", V{"-project", "\\Hard Disk\\Proj"}},
      {u"a  b", V{"a", "b"}},
      {u"a b   ", V{"a", "b"}},
      {u"   a b", V{"a", "b"}},
      {u"a\tb", V{"a\tb"}},
      {u"a\"b c\"", V{"a"}},
      {u"a \"b c\" d", V{"a", "b c", "d"}},
      {u"-debug 4 \u00E9t\u00E9", V{"-debug", "4", "\xC3\xA9t\xC3\xA9"}},
      {u"   ", V{}},
      // An empty quoted argument is counted but has no token: the vector
      // holds only the tokens found.
      {u"a \"\" b", V{"a", "b"}},
      {u"\"\"", V{}},
      {u"\"\" \"\"", V{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(c.line), c.tokens);
  }
}

TEST(CommandLine, EmptyAndNullLines) {
  EXPECT_TRUE(SplitCommandLine(u"").empty());
  EXPECT_TRUE(SplitCommandLine(nullptr).empty());
  int count = 5;
  EXPECT_EQ(CommandLineToArgv(nullptr, &count), nullptr);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(CommandLineToArgv(u"", &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CommandLineToArgv(u"a", nullptr), nullptr);
}

TEST(CommandLine, TokenizerCountsEmptyQuotesWithoutPointers) {
  int count = 0;
  WCHAR** block = CommandLineToArgv(u"a \"\" b", &count);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::u16string(block[0]), u"a");
  EXPECT_EQ(std::u16string(block[1]), u"b");
  EXPECT_EQ(block[2], nullptr);
  FreeCommandLineBlock(block);
}

}  // namespace
