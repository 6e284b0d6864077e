/*
 * Binds the default clock, sleep, log line and work queue to the message queue's tick count, the
 * standard thread library, the log and the process-wide work queue instance.
 */
#include "render/MainLoopServices.h"

#include "platform/guikit/GUIMessageQueue.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <chrono>
#include <thread>

namespace Ux {

// GetTickCount() forwards here unless overridden, so both clocks share one source.
uint32_t MainLoopServices::GetMilliseconds() { return guikit::GUIMessageQueue::GetTickCount(); }

void MainLoopServices::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void MainLoopServices::Log(int level, const char* channel, const std::string& text) {
  KPN_LOG(static_cast<kq::Logger::Log::Level_t>(level), channel) << text;
}

void MainLoopServices::ProcessPendingWork() { KPN::Utility::WorkQueue::Instance().ProcessPending(); }

void MainLoopServices::SetWorkQueueWindow(HWND window) { KPN::Utility::WorkQueue::Instance().SetWindow(window); }

}  // namespace Ux
