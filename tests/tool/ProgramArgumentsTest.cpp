/*
 * Checks how the tool's command line becomes settings, an error box or console text. The fixture's
 * Parse puts a program path in front of the options, runs Process and keeps what was printed,
 * while message boxes are diverted into a record. Process gives 0 for an accepted line and 2 for a
 * rejected one. One arguments object serves all calls of a test, so the tests also show that a
 * later call does not keep values of an earlier one.
 */
#include "tool/ProgramArguments.h"

#include "utility/ShowMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Holds the content of the last box only; the count reveals whether there were more.
struct Box {
  std::string caption;
  std::string text;
  std::uint32_t flags = 0;
  int count = 0;
};

class ToolArguments : public ::testing::Test {
 protected:
  void SetUp() override {
    KPN::Utility::SetMessageBoxFunction(
        [this](const char* caption, const char* text, KPN::Utility::System::MT::Type flags) {
          box.caption = caption;
          box.text = text;
          box.flags = flags;
          ++box.count;
        });
  }
  // Removes the function that captured this fixture, before the record it writes to is destroyed.
  void TearDown() override { KPN::Utility::SetMessageBoxFunction(KPN::Utility::MessageBoxFunction()); }

  // Takes the options by value because the program path is inserted at the front, where Process
  // expects it. Printed text replaces that of the call before, while the box count keeps adding
  // up.
  int Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "/opt/kaveno/TagProbe");
    ::testing::internal::CaptureStdout();
    const int result = arguments.Process(args);
    out = ::testing::internal::GetCapturedStdout();
    return result;
  }

  TagProbe::ProgramArguments arguments;
  Box box;
  std::string out;
};

const std::string Usage =
    "[-project <dir>] [-simulation] [-debug [logLevel]] [-dbglogpath <filename>] [-connerrtimeout [duration]] "
    "[-help][-version]";

// Builds the whole text of an error box. The syntax line names "tagprobe.exe" though Parse passes
// ".../TagProbe": the name is lowered and gets its ending.
std::string ErrorText(const std::string& message) {
  return message + "\n\nSyntax: tagprobe.exe " + Usage + "\n\nThe system will shutdown.";
}

}  // namespace

TEST_F(ToolArguments, UsageLine) { EXPECT_EQ(Usage, TagProbe::ProgramArguments::GetUsage()); }

TEST_F(ToolArguments, Options) {
  // Option names match in any letter case, the directory gets a closing slash, and 30 seconds are
  // stored as 30000 milliseconds.
  EXPECT_EQ(0, Parse({"-PROJECT", "D:\\proj", "-simulation", "-dbglogpath", "My.log", "-connerrtimeout", "30"}));
  EXPECT_EQ("D:\\proj/", arguments.GetProjectDirectory());
  EXPECT_EQ("My.log", arguments.GetDebugLogPath());
  EXPECT_EQ(30000, arguments.GetConnectionErrorTimeout());
  EXPECT_EQ("tagprobe.exe", arguments.GetExecutableName());
  EXPECT_FALSE(arguments.IsDebug());
  EXPECT_TRUE(arguments.IsNoImagePrefetch());
  EXPECT_EQ(0, box.count);

  // An option after -debug is not taken for its level, so the level is "Info". The directory keeps
  // its single slash, and the timeout not given this time is back at -1.
  EXPECT_EQ(0, Parse({"-debug", "-project", "/p/"}));
  EXPECT_TRUE(arguments.IsDebug());
  EXPECT_EQ("Info", arguments.GetLogLevel());
  EXPECT_EQ("/p/", arguments.GetProjectDirectory());
  EXPECT_EQ(-1, arguments.GetConnectionErrorTimeout());

  EXPECT_EQ(0, Parse({"-debug", "Debug2"}));
  EXPECT_EQ("Debug2", arguments.GetLogLevel());
  // Any level text is stored; the boot's logger set-up judges it.
  EXPECT_EQ(0, Parse({"-debug", "4"}));
  EXPECT_EQ("4", arguments.GetLogLevel());
  EXPECT_TRUE(arguments.IsDebug());
  EXPECT_EQ(0, box.count);

  // Text that is no number counts as 0 and is no error, which differs from the -1 of an absent
  // option. Negative values are kept.
  EXPECT_EQ(0, Parse({"-connerrtimeout", "abc"}));
  EXPECT_EQ(0, arguments.GetConnectionErrorTimeout());
  EXPECT_EQ(0, Parse({"-connerrtimeout", "-5"}));
  EXPECT_EQ(-5000, arguments.GetConnectionErrorTimeout());
}

TEST_F(ToolArguments, ConnectionErrorTimeoutsBeyondTheRangeStayAtItsLimits) {
  // The limits apply to the milliseconds: 2147483 s give 2147483000, which fits into 32 bits,
  // while 2147484 s give 2147484000, which does not. The values of twenty digits exceed even 64
  // bits when read; 9223372036854775 still fits there after multiplying and must be limited
  // afterwards.
  const struct {
    const char* seconds;
    int32_t milliseconds;
  } cases[] = {
      {"99999999999999999999", INT32_MAX},
      {"-99999999999999999999", INT32_MIN},
      {"9223372036854775", INT32_MAX},
      {"2147483", 2147483000},
      {"2147484", INT32_MAX},
      {"-2147483", -2147483000},
      {"-2147484", INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(0, Parse({"-connerrtimeout", c.seconds}));
    EXPECT_EQ(c.milliseconds, arguments.GetConnectionErrorTimeout()) << c.seconds;
  }
}

TEST_F(ToolArguments, ProgramNameKeepsOneExe) {
  // Calls Process directly, as Parse would put its own path in front. The ending is recognised in
  // capitals and not added twice.
  std::vector<std::string> args = {"C:\\bin\\TagProbe.EXE"};
  EXPECT_EQ(0, arguments.Process(args));
  EXPECT_EQ("tagprobe.exe", arguments.GetExecutableName());
}

TEST_F(ToolArguments, Errors) {
  // The messages do not repeat the input as typed: "-Bogus" comes back in lower case, and each of
  // the two invalid bytes is shown as one replacement character, EF BF BD.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-project"}, "No directory given for parameter '-project'"},
      {{"-dbglogpath"}, "No path given for parameter '-dbgLogPath'"},
      {{"-connerrtimeout"}, "No path given for parameter '-connerrtimeout'"},
      {{"-Bogus"}, "Invalid argument: -bogus"},
      {{"-project", "proj\xff\xfe"},
       "The project directory 'proj\xEF\xBF\xBD\xEF\xBF\xBD/' is not UTF-8 text; the runtime cannot open files "
       "under it. Rename the directory."},
  };
  for (const Case& c : cases) {
    // Clears the record so that the count of 1 holds for this case alone.
    box = Box();
    EXPECT_EQ(2, Parse(c.args)) << c.message;
    EXPECT_EQ(1, box.count);
    EXPECT_EQ("Invalid program argument", box.caption);
    EXPECT_EQ(ErrorText(c.message), box.text);
    EXPECT_EQ(8u, box.flags);
  }
}

TEST_F(ToolArguments, HelpAndVersion) {
  EXPECT_EQ(0, Parse({"-help"}));
  EXPECT_TRUE(arguments.IsHelp());
  EXPECT_EQ(
      "Kaveno TagProbe Tool\n"
      "Syntax:" +
          Usage +
          "\n"
          "\n"
          "-project\t\tPath to Kaveno project. If not declared, the parent\n"
          "\t\tdirectory will be used\n"
          "-debug\t\tActivates the logging output. If a log level is defined\n"
          "\t\tlogging up to this level will be used.\n"
          "-dbglogpath\t\tDefines the filename for the logging file\n"
          "-connerrtimeout\t\tSets a connection error timeout (in seconds), if there are communication errors and a "
          "timeout occurs then tagprobe will stop running the triggered test\n"
          "\t\trunning it will stop automatically after the time elapses\n"
          "-help\t\tThis help printout\n"
          "-version\t\tDisplay executable and compiler version\n"
          "-simulation\t\tAccepted for compatibility; it has no effect\n",
      out);

  // Asking for help does not excuse a wrong argument after it. The count of 1 also shows that the
  // plain help call raised no box.
  EXPECT_EQ(2, Parse({"-help", "nonsense"}));
  EXPECT_EQ(1, box.count);

  EXPECT_EQ(0, Parse({"-version"}));
  EXPECT_FALSE(arguments.IsHelp());
  EXPECT_NE(std::string::npos, out.find("10"));
}
