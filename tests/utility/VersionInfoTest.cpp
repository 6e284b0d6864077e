/*
 * Tests the text built from packed version numbers, alone and behind the headings for project and
 * runtime.
 */
#include "utility/VersionInfo.h"

#include <gtest/gtest.h>

using KPN::Utility::VersionInfo;

TEST(VersionInfo, ComposesPackedVersions) {
  // With eight or nine digits the last six form two groups: 10006027 gives 10, 006 and 027. The
  // other lengths show 0 first and take groups of three from the left, so 1234567 gives 123 and
  // 456.
  struct Case {
    uint32_t version;
    const char* shown;
  } cases[] = {
      {10006027u, "10.6 [27] (10006027)"},
      {1234567u, "0.123 [456] (1234567)"},
      {0u, "0.0 [0] (0)"},
      {123045006u, "123.45 [6] (123045006)"},
      {12u, "0.12 [0] (12)"},
      {4294967295u, "0.429 [496] (4294967295)"},
  };
  for (const Case& c : cases) {
    VersionInfo info(1u, 1u);
    // The constructor has already written text, so only the appended part is compared.
    const std::string before = info.GetText();
    info.AppendVersion(c.version);
    EXPECT_EQ(info.GetText(), before + c.shown) << c.version;
  }
}

TEST(VersionInfo, RuntimeText) {
  VersionInfo info(VersionInfo::kRuntimeCompilerVersion);
  EXPECT_EQ(info.GetText(),
            "\nRuntime version \t:10.6.13 (47549) "
            "\nRuntime compiler version: 10.6 [27] (10006027)");
}

TEST(VersionInfo, ProjectAndRuntimeText) {
  VersionInfo info(10005001u, VersionInfo::kRuntimeCompilerVersion);
  EXPECT_EQ(info.GetText(),
            "\nProject compiler version: 10.5 [1] (10005001)"
            "\nRuntime compiler version: 10.6 [27] (10006027)");
}
