/*
 * Checks how a parameter list's name becomes a .csv file name and how that name is then placed in
 * the data directory.
 */
#include "sf/ParameterListFunctions.h"

#include "sf/ExportNames.h"

#include <gtest/gtest.h>

namespace {

// "report. ." loses its dots and blank before .csv is added. A name made only of such characters
// ends up empty, without an extension.
TEST(ParameterListCsvName, EndsInCsvAfterTrailingSeparatorsDotsAndBlanksAreCut) {
  struct Case {
    const char* name;
    const char* result;
  } cases[] = {
      {"report", "report.csv"},
      {"report.", "report.csv"},
      {"report. .", "report.csv"},
      {"dir/report/", "dir/report.csv"},
      {"\\Storage Card\\params\\", "\\Storage Card\\params.csv"},
      {"list.csv", "list.csv"},
      {"list.CSV", "list.CSV"},
      {"list.txt", "list.txt.csv"},
      {"..", ""},
      {" . / \\", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SF::ParameterListCsvName(c.name), c.result) << c.name;
}

// The name is completed first and placed second, so "/tmp/x." becomes "/tmp/x.csv" and keeps its
// folder.
TEST(ParameterListCsvName, ARelativeNameGoesIntoTheDataDirectoryAndAnAbsoluteOneStays) {
  EXPECT_EQ(SF::InDataDirectory(SF::ParameterListCsvName("report"), "/data/"), "/data/report.csv");
  EXPECT_EQ(SF::InDataDirectory(SF::ParameterListCsvName("/tmp/x."), "/data/"), "/tmp/x.csv");
  EXPECT_EQ(SF::InDataDirectory(SF::ParameterListCsvName("\\\\host\\share\\x"), "/data/"), "\\\\host\\share\\x.csv");
}

}  // namespace
