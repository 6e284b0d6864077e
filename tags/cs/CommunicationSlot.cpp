#include "tags/cs/CommunicationSlot.h"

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
}

void CommunicationSlot::ReplaceDateTime(std::unique_ptr<DateTimeAbs> holder)
{
    dateTime_.second = std::move(dateTime_.first);
    dateTime_.first = std::move(holder);
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
