/*
 * Checks the collected tag results and the texts made from them: the report of each kind, the
 * summary of a run and the saved output. Results arrive singly or in batches, and both ways have
 * to give the same texts. A full report lists failed tags first, then passed, then not testable
 * ones, each group in the order of adding. Saving is checked on real files in a fresh temporary
 * directory, including saves that are killed midway.
 */
#include "tool/ResultReport.h"
#include "tests/fixtures/KillAtRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using TagProbe::ResultReport;
using TagProbe::TagResult;

namespace {

// State 0 is passed, 1 failed and 2 not testable. With the reason left empty the report falls back
// on the state's own text, so "Flow" below ends in "failed - Failed".
TagResult Make(std::uint8_t comm, const std::string& name, std::int32_t state, const std::string& reason = "") {
  TagResult r;
  r.communication = comm;
  r.tagName = name;
  r.state = state;
  r.reason = reason;
  return r;
}

// Mixes states and communications on purpose: "Speed" is added first but is listed after "Level"
// and "Flow", which shows the grouping, and "Level" before "Flow" shows that the order within a
// group stays.
ResultReport Sample() {
  ResultReport report;
  report.Add(Make(0, "Speed", 0));
  report.Add(Make(1, "Level", 1, "reading 'Level' failed"));
  report.Add(Make(0, "Setpoint", 2, "Tag defined as write-only - cannot perform the test"));
  report.Add(Make(1, "Flow", 1));
  report.Add(Make(1, "Hours", 0));
  return report;
}

}  // namespace

TEST(ResultReport, ReportKinds) {
  const ResultReport report = Sample();
  // Tag lines end in CR LF, the closing count in a bare LF, and a count names just the groups its
  // kind covers. An unknown kind gives a lone line end.
  struct Case {
    const char* kind;
    const char* output;
  } cases[] = {
      {"Summary", "2 tag(s) failed, 2 tag(s) passed, 1 tag(s) not testable\n"},
      {"All Tags",
       "Comm 1 - \"Level\" failed - reading 'Level' failed\r\n"
       "Comm 1 - \"Flow\" failed - Failed\r\n"
       "Comm 0 - \"Speed\" Success \r\n"
       "Comm 1 - \"Hours\" Success \r\n"
       "Comm 0 - \"Setpoint\" failed - Tag defined as write-only - cannot perform the test\r\n"
       "2 tag(s) failed, 2 tag(s) passed, 1 tag(s) not testable\n"},
      {"Failed Tags",
       "Comm 1 - \"Level\" failed - reading 'Level' failed\r\nComm 1 - \"Flow\" failed - Failed\r\n"
       "2 tag(s) failed\n"},
      {"Passed Tags", "Comm 0 - \"Speed\" Success \r\nComm 1 - \"Hours\" Success \r\n2 tag(s) passed\n"},
      {"Not Tested Tags",
       "Comm 0 - \"Setpoint\" failed - Tag defined as write-only - cannot perform the test\r\n"
       "1 tag(s) not testable\n"},
      {"Something else", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const ResultReport::Texts texts = report.MakeReport(c.kind);
    EXPECT_EQ(c.output, texts.output);
    std::string list = c.output;
    // The text for the list differs from the output only in its line ends: "a\r\nb\n" becomes
    // "a\n\nb\n". Two characters replace two, so stepping on by 2 passes the replacement.
    for (std::size_t at = 0; (at = list.find("\r\n", at)) != std::string::npos; at += 2) list.replace(at, 2, "\n\n");
    EXPECT_EQ(list, texts.list);
  }
}

TEST(ResultReport, UnnamedTags) {
  ResultReport report;
  report.Add(Make(0, "", 0));
  report.Add(Make(0, "", 1));
  report.Add(Make(0, "", 2));
  // Every tag's line has its head, named or not.
  EXPECT_EQ(
      "Comm 0 - \"\" failed - Failed\r\nComm 0 - \"\" Success \r\n"
      "Comm 0 - \"\" failed - Tag defined as write-only - cannot perform the test\r\n"
      "1 tag(s) failed, 1 tag(s) passed, 1 tag(s) not testable\n",
      report.MakeReport("All Tags").output);
}

TEST(ResultReport, Summaries) {
  // The first argument chooses "stopped" or "finished"; a false second one appends a blank line
  // and the note about the host. A report without results still has its line of zeros.
  ResultReport empty;
  EXPECT_EQ("Test finished - 0 tag(s) failed, 0 tag(s) passed, 0 tag(s) not testable\n",
            empty.MakeSummary(false, true));
  const ResultReport report = Sample();
  EXPECT_EQ("Test stopped - 2 tag(s) failed, 2 tag(s) passed, 1 tag(s) not testable\n", report.MakeSummary(true, true));
  EXPECT_EQ("Test stopped - 2 tag(s) failed, 2 tag(s) passed, 1 tag(s) not testable\n\nCannot connect to host PLC!\n",
            report.MakeSummary(true, false));
  EXPECT_EQ("Test finished - 2 tag(s) failed, 2 tag(s) passed, 1 tag(s) not testable\n\nCannot connect to host PLC!\n",
            report.MakeSummary(false, false));
}

// Feeds the same results to one report singly and to another as a batch, with and without a list
// of names, and compares every text of the two.
TEST(ResultReport, ABatchReportsAsItsResultsAddedOneByOne) {
  // Place 2 has an empty name, so a tag can be unnamed although the list covers it.
  auto names = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"P", "Q", "", "R", "S", "T"});
  struct Tag {
    std::uint32_t place;
    std::int32_t state;
    std::string reason;
  };
  // Passes that join, a reason, a gap, a place beyond the names.
  const std::vector<Tag> tags{
      {0, 0, ""}, {1, 0, ""}, {2, 1, "lost"}, {3, 2, "Tag defined as write-only - cannot perform the test"},
      {4, 1, ""}, {5, 0, ""}, {7, 0, ""},     {8, 0, ""}};
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "without names");
    TagProbe::TagResultBatch batch;
    batch.communication = 3;
    if (named) batch.names = names;
    ResultReport single, batched;
    // One result before the batch and one after it show that the batch keeps its position in the
    // order of adding.
    single.Add(Make(0, "before", 1, "first"));
    batched.Add(Make(0, "before", 1, "first"));
    for (const Tag& t : tags) {
      // A copy is moved into the batch, since the original is needed again for the single result
      // and for the second round.
      std::string reason = t.reason;
      batch.Add(t.place, t.state, std::move(reason));
      // The place is compared with the size before it is used as an index; places 7 and 8 lie
      // beyond the six names and become unnamed tags.
      single.Add(Make(3, named && t.place < names->size() ? (*names)[t.place] : "", t.state, t.reason));
    }
    // Neighbouring passes share a run, so eight tags give six: 0 with 1, then 2, 3, 4 and 5 alone,
    // then 7 with 8. Places 5 and 7 both passed but do not join, because 6 is missing between
    // them.
    EXPECT_EQ(6u, batch.runs.size());
    batched.Add(batch);
    single.Add(Make(1, "after", 0));
    batched.Add(Make(1, "after", 0));
    for (const char* kind : ResultReport::ReportKinds) {
      SCOPED_TRACE(kind);
      EXPECT_EQ(single.MakeReport(kind).output, batched.MakeReport(kind).output);
      EXPECT_EQ(single.MakeReport(kind).list, batched.MakeReport(kind).list);
    }
    EXPECT_EQ(single.MakeSummary(false, true), batched.MakeSummary(false, true));
    // The failed ones are "before" and places 2 and 4; the passed ones are places 0, 1, 5, 7 and 8
    // and "after".
    EXPECT_EQ(3, batched.Count(TagProbe::StateFailed));
    EXPECT_EQ(6, batched.Count(TagProbe::StatePassed));
  }
  // The lines themselves, from the list of names.
  TagProbe::TagResultBatch batch;
  batch.communication = 4;
  batch.names = names;
  // Places count from 0, so 3 and 4 pick "R" and "S" from the shared list.
  batch.Add(3, 1, std::string("lost"));
  batch.Add(4, 0, std::string());
  ResultReport report;
  report.Add(batch);
  EXPECT_EQ(
      "Comm 4 - \"R\" failed - lost\r\nComm 4 - \"S\" Success \r\n"
      "1 tag(s) failed, 1 tag(s) passed, 0 tag(s) not testable\n",
      report.MakeReport("All Tags").output);
}

TEST(ResultReport, TextsStayWithAMovedReportAndNamesGoWithAClearedOne) {
  auto names = std::make_shared<const std::vector<std::string>>(
      std::vector<std::string>{"A name longer than a short string holds"});
  ResultReport report;
  report.Add(Make(0, "Another name longer than a short string", 1, "a reason longer than a short string"));
  TagProbe::TagResultBatch batch;
  batch.names = names;
  batch.Add(0, 0, std::string());
  report.Add(batch);
  // Taken before the first move, as the reference for both the move constructor and the move
  // assignment.
  const std::string expected = report.MakeReport("All Tags").output;
  ResultReport moved(std::move(report));
  EXPECT_EQ(expected, moved.MakeReport("All Tags").output);
  ResultReport assigned;
  assigned = std::move(moved);
  EXPECT_EQ(expected, assigned.MakeReport("All Tags").output);
  // Held here, by the batch and by the report.
  EXPECT_EQ(3, names.use_count());
  // Clearing gives up the report's share of the names: of three owners, the local pointer and the
  // batch remain.
  assigned.Clear();
  EXPECT_EQ(2, names.use_count());
  EXPECT_EQ("0 tag(s) failed, 0 tag(s) passed, 0 tag(s) not testable\n", assigned.MakeReport("All Tags").output);
  EXPECT_EQ(0, assigned.Count(TagProbe::StatePassed));
  EXPECT_EQ(0, assigned.Count(TagProbe::StateFailed));
}

TEST(ResultReport, StateTexts) {
  EXPECT_EQ("Failed", TagProbe::StateText(1));
  EXPECT_EQ("Tag defined as write-only - cannot perform the test", TagProbe::StateText(2));
  EXPECT_EQ("OK", TagProbe::StateText(0));
  // Any state other than 1 and 2 reads "OK", shown here with 7.
  EXPECT_EQ("OK", TagProbe::StateText(7));
}

TEST(ResultReport, SaveWritesMarkAndBytesAndReplaces) {
  // Has to be a writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/kaveno-tool-XXXXXX";
  ASSERT_NE(nullptr, ::mkdtemp(pattern));
  const std::string path = std::string(pattern) + "/output.txt";
  // Reads the raw bytes, so that the mark and the CR LF line ends can be compared exactly.
  auto read = [&] {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_TRUE(ResultReport::SaveOutput(path, "first line\r\nsecond\n"));
  EXPECT_EQ(
      "\xEF\xBB\xBF"
      "first line\r\nsecond\n",
      read());
  // The shorter text must replace the longer one completely, with the mark EF BB BF written anew.
  // Even an empty output leaves a file of these three bytes.
  EXPECT_TRUE(ResultReport::SaveOutput(path, "x\n"));
  EXPECT_EQ("\xEF\xBB\xBFx\n", read());
  EXPECT_TRUE(ResultReport::SaveOutput(path, ""));
  EXPECT_EQ("\xEF\xBB\xBF", read());
  // A missing directory is not created; the save reports false.
  EXPECT_FALSE(ResultReport::SaveOutput(std::string(pattern) + "/missing/output.txt", "x"));
  std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
}

// A save killed at any moment leaves the last output or the new one, whole.
TEST(ResultReport, KilledSaveLeavesTheOldOrTheNewOutputWhole) {
  char pattern[] = "/tmp/kaveno-tool-XXXXXX";
  ASSERT_NE(nullptr, ::mkdtemp(pattern));
  const std::string path = std::string(pattern) + "/output.txt";
  // Two versions large enough that a kill often lands inside a write.
  const std::string versions[2] = {std::string(300000, 'a') + "\r\n", std::string(200000, 'b') + "\r\n"};
  // A complete file has to exist before the first kill, or the check could find none.
  ASSERT_TRUE(ResultReport::SaveOutput(path, versions[0]));
  ASSERT_TRUE(TestSupport::KillAtRandom(
      50,
      [&](int) {
        static unsigned saves = 0;
        // Alternates the two versions, beginning with the second, so that the first save already
        // changes the content.
        ResultReport::SaveOutput(path, versions[++saves % 2]);
      },
      [&](int round) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        // A whole file is the mark plus one version, for the first one 3 + 300000 + 2 = 300005
        // bytes. The size in the message tells a cut file from a mixed one.
        EXPECT_TRUE(text == "\xEF\xBB\xBF" + versions[0] || text == "\xEF\xBB\xBF" + versions[1])
            << round << ": " << text.size() << " bytes";
      }));
  // The next save of the same file leaves nothing of the killed ones.
  ASSERT_TRUE(ResultReport::SaveOutput(path, versions[0]));
  // Killed saves may leave files beside the output; after one complete save the list of such files
  // must be empty.
  EXPECT_EQ(std::vector<std::string>(), TestSupport::LeftBeside(path));
  std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
}
