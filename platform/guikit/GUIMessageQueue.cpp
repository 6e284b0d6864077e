#include "platform/guikit/GUIMessageQueue.h"

#include "platform/guikit/GUIWindowTable.h"

#include <chrono>

namespace guikit {

bool IsMouseMessage(UINT message) { return message >= MSG_MOUSEFIRST && message <= MSG_MOUSELAST; }

namespace {

bool Matches(const Msg& m, HWND hwnd, UINT min, UINT max) {
    if (hwnd && m.hwnd != hwnd) return false;
    if ((min || max) && (m.message < min || m.message > max)) return false;
    return true;
}

// Signed distance between two wrapping tick counts.
int32_t TickDiff(DWORD a, DWORD b) { return static_cast<int32_t>(a - b); }

} // namespace

GUIMessageQueue& GUIMessageQueue::Instance() {
    static GUIMessageQueue queue;
    return queue;
}

DWORD GUIMessageQueue::GetTickCount() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    // Start above zero: callers use 0 as "no time remembered".
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count() + 1000);
}

void GUIMessageQueue::WakeWaiter() {
    ++m_generation;
    m_changed.notify_all();
    if (m_pump) m_pump->Wake();
}

bool GUIMessageQueue::PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_posted.push_back(Msg{hwnd, message, wParam, lParam, GetTickCount()});
    WakeWaiter();
    return true;
}

bool GUIMessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc) {
    std::lock_guard<std::mutex> guard(m_lock);
    DWORD due = GetTickCount() + elapseMs;
    for (Timer& t : m_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.period = elapseMs;
            t.due = due;
            t.proc = proc;
            WakeWaiter();
            return true;
        }
    }
    m_timers.push_back(Timer{hwnd, id, elapseMs, due, proc});
    WakeWaiter();
    return true;
}

bool GUIMessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            m_timers.erase(it);
            return true;
        }
    }
    return false;
}

bool GUIMessageQueue::TakeLocked(Msg& msg, HWND hwnd, UINT min, UINT max, bool remove, DWORD now) {
    for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
        if (Matches(*it, hwnd, min, max)) {
            msg = *it;
            if (remove) m_posted.erase(it);
            return true;
        }
    }
    for (Timer& t : m_timers) {
        if (TickDiff(now, t.due) < 0) continue;
        Msg m{t.hwnd, MSG_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now};
        if (!Matches(m, hwnd, min, max)) continue;
        msg = m;
        // A timer repeats at least every 10 ms, as on the platform.
        if (remove) t.due = now + (t.period < 10 ? 10 : t.period);
        return true;
    }
    return false;
}

DWORD GUIMessageQueue::TimeToNextTimerLocked(DWORD now) const {
    DWORD best = INFINITE;
    for (const Timer& t : m_timers) {
        int32_t left = TickDiff(t.due, now);
        DWORD l = left < 0 ? 0 : static_cast<DWORD>(left);
        if (l < best) best = l;
    }
    return best;
}

bool GUIMessageQueue::PeekMessage(Msg& msg, HWND hwnd, UINT min, UINT max, bool remove) {
    if (m_pump) m_pump->Pump();
    std::lock_guard<std::mutex> guard(m_lock);
    return TakeLocked(msg, hwnd, min, max, remove, GetTickCount());
}

bool GUIMessageQueue::WaitMessage(Msg& msg, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (m_pump) m_pump->Pump();
        DWORD wait;
        uint64_t generation;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            DWORD now = GetTickCount();
            if (TakeLocked(msg, nullptr, 0, 0, true, now)) return true;
            DWORD elapsed = now - start;
            if (timeoutMs != INFINITE && elapsed >= timeoutMs) return false;
            wait = timeoutMs == INFINITE ? INFINITE : timeoutMs - elapsed;
            DWORD timer = TimeToNextTimerLocked(now);
            if (timer < wait) wait = timer;
            generation = m_generation;
        }
        if (m_pump) {
            m_pump->WaitForInput(wait == INFINITE ? 1000 : wait);
        } else {
            std::unique_lock<std::mutex> lock(m_lock);
            auto changed = [&] { return m_generation != generation; };
            if (wait == INFINITE) m_changed.wait(lock, changed);
            else m_changed.wait_for(lock, std::chrono::milliseconds(wait), changed);
        }
    }
}

LRESULT GUIMessageQueue::DispatchMessage(const Msg& msg) {
    if (msg.message == MSG_TIMER && msg.lParam) {
        reinterpret_cast<TimerProc>(msg.lParam)(msg.hwnd, MSG_TIMER, msg.wParam, msg.time);
        return 0;
    }
    return GUIWindowTable::Instance().CallProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

UINT GUIMessageQueue::RegisterWindowMessage(const std::string& name) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_registered.find(name);
    if (it != m_registered.end()) return it->second;
    UINT id = m_nextRegistered++;
    m_registered[name] = id;
    return id;
}

void GUIMessageQueue::SetPump(MessagePump* pump) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pump = pump;
}

void GUIMessageQueue::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_posted.clear();
    m_timers.clear();
}

} // namespace guikit
