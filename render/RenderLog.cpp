#include "render/RenderLog.h"

#include <cstdio>
#include <mutex>

namespace Rnd {

namespace {
struct Sinks {
    std::mutex lock;
    RenderLog::EnabledFn enabled;
    RenderLog::WriteFn write;
    RenderLog::MessageFn message;
};
Sinks& sinks()
{
    static Sinks s;
    return s;
}
} // namespace

bool RenderLog::Enabled(int level, const char* channel)
{
    Sinks& s = sinks();
    std::lock_guard<std::mutex> g(s.lock);
    return s.enabled && s.enabled(level, channel);
}

void RenderLog::Write(int level, const char* channel, const std::string& text)
{
    Sinks& s = sinks();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.write) s.write(level, channel, text);
}

void RenderLog::RaiseMessage(int number, const std::string& text, int action)
{
    Sinks& s = sinks();
    MessageFn fn;
    {
        std::lock_guard<std::mutex> g(s.lock);
        fn = s.message;
    }
    if (fn) {
        fn(number, text, action);
        return;
    }
    if (number == MsgCannotWriteFile)
        std::fprintf(stderr, "Can't create or write to file '%s' !\n", text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void RenderLog::SetLogSink(EnabledFn enabled, WriteFn write)
{
    Sinks& s = sinks();
    std::lock_guard<std::mutex> g(s.lock);
    s.enabled = std::move(enabled);
    s.write = std::move(write);
}

void RenderLog::SetMessageSink(MessageFn fn)
{
    Sinks& s = sinks();
    std::lock_guard<std::mutex> g(s.lock);
    s.message = std::move(fn);
}

} // namespace Rnd
