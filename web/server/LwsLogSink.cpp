/*
 * Translates libwebsockets severity bits into logger levels, so its messages can be filtered like
 * the runtime's own.
 */
#include "web/server/LwsLogSink.h"

#include "utility/Log.h"

#include <libwebsockets.h>

namespace WebInterface {

namespace {

kq::Logger::Log::Level_t LevelOf(int level) {
  switch (level) {
    case LLL_ERR: return kq::Logger::Log::Error;
    case LLL_WARN: return kq::Logger::Log::Warning;
    case LLL_NOTICE:
    case LLL_INFO: return kq::Logger::Log::Info;
    // Reached only under a wider mask: kLwsLogMask (7 = 1+2+4) stops at notices.
    default: return kq::Logger::Log::Debug;
  }
}

}  // namespace

void LwsLogSink(int level, const char* line) { KPN_LOG(LevelOf(level), "LWS") << (line ? line : ""); }

// The setting is process-wide; repeating it at each server start changes nothing.
void InstallLwsLogSink() { lws_set_log_level(kLwsLogMask, &LwsLogSink); }

}  // namespace WebInterface
