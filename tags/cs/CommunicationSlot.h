#pragma once
// Everything the control/status exchange keeps for one communication: its
// control words, status words, date/time word holders and the proxy.

#include "platform/comm/kq/CommunicationProxy.h"
#include "tags/cs/Control.h"
#include "tags/cs/DateTimeAbs.h"
#include "tags/cs/Status.h"
#include "tags/cs/ControlModifierAbs.h"

#include <memory>
#include <utility>
#include <vector>

namespace Tag {
namespace CS {
namespace detail {

class CommunicationSlot {
public:
    CommunicationSlot(const CommunicationSlot&) = delete;
    CommunicationSlot& operator=(const CommunicationSlot&) = delete;
    CommunicationSlot(const std::vector<Value*>& control, const std::vector<Value*>& status,
                      const std::vector<Value*>& dateTime, const kq::CommunicationProxy& communication);
    // Detaches the modifier from the control words first.
    ~CommunicationSlot();

    // Replaces the modifier that watches the control words.
    void SetModifier(const std::shared_ptr<ControlModifierAbs>& modifier);
    ControlModifierAbs* GetModifier() const { return modifier_.get(); }

    Control& GetControl() { return control_; }
    const Control& GetControl() const { return control_; }
    Status& GetStatus() { return status_; }
    const Status& GetStatus() const { return status_; }
    // First: the holder the handshake uses; second: the one it replaced.
    std::pair<std::unique_ptr<DateTimeAbs>, std::unique_ptr<DateTimeAbs>>& GetDateTime() { return dateTime_; }
    const std::pair<std::unique_ptr<DateTimeAbs>, std::unique_ptr<DateTimeAbs>>& GetDateTime() const
    {
        return dateTime_;
    }
    // Puts a new holder first and keeps the old first one second.
    void ReplaceDateTime(std::unique_ptr<DateTimeAbs> holder);
    const kq::CommunicationProxy& GetCommunication() const { return communication_; }
    void SetCommunication(const kq::CommunicationProxy& communication);

private:
    Control control_;
    Status status_;
    std::pair<std::unique_ptr<DateTimeAbs>, std::unique_ptr<DateTimeAbs>> dateTime_;
    kq::CommunicationProxy communication_;
    std::shared_ptr<ControlModifierAbs> modifier_;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
