// libwebsockets' messages in the runtime's log, channel "LWS".
#include "web/server/LwsLogSink.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <libwebsockets.h>

namespace {

// Feeds messages straight into the sink, then through libwebsockets' own log call with the sink
// installed, and looks for the resulting lines in a LogCapture.
TEST(LwsLogSink, LevelsMapToTheLoggersLevels) {
  WebTest::LogCapture log;
  const struct {
    int level;
    const char* expected;
  } cases[] = {
      {LLL_ERR, "Error[LWS]: e1"}, {LLL_WARN, "Warning[LWS]: e2"}, {LLL_NOTICE, "Info[LWS]: e4"},
      {LLL_INFO, "Info[LWS]: e8"}, {3, "Debug[LWS]: e3"},          {LLL_DEBUG, "Debug[LWS]: e16"},
  };
  for (const auto& c : cases) {
    // The level number makes each text unique, so no case can match the line of another.
    const std::string text = std::string("e") + std::to_string(c.level) + "\n";
    WebInterface::LwsLogSink(c.level, text.c_str());
    EXPECT_TRUE(log.Has(c.expected)) << c.level;
  }
}

// LogCapture reports down to Debug, so a missing line was stopped by the mask.
TEST(LwsLogSink, TheMaskLetsOnlyErrorsWarningsAndNoticesThrough) {
  WebTest::LogCapture log;
  WebInterface::InstallLwsLogSink();
  _lws_log(LLL_NOTICE, "a notice\n");
  _lws_log(LLL_INFO, "an info line\n");
  _lws_log(LLL_DEBUG, "a debug line\n");
  EXPECT_TRUE(log.Has("Info[LWS]: a notice"));
  EXPECT_FALSE(log.Has("an info line"));
  EXPECT_FALSE(log.Has("a debug line"));
}

}  // namespace
