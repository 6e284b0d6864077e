// Where libwebsockets' own messages go: the runtime's logger, channel "LWS".
#pragma once

namespace WebInterface {

// A libwebsockets log emit function (lws_set_log_level). The line is passed
// on as it comes, with the line end libwebsockets gives it.
void LwsLogSink(int level, const char* line);

// Errors, warnings and notices: what the server and its links install.
constexpr int kLwsLogMask = 7;

// Installs the sink with kLwsLogMask.
void InstallLwsLogSink();

}  // namespace WebInterface
