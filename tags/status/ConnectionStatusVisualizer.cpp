#include "tags/status/ConnectionStatusVisualizer.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Manager.h"
#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"
#include "utility/TimerRegistry.h"

namespace Tag {
namespace detail {

ConnectionStatusVisualizer::ConnectionStatusVisualizer(Value& value, int communicationIndex, Settings settings)
    : ok_([&value]() { return value.GetBool(); }),
      communicationIndex_(communicationIndex),
      settings_(std::move(settings)),
      self_(std::make_shared<ConnectionStatusVisualizer*>(this))
{
    if (!settings_.raiseInfo) {
        settings_.raiseInfo = [](const std::string& text) { SystemMessage::Info(text); };
    }
    if (!settings_.startTimer) {
        settings_.startTimer = [](std::uint32_t ms, const boost::function<void()>& function) {
            return KPN::Utility::TimerRegistry::Instance().Start(ms, function);
        };
        settings_.cancelTimer = [](std::uint32_t id) { KPN::Utility::TimerRegistry::Instance().Cancel(id); };
    }
}

ConnectionStatusVisualizer::~ConnectionStatusVisualizer()
{
    CancelTimer();
    self_.reset();
}

void ConnectionStatusVisualizer::OnTagChanged(DataModel::DataAbs*)
{
    if (ok_.Rising()) {
        StartTimer();
    } else if (ok_.Falling()) {
        CancelTimer();
    }
}

void ConnectionStatusVisualizer::StartTimer()
{
    CancelTimer();
    std::weak_ptr<ConnectionStatusVisualizer*> weak = self_;
    timerId_ = settings_.startTimer(ConfirmationDelayMs, [weak]() {
        if (auto self = weak.lock()) {
            (*self)->OnTimer();
        }
    });
    timerActive_ = true;
}

void ConnectionStatusVisualizer::CancelTimer()
{
    if (timerActive_) {
        if (settings_.cancelTimer) {
            settings_.cancelTimer(timerId_);
        }
        timerActive_ = false;
    }
}

void ConnectionStatusVisualizer::OnTimer()
{
    // The timer has fired: it needs no cancelling any more.
    timerActive_ = false;
    kq::Core::Command::FlagCommandB query;
    const kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(communicationIndex_);
    if (proxy) {
        proxy.Execute(query);
    }
    if (query.flag != 0) {
        const std::string name = settings_.displayText && communicationIndex_ >= 0 && communicationIndex_ <= 7
                                     ? settings_.displayText(static_cast<unsigned>(communicationIndex_))
                                     : std::string();
        settings_.raiseInfo(name + ": Communication OK");
    }
}

}  // namespace detail
}  // namespace Tag
