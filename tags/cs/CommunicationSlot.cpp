#include "tags/cs/CommunicationSlot.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"

namespace Tag {
namespace CS {
namespace detail {

CommunicationSlot::CommunicationSlot(const std::vector<Value*>& control, const std::vector<Value*>& status,
                                     const std::vector<Value*>& dateTime,
                                     const kq::CommunicationProxy& communication)
    : control_(control), status_(status), communication_(communication)
{
    if (dateTime.empty()) {
        dateTime_.first.reset(new DateTimeNull);
    } else {
        dateTime_.first.reset(new DateTimeWords(dateTime));
    }
    dateTime_.second.reset(new DateTimeNull);
    status_.SetCommunication(communication);
}

CommunicationSlot::~CommunicationSlot()
{
    SetModifier(nullptr);
}

void CommunicationSlot::SetModifier(const std::shared_ptr<ControlModifierAbs>& modifier)
{
    for (Value* word : control_.GetValues()) {
        if (modifier_ && word != nullptr) {
            word->GetData()->RemoveObserver(modifier_.get());
        }
    }
    modifier_ = modifier;
    for (Value* word : control_.GetValues()) {
        if (modifier_ && word != nullptr) {
            word->GetData()->AddObserver(modifier_.get());
        }
    }
}

void CommunicationSlot::SetCommunication(const kq::CommunicationProxy& communication)
{
    communication_ = communication;
    status_.SetCommunication(communication);
    if (modifier_) {
        modifier_->SetCommunication(communication);
    }
}

void CommunicationSlot::ReplaceDateTime(std::unique_ptr<DateTimeAbs> holder)
{
    dateTime_.second = std::move(dateTime_.first);
    dateTime_.first = std::move(holder);
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
