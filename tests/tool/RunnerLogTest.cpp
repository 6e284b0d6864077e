// The runner's log lines reach the debug log that -debug opens, whose filter
// is empty in the tool and so passes every channel.
#include "tests/tool/ToolFixture.h"

#include "device/LoggerSetup.h"
#include "utility/Log.h"

#include <fstream>
#include <sstream>

using namespace tooltest;

class RunnerLog : public ToolFixture {};

TEST_F(RunnerLog, EmptyFilterPassesTheToolsChannel) {
  LoadCommunications({"Name=L1\n"});
  MakeTag(0, "A");
  const std::string path = dir + "/debug.log";
  {
    KPN::Utility::LoggerSetup logger(path, "Info", "");
    EXPECT_TRUE(KPN::Utility::IsLogEnabled(kq::Logger::Log::Info, "TagProbe"));
    EXPECT_TRUE(KPN::Utility::IsLogEnabled(kq::Logger::Log::Info, "AnyOther"));
    TagProbe::TestRunner runner(NameSource());
    Recorder recorder;
    recorder.Bind(runner);
    runner.Run(-1);
  }
  std::ifstream in(path);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(std::string::npos, log.str().find("ReadSync starting for proxy: 0")) << log.str();
  EXPECT_NE(std::string::npos, log.str().find("ReadSync finished with state: 1")) << log.str();
}
