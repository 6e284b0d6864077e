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
void Pause()
{
    using PauseClock = std::chrono::steady_clock;
    const PauseClock::time_point end = PauseClock::now() + std::chrono::milliseconds(2);
    const int slack = wince::GetCurrentThreadTimerSlack();
    const bool tightened = slack > 1 && wince::SetCurrentThreadTimerSlack(1UL);
    std::this_thread::sleep_until(end - kPauseAwake);
    if (tightened)
        wince::SetCurrentThreadTimerSlack(static_cast<unsigned long>(slack));
    while (PauseClock::now() < end) {
    }
}

bool FollowTouch(const Control& control, HandshakeServicesAbs& services, bool& last)
{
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
    : control_(control), status_(status), proxy_(proxy), dateTime_(proxy, dateTime), services_(services), loop_(loop)
{
    screenChanger_ = MakeEntry(&Control::IsScreenChangeRequested, &Status::SetScreenChangeAck,
                               [this](const StatusBitResetter& r) { ScreenChange(r); });
    errorRefresher_ = MakeEntry(&Control::IsErrorRefreshRequested, &Status::SetErrorRefreshAck,
                                [this](const StatusBitResetter& r) { ErrorRefresh(r); });
    dateTimeSyncRead_ = MakeEntry(&Control::IsDateTimeReadRequested, &Status::SetDateTimeReadAck,
                                  [this](const StatusBitResetter& r) { DateTimeSyncRead(r); });
    dateTimeSyncWrite_ = MakeEntry(&Control::IsDateTimeWriteRequested, &Status::SetDateTimeWriteAck,
                                   [this](const StatusBitResetter& r) { DateTimeSyncWrite(r); });
    dataSync_ = MakeEntry(&Control::IsDataSyncRequested, &Status::SetDataSyncAck,
                          [this](const StatusBitResetter& r) { DataSync(r); });
    recipeLoad_ = MakeEntry(&Control::IsRecipeLoadRequested, &Status::SetRecipeLoadAck,
                            [this](const StatusBitResetter& r) { RecipeLoad(r); });
    stringSync_ = MakeEntry(&Control::IsStringSyncRequested, &Status::SetStringSyncAck,
                            [this](const StatusBitResetter& r) { StringSync(r); });
    funcExecute_ = MakeEntry(&Control::IsFuncExecuteRequested, &Status::SetFuncExecuteAck,
                             [this](const StatusBitResetter& r) { FuncExecute(r); });
}

ControlModifierKDX::~ControlModifierKDX() = default;

ControlModifierKDX::Entry ControlModifierKDX::MakeEntry(bool (Control::*request)() const,
                                                        void (Status::*acknowledge)(bool),
                                                        OperationWithHandshake::Operation operation)
{
    const Control* control = &control_;
    Status* status = &status_;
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

void ControlModifierKDX::OnTagChanged(DataModel::DataAbs* data)
{
    if (data != nullptr) {
        Evaluate();
    }
}

void ControlModifierKDX::Step(const boost::function<void()>& step)
{
    try {
        step();
    } catch (const InvalidWordIndex&) {
    }
}

void ControlModifierKDX::Evaluate()
{
    // A send that failed in an earlier pass is made again first.
    status_.RewriteIfFailed();
    for (Entry* entry : {&errorRefresher_, &dateTimeSyncRead_, &dateTimeSyncWrite_, &screenChanger_, &dataSync_}) {
        if (*entry) {
            Step([entry]() { (**entry)(); });
        }
    }
    Step([this]() { FollowTouchLock(); });
    for (Entry* entry : {&recipeLoad_, &stringSync_}) {
        if (*entry) {
            Step([entry]() { (**entry)(); });
        }
    }
    Step([this]() { MirrorWord3(); });
    if (funcExecute_) {
        Step([this]() { (*funcExecute_)(); });
    }
}

void ControlModifierKDX::SetRecipeLoadedBySpecFunc(bool on)
{
    status_.SetRecipeLoadAck(on);
    Pause();
}

void ControlModifierKDX::SetCommunication(const kq::CommunicationProxy& proxy)
{
    proxy_ = proxy;
    dateTime_.SetCommunication(proxy);
    status_.SetCommunication(proxy);
}

kq::CommunicationProxy ControlModifierKDX::Proxy() const
{
    return proxy_;
}

boost::function<void(bool)> ControlModifierKDX::OnGuiThread(const StatusBitResetter& resetter,
                                                            boost::function<void()> after)
{
    return [resetter, after](bool) {
        KPN::Utility::WorkQueue::Instance().Post(resetter);
        if (after) {
            KPN::Utility::WorkQueue::Instance().Post(after);
        }
    };
}

void ControlModifierKDX::ScreenChange(const StatusBitResetter& resetter)
{
    services_.ChangeScreen(control_.GetWord16(1), resetter);
}

void ControlModifierKDX::ErrorRefresh(const StatusBitResetter& resetter)
{
    HandshakeServicesAbs* services = &services_;
    CommunicationAccess::Instance().StartErrorRefresh(Proxy(),
                                                      OnGuiThread(resetter, [services]() { services->RefreshAlarms(); }));
}

void ControlModifierKDX::DateTimeSyncRead(const StatusBitResetter& resetter)
{
    dateTime_.SyncRead();
    resetter();
}

void ControlModifierKDX::DateTimeSyncWrite(const StatusBitResetter& resetter)
{
    loop_.Start(control_, dateTime_);
    resetter();
}

void ControlModifierKDX::DataSync(const StatusBitResetter& resetter)
{
    CommunicationAccess::Instance().ExecuteOnAllCommunications(OnGuiThread(resetter));
}

void ControlModifierKDX::StringSync(const StatusBitResetter& resetter)
{
    CommunicationAccess::Instance().StartReadAllStrings(Proxy(), OnGuiThread(resetter));
}

void ControlModifierKDX::RecipeLoad(const StatusBitResetter& resetter)
{
    const std::uint16_t word = control_.GetWord16(5);
    const std::uint16_t recipeNumber = word & 0x000F;
    const std::uint16_t entry = word >> 4;
    if (!services_.LoadRecipe(recipeNumber, entry, resetter)) {
        return;
    }
    status_.StoreBitField(5, 4, 15, entry);
    status_.StoreBitField(5, 0, 3, recipeNumber);
    // The acknowledge went out before the load began: the echo follows now,
    // so that the PLC finds it while the acknowledge is set.
    status_.Send();
}

void ControlModifierKDX::FuncExecute(const StatusBitResetter& resetter)
{
    const bool flag = control_.IsFuncExecuteFlagSet();
    const std::uint16_t id = control_.GetWord16(3);
    const std::uint16_t p1 = control_.GetWord16(4);
    const std::uint16_t p2 = control_.GetWord16(5);
    status_.Store(3, id);
    status_.Store(4, p1);
    status_.Store(5, p2);
    services_.ExecuteSpecialFunction(id, p1, p2, flag, resetter);
    status_.StoreBits(2, 0x4000, flag);
}

void ControlModifierKDX::FollowTouchLock()
{
    FollowTouch(control_, services_, touchLocked_);
}

void ControlModifierKDX::MirrorWord3()
{
    // Nothing to mirror without control word 3; checked, not caught, for
    // the same reason.
    if (!control_.HasWord(3)) {
        return;
    }
    status_.Store(3, control_.GetWord3());
}

void ControlModifierKVB::OnTagChanged(DataModel::DataAbs* data)
{
    if (data == nullptr) {
        return;
    }
    try {
        FollowTouch(control_, services_, touchLocked_);
    } catch (const InvalidWordIndex&) {
    }
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
