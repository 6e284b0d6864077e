#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "device/LoggerSetup.h"
#include "platform/drivers/DriverSettings.h"
#include "platform/logger/Filter.h"
#include "platform/logger/OutputPolicy.h"
#include "utility/Log.h"
#include "utility/ShutDownError.h"

namespace {

class LoggerSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-logsetup-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("KAVENO_DEVICE_DIR", dir.c_str(), 1);
    kq::Logger::Filter::ClearWhiteListFilters();
  }
  void TearDown() override {
    KPN::Utility::CloseLogOutput();
    kq::Logger::Filter::ClearWhiteListFilters();
    unsetenv("KAVENO_DEVICE_DIR");
    boost::filesystem::remove_all(dir);
  }
  std::string Read(const std::string& path) {
    kq::Logger::OutputPolicy::Dynamic::Flush();
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir;
};

TEST_F(LoggerSetupTest, OpenWritesTheVersionLineAndCloseStops) {
  const std::string log = dir + "/kdx.log";
  KPN::Utility::OpenLogOutput("");
  EXPECT_FALSE(KPN::Utility::IsLogOutputOpen());
  KPN::Utility::OpenLogOutput(log);
  EXPECT_TRUE(KPN::Utility::IsLogOutputOpen());
  EXPECT_EQ(KPN::Utility::LogLine::GetReportingLevel(), kq::Logger::Log::Debug1);
  const std::string text = Read(log);
  EXPECT_NE(text.find("Info: KDX version: 10.6.13 (47549) \n"), std::string::npos) << text;
  EXPECT_EQ(text.front(), '[');
  KPN::Utility::CloseLogOutput();
  EXPECT_FALSE(KPN::Utility::IsLogOutputOpen());
}

TEST_F(LoggerSetupTest, LevelsAndFilters) {
  KPN::Utility::SetReportingLevel(3);
  EXPECT_EQ(KPN::Utility::LogLine::GetReportingLevel(), kq::Logger::Log::Test);
  EXPECT_THROW(KPN::Utility::SetReportingLevel(9), std::runtime_error);
  EXPECT_EQ(KPN::Utility::LogLine::GetReportingLevel(), kq::Logger::Log::Test);
  EXPECT_THROW(KPN::Utility::ToKDXLogLevel(-1), std::runtime_error);

  KPN::Utility::AddWhiteListFilters(" Touchscreen, ,Trace ,,System");
  EXPECT_TRUE(kq::Logger::Filter::HasWhiteListFilter("Touchscreen"));
  EXPECT_TRUE(kq::Logger::Filter::HasWhiteListFilter("Trace"));
  EXPECT_TRUE(kq::Logger::Filter::HasWhiteListFilter("System"));
  EXPECT_FALSE(kq::Logger::Filter::HasWhiteListFilter("Alarm"));
}

TEST_F(LoggerSetupTest, GuardRefusesAnUnknownLevel) {
  const std::string log = dir + "/kdx.log";
  try {
    KPN::Utility::LoggerSetup setup(log, "Verbose", "");
    FAIL() << "no error";
  } catch (const ShutDownError& e) {
    EXPECT_TRUE(e.Show());
    EXPECT_STREQ(e.what(),
                 "Log level 'Verbose' is invalid. Available levels are Error, Warning, Info, Test, Debug, Debug1, "
                 "Debug2, Debug3, Debug4");
  }
  EXPECT_FALSE(KPN::Utility::IsLogOutputOpen());
  {
    KPN::Utility::LoggerSetup setup(log, "Debug2", "Setup,Trace");
    EXPECT_EQ(KPN::Utility::LogLine::GetReportingLevel(), kq::Logger::Log::Debug2);
    EXPECT_TRUE(KPN::Utility::IsLogEnabled(kq::Logger::Log::Info, "Setup"));
    EXPECT_FALSE(KPN::Utility::IsLogEnabled(kq::Logger::Log::Info, "Alarm"));
  }
  EXPECT_FALSE(KPN::Utility::IsLogOutputOpen());
}

TEST_F(LoggerSetupTest, OperatingSystemVersion) {
  struct Case {
    const char* version;
    bool sufficient;
  } cases[] = {{"3.8.0", true}, {"3.8.7 beta", true}, {"3.7.9", false}, {"4.0", true},
               {"2.99", false}, {"3.9", true},        {"3", false},     {"7.0.3", true}};
  for (const Case& c : cases) {
    drivers::PutSetting("Board.Info6", c.version);
    EXPECT_EQ(KPN::Utility::IsOSVersionSufficient(), c.sufficient) << c.version;
  }
  drivers::PutSetting("Board.Info6", "3.7.1 build 12");
  EXPECT_EQ(KPN::Utility::GetOSVersionText(), "3.7.1");
  try {
    KPN::Utility::CheckOSVersion();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "The OS version running on this device is outdated (version 3.7.1). Please install at least "
                 "version 3.8.0");
  }
  drivers::PutNumber("Board.Fail", 1);
  EXPECT_THROW(KPN::Utility::GetOSVersion(), std::runtime_error);
}

TEST_F(LoggerSetupTest, PowerFail) {
  EXPECT_NO_THROW(KPN::Utility::CheckPowerFail());
  drivers::PutNumber("Board.Status", 1);
  try {
    KPN::Utility::CheckPowerFail();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Startup after power fail denied. Please reboot the panel.");
  }
  drivers::PutNumber("Board.Present", 0);  // a board that cannot answer never blocks the start
  EXPECT_NO_THROW(KPN::Utility::CheckPowerFail());
}

}  // namespace
