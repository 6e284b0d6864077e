/*
 * Feeds whole command lines to the argument parser and checks the result code, the message box and
 * the values read back. ProcessArgs swaps in a recording message box for the length of one call,
 * and Args catches the help and version texts that would otherwise be displayed. In these cases 0
 * means accepted, 2 a bad argument and 3 a bad combination of arguments. Settings live in the
 * parser object, so a test that tries several command lines creates a new one for each.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ProgramArguments.h"
#include "utility/CommandLine.h"
#include "tests/app/MessageBoxRecorder.h"

namespace {

// Joins title and text with a bar so that one string comparison covers both; the middle argument
// of ShowText is ignored.
class Args : public RuntimeProgramArguments {
 public:
  void ShowText(const std::string& text, const std::string&, const std::string& title) override {
    shown.push_back(title + "|" + text);
  }
  std::vector<std::string> shown;
};

struct ParseResult {
  int result;
  std::string box;
};

// The recorder has to exist before Process runs, and its destructor resets the message box
// function on return. Only the first box is handed back; an empty string stands for no box.
ParseResult ProcessArgs(Args& a, std::vector<std::string> argv) {
  MessageBoxRecorder boxes;
  int r = a.Process(argv);
  return {r, boxes.texts.empty() ? std::string() : boxes.texts.front()};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(ProgramArguments, DefaultsWithoutArguments) {
  Args a;
  EXPECT_EQ(ProcessArgs(a, {}).result, 0);
  EXPECT_EQ(a.GetDebugLogPath(), "KdxDebug.log");
  EXPECT_EQ(a.GetLogLevel(), "Info");
  EXPECT_EQ(a.GetVisuName(), "Local");
  EXPECT_EQ(a.GetGroupName(), "Local");
  EXPECT_TRUE(a.IsGui());
  EXPECT_FALSE(a.IsWebDaemon());
  EXPECT_FALSE(a.GetProjectDirectory().empty());
  EXPECT_EQ(a.GetProjectDirectory().back(), '/');
  // Pins the exact length of the usage text, so an edit to the help has to be matched here.
  EXPECT_EQ(a.Usage().size(), 247u);
}

TEST(ProgramArguments, OptionsInAnyCase) {
  Args a;
  // The port is the last option and has a trailing letter: 70000x is refused with 2, although the
  // options before it are the same ones accepted below.
  ASSERT_EQ(
      ProcessArgs(a, {"\\Flash\\PROGRAM.EXE", "-PROJECT", "\\Flash\\Proj", "-commOff", "-noimageprefetch", "-atftest",
                      "-useUngracefulCommShutdown", "-dbglogpath", "x.log", "-logfilter", "A;B", "-q2qport", "70000x"})
          .result,
      2);
  Args b;
  ASSERT_EQ(ProcessArgs(b, {"\\Flash\\PROGRAM.EXE", "-PROJECT", "\\Flash\\Proj", "-commOff", "-noimageprefetch",
                            "-atftest", "-useUngracefulCommShutdown", "-dbglogpath", "x.log", "-logfilter", "A;B",
                            "-q2qport", "0", "-visu", "a@b@c"})
                .result,
            0);
  // The folder is cut off and the name lower-cased, while the joined command line further down
  // keeps the spelling as given.
  EXPECT_EQ(b.GetExecutableName(), "program.exe");
  // Only the closing slash is added; the backslashes inside the path stay.
  EXPECT_EQ(b.GetProjectDirectory(), "\\Flash\\Proj/");
  EXPECT_TRUE(b.IsCommOff());
  EXPECT_TRUE(b.IsNoImagePrefetch());
  EXPECT_TRUE(b.IsAtfTest());
  EXPECT_TRUE(b.IsUngracefulCommShutdown());
  EXPECT_EQ(b.GetDebugLogPath(), "x.log");
  EXPECT_EQ(b.GetLogFilter(), "A;B");
  // Zero is a valid value here, unlike for -web, where the error table expects it to be refused.
  EXPECT_EQ(b.GetQ2QPort(), 0);
  // The split is at the first @, so a@b@c gives group a and the rest, b@c, as the name.
  EXPECT_EQ(b.GetGroupName(), "a");
  EXPECT_EQ(b.GetVisuName(), "b@c");
  EXPECT_EQ(b.GetCommandLine(),
            "\\Flash\\PROGRAM.EXE -PROJECT \\Flash\\Proj -commOff -noimageprefetch -atftest "
            "-useUngracefulCommShutdown -dbglogpath x.log -logfilter A;B -q2qport 0 -visu a@b@c");
}

TEST(ProgramArguments, OptionalValues) {
  Args a;
  // The value of -debug is optional: the next word starts with a dash, so it is read as an option
  // of its own and the level stays Info.
  ASSERT_EQ(ProcessArgs(a, {"kdx", "-debug", "-quit"}).result, 0);
  EXPECT_EQ(a.GetExecutableName(), "kdx.exe");
  EXPECT_TRUE(a.IsDebug());
  EXPECT_EQ(a.GetLogLevel(), "Info");
  EXPECT_TRUE(a.IsQuit());
  Args b;
  // -readonly, by contrast, takes the next word whatever it looks like. It swallows -quit as its
  // value, which is not a yes, so neither setting is on.
  ASSERT_EQ(ProcessArgs(b, {"kdx", "-readonly", "-quit"}).result, 0);
  EXPECT_FALSE(b.IsReadOnly());
  EXPECT_FALSE(b.IsQuit());
  Args c;
  ASSERT_EQ(ProcessArgs(c, {"kdx", "-readonly", "1", "-debug", "Debug2"}).result, 0);
  EXPECT_TRUE(c.IsReadOnly());
  EXPECT_EQ(c.GetLogLevel(), "Debug2");
}

TEST(ProgramArguments, ModesAndPorts) {
  Args a;
  ASSERT_EQ(ProcessArgs(a, {"kdx", "-web", "8080", "-q2qport", "4000", "-visu", "plant@line1"}).result, 0);
  EXPECT_TRUE(a.IsWeb());
  EXPECT_FALSE(a.IsGui());
  EXPECT_EQ(a.GetWebClientPort(), 8080);
  EXPECT_EQ(a.GetQ2QPort(), 4000);
  EXPECT_EQ(a.GetGroupName(), "plant");
  EXPECT_EQ(a.GetVisuName(), "line1");
  Args b;
  // -nogui is accepted only in company with -webdaemon; alone it ends with 3, as the error table
  // shows.
  ASSERT_EQ(ProcessArgs(b, {"kdx", "-webdaemon", "-nogui"}).result, 0);
  EXPECT_TRUE(b.IsWebDaemon());
  EXPECT_FALSE(b.IsGui());
}

TEST(ProgramArguments, ErrorsShowTheBoxAndStopParsing) {
  const std::string tail = "\n\nSyntax: kdx.exe " + Args().Usage() + "\n\nThe system will shutdown.";
  struct Case {
    std::vector<std::string> argv;
    int result;
    std::string message;
  } cases[] = {
      {{"kdx", "-project"}, 2, "No directory given for parameter '-project'"},
      {{"kdx", "-web"}, 2, "No port specified for '-web' parameter"},
      {{"kdx", "-web", "0"}, 2, "Invalid argument -web 0"},
      {{"kdx", "-web", "70000"}, 2, "Invalid argument -web 70000"},
      {{"kdx", "-web", "abc"}, 2, "Invalid argument -web abc"},
      {{"kdx", "-dbglogpath"}, 2, "No path given for parameter '-dbgLogPath'"},
      {{"kdx", "-logfilter"}, 2, "No filter specified for parameter '-logfilter'"},
      {{"kdx", "-q2qport"}, 2, "No port given for parameter '-q2qport'"},
      {{"kdx", "-q2qport", "70000"}, 2, "Invalid argument -q2qport 70000"},
      {{"kdx", "-visu"}, 2, "No value given for parameter '-visu'. Value format GROUP@VISU"},
      {{"kdx", "-VISU", "plant"}, 2, "Invalid argument '-visu' wrong format."},
      {{"kdx", "-Bogus", "-web"}, 2, "Invalid argument: -bogus"},
      {{"kdx", "-project", "proj\xff\xfe"},
       2,
       "The project directory 'proj\xEF\xBF\xBD\xEF\xBF\xBD/' is not UTF-8 text; the runtime cannot open files "
       "under it. Rename the directory."},
      {{"kdx", "-nogui"}, 3, "Cannot use parameter '-nogui' without '-webdaemon'."},
      {{"kdx", "-web", "8080", "-webdaemon"},
       3,
       "Invalid parameter combination: '-isKVB' used together with '-noGui' or '-webdaemon'."},
  };
  // Messages name the option in a fixed spelling, not as typed: -VISU is reported as -visu. In the
  // row with -Bogus the incomplete -web behind it must not be the error that shows. In the row
  // with the bytes FF FE, each invalid byte turns into one replacement character, EF BF BD, so the
  // box text itself is valid UTF-8.
  for (const Case& c : cases) {
    Args a;
    ParseResult r = ProcessArgs(a, c.argv);
    EXPECT_EQ(r.result, c.result) << c.message;
    EXPECT_EQ(r.box, c.message + tail);
  }
}

// A project directory in any script is taken as long as its name is UTF-8.
TEST(ProgramArguments, AProjectDirectoryInUtf8IsTakenAsWritten) {
  Args a;
  // The literal is split before the final e because a hex escape takes in every hex digit that
  // follows; 9F and e written together would form one escape too large for a char.
  const ParseResult r = ProcessArgs(a, {"kdx", "-project",
                                        "/srv/Anlage-Gr\xC3\xBC\xC3\x9F"
                                        "e"});
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.box, "");
  EXPECT_EQ(a.GetProjectDirectory(),
            "/srv/Anlage-Gr\xC3\xBC\xC3\x9F"
            "e/");
}

TEST(ProgramArguments, HelpAndVersionGoOn) {
  Args a;
  // -commoff stands behind the two display options to prove that parsing continues after them.
  ASSERT_EQ(ProcessArgs(a, {"kdx", "-help", "-version", "-commoff"}).result, 0);
  EXPECT_TRUE(a.IsHelp());
  EXPECT_TRUE(a.IsCommOff());
  ASSERT_EQ(a.shown.size(), 2u);
  EXPECT_EQ(FirstLine(a.shown[0]), "Kaveno runtime system parameter|Kaveno Runtime System");
  EXPECT_NE(a.shown[0].find("-version\t\tDisplay executable and compiler version\n"), std::string::npos);
  EXPECT_EQ(a.shown[1].compare(0, 13, "Version Info|"), 0);
}

TEST(ProgramArguments, CommandLineQuotesWhatNeedsIt) {
  // Quotes go around an argument with a blank, an empty one, which would otherwise vanish, and one
  // that contains quotes, which are escaped with a backslash.
  EXPECT_EQ(KPN::Utility::JoinCommandLine({"kdx", "-project", "/a b/", "", "say \"hi\""}),
            "kdx -project \"/a b/\" \"\" \"say \\\"hi\\\"\"");
}

}  // namespace
