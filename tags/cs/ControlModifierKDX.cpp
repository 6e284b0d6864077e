#include "tags/cs/ControlModifierKDX.h"
#include "platform/wince/Thread.h"

#include "tags/comm/CommunicationAccess.h"
#include "tags/cs/Control.h"
#include "tags/cs/DateTimeWriteLoop.h"
#include "tags/cs/HandshakeServicesAbs.h"
#include "tags/cs/Status.h"
#include "utility/WorkQueue.h"

#include <chrono>
#include <thread>

namespace Tag {
namespace CS {
namespace detail {

using detail::OperationWithHandshake;
using detail::StatusBitResetter;

namespace {

// The end of the pause that its thread waits awake.
constexpr std::chrono::microseconds kPauseAwake(150);

// Gives the PLC a moment between two status word transfers: the calling
// thread (mostly the GUI thread) goes on 2 ms after the call, not before
// and hardly later. It sleeps, without the kernel's timer slack (50 us by
// default) on top, until shortly before the end, and waits the rest awake:
// a sleeper's wake-up comes 50-100 us late, and the work after the pause
// then finds the core cold. Its slack is as before afterwards.
void Pause() {
  using PauseClock = std::chrono::steady_clock;
  const PauseClock::time_point end = PauseClock::now() + std::chrono::milliseconds(2);
  const int slack = wince::GetCurrentThreadTimerSlack();
  const bool tightened = slack > 1 && wince::SetCurrentThreadTimerSlack(1UL);
  std::this_thread::sleep_until(end - kPauseAwake);
  if (tightened) wince::SetCurrentThreadTimerSlack(static_cast<unsigned long>(slack));
  while (PauseClock::now() < end) {
  }
}

bool FollowTouch(const Control& control, HandshakeServicesAbs& services, bool& last) {
  // Without control word 2 there is nothing to follow (checked first:
  // an exception in every pass would cost more than the whole pass).
  if (!control.HasWord(2)) {
    return false;
  }
  const bool level = control.IsTouchLocked();
  if (level != last) {
    last = level;
    services.SetTouchLocked(level);
    return true;
  }
  return false;
}

}  // namespace

ControlModifierKDX::ControlModifierKDX(const Control& control, Status& status,
                                       const std::unique_ptr<DateTimeAbs>* dateTime,
                                       const kq::CommunicationProxy& proxy, HandshakeServicesAbs& services,
                                       DateTimeWriteLoop& loop)
    : m_control(control),
      m_status(status),
      m_proxy(proxy),
      m_dateTime(proxy, dateTime),
      m_services(services),
      m_loop(loop) {
  m_screenChanger = MakeEntry(&Control::IsScreenChangeRequested, &Status::SetScreenChangeAck,
                              [this](const StatusBitResetter& r) { ScreenChange(r); });
  m_errorRefresher = MakeEntry(&Control::IsErrorRefreshRequested, &Status::SetErrorRefreshAck,
                               [this](const StatusBitResetter& r) { ErrorRefresh(r); });
  m_dateTimeSyncRead = MakeEntry(&Control::IsDateTimeReadRequested, &Status::SetDateTimeReadAck,
                                 [this](const StatusBitResetter& r) { DateTimeSyncRead(r); });
  m_dateTimeSyncWrite = MakeEntry(&Control::IsDateTimeWriteRequested, &Status::SetDateTimeWriteAck,
                                  [this](const StatusBitResetter& r) { DateTimeSyncWrite(r); });
  m_dataSync = MakeEntry(&Control::IsDataSyncRequested, &Status::SetDataSyncAck,
                         [this](const StatusBitResetter& r) { DataSync(r); });
  m_recipeLoad = MakeEntry(&Control::IsRecipeLoadRequested, &Status::SetRecipeLoadAck,
                           [this](const StatusBitResetter& r) { RecipeLoad(r); });
  m_stringSync = MakeEntry(&Control::IsStringSyncRequested, &Status::SetStringSyncAck,
                           [this](const StatusBitResetter& r) { StringSync(r); });
  m_funcExecute = MakeEntry(&Control::IsFuncExecuteRequested, &Status::SetFuncExecuteAck,
                            [this](const StatusBitResetter& r) { FuncExecute(r); });
}

ControlModifierKDX::~ControlModifierKDX() = default;

ControlModifierKDX::Entry ControlModifierKDX::MakeEntry(bool (Control::*request)() const,
                                                        void (Status::*acknowledge)(bool),
                                                        OperationWithHandshake::Operation operation) {
  const Control* control = &m_control;
  Status* status = &m_status;
  try {
    return Entry(new OperationWithHandshake([control, request]() { return (control->*request)(); },
                                            [status, acknowledge](bool on) {
                                              (status->*acknowledge)(on);
                                              Pause();
                                            },
                                            std::move(operation)));
  } catch (const InvalidWordIndex&) {
    return Entry();
  }
}

void ControlModifierKDX::OnTagChanged(DataModel::DataAbs* data) {
  if (data != nullptr) {
    Evaluate();
  }
}

void ControlModifierKDX::Step(const boost::function<void()>& step) {
  try {
    step();
  } catch (const InvalidWordIndex&) {
  }
}

void ControlModifierKDX::Evaluate() {
  // A send that failed in an earlier pass is made again first.
  m_status.RewriteIfFailed();
  for (Entry* entry : {&m_errorRefresher, &m_dateTimeSyncRead, &m_dateTimeSyncWrite, &m_screenChanger, &m_dataSync}) {
    if (*entry) {
      Step([entry]() { (**entry)(); });
    }
  }
  Step([this]() { FollowTouchLock(); });
  for (Entry* entry : {&m_recipeLoad, &m_stringSync}) {
    if (*entry) {
      Step([entry]() { (**entry)(); });
    }
  }
  Step([this]() { MirrorWord3(); });
  if (m_funcExecute) {
    Step([this]() { (*m_funcExecute)(); });
  }
}

void ControlModifierKDX::SetRecipeLoadedBySpecFunc(bool on) {
  m_status.SetRecipeLoadAck(on);
  Pause();
}

void ControlModifierKDX::SetCommunication(const kq::CommunicationProxy& proxy) {
  m_proxy = proxy;
  m_dateTime.SetCommunication(proxy);
  m_status.SetCommunication(proxy);
}

kq::CommunicationProxy ControlModifierKDX::Proxy() const { return m_proxy; }

boost::function<void(bool)> ControlModifierKDX::OnGuiThread(const StatusBitResetter& resetter,
                                                            boost::function<void()> after) {
  return [resetter, after](bool) {
    KPN::Utility::WorkQueue::Instance().Post(resetter);
    if (after) {
      KPN::Utility::WorkQueue::Instance().Post(after);
    }
  };
}

void ControlModifierKDX::ScreenChange(const StatusBitResetter& resetter) {
  m_services.ChangeScreen(m_control.GetWord16(1), resetter);
}

void ControlModifierKDX::ErrorRefresh(const StatusBitResetter& resetter) {
  HandshakeServicesAbs* services = &m_services;
  CommunicationAccess::Instance().StartErrorRefresh(Proxy(),
                                                    OnGuiThread(resetter, [services]() { services->RefreshAlarms(); }));
}

void ControlModifierKDX::DateTimeSyncRead(const StatusBitResetter& resetter) {
  m_dateTime.SyncRead();
  resetter();
}

void ControlModifierKDX::DateTimeSyncWrite(const StatusBitResetter& resetter) {
  m_loop.Start(m_control, m_dateTime);
  resetter();
}

void ControlModifierKDX::DataSync(const StatusBitResetter& resetter) {
  CommunicationAccess::Instance().ExecuteOnAllCommunications(OnGuiThread(resetter));
}

void ControlModifierKDX::StringSync(const StatusBitResetter& resetter) {
  CommunicationAccess::Instance().StartReadAllStrings(Proxy(), OnGuiThread(resetter));
}

void ControlModifierKDX::RecipeLoad(const StatusBitResetter& resetter) {
  const std::uint16_t word = m_control.GetWord16(5);
  const std::uint16_t recipeNumber = word & 0x000F;
  const std::uint16_t entry = word >> 4;
  if (!m_services.LoadRecipe(recipeNumber, entry, resetter)) {
    return;
  }
  m_status.StoreBitField(5, 4, 15, entry);
  m_status.StoreBitField(5, 0, 3, recipeNumber);
  // The acknowledge went out before the load began: the echo follows now,
  // so that the PLC finds it while the acknowledge is set.
  m_status.Send();
}

void ControlModifierKDX::FuncExecute(const StatusBitResetter& resetter) {
  const bool flag = m_control.IsFuncExecuteFlagSet();
  const std::uint16_t id = m_control.GetWord16(3);
  const std::uint16_t p1 = m_control.GetWord16(4);
  const std::uint16_t p2 = m_control.GetWord16(5);
  m_status.Store(3, id);
  m_status.Store(4, p1);
  m_status.Store(5, p2);
  m_services.ExecuteSpecialFunction(id, p1, p2, flag, resetter);
  m_status.StoreBits(2, 0x4000, flag);
}

void ControlModifierKDX::FollowTouchLock() { FollowTouch(m_control, m_services, m_touchLocked); }

void ControlModifierKDX::MirrorWord3() {
  // Nothing to mirror without control word 3; checked, not caught, for
  // the same reason.
  if (!m_control.HasWord(3)) {
    return;
  }
  m_status.Store(3, m_control.GetWord3());
}

void ControlModifierKVB::OnTagChanged(DataModel::DataAbs* data) {
  if (data == nullptr) {
    return;
  }
  try {
    FollowTouch(m_control, m_services, m_touchLocked);
  } catch (const InvalidWordIndex&) {
  }
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
