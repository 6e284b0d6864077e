#pragma once
// What the project load leaves behind for the tag services besides the
// values themselves: one status value per communication (the n-th belongs
// to communication index n), the date/time slots of the communications,
// the project's busy value and the busy indicator's two operations.

#include "project/tags/DateTimeDataList.h"
#include "project/values/BoolValue.h"

#include <boost/function.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KPN {
namespace DeSer {
namespace Tag {

class TagRuntimeData {
public:
    TagRuntimeData() : busyValue_(new NumericValue<bool>(false)) {}

    // Appends a status value (initially false); returns the new count.
    std::size_t AddCommunicationStatus()
    {
        statusValues_.emplace_back(new NumericValue<bool>(false));
        return statusValues_.size();
    }
    std::size_t GetCommunicationStatusCount() const { return statusValues_.size(); }
    // Throws std::out_of_range beyond the list.
    NumericValue<bool>& GetCommunicationStatus(std::size_t position) { return *statusValues_.at(position); }

    DateTimeSlot& GetDateTimeSlot(std::uint8_t commIndex) { return dateTimeSlots_[commIndex]; }

    NumericValue<bool>* GetBusyValue() { return busyValue_.get(); }
    // The indicator's two busy operations (the busy system value and the
    // project's busy value); empty until the GUI installs them.
    boost::function<void(bool)> firstBusy;
    boost::function<void(bool)> secondBusy;

private:
    std::vector<std::unique_ptr<NumericValue<bool>>> statusValues_;
    std::map<std::uint8_t, DateTimeSlot> dateTimeSlots_;
    std::unique_ptr<NumericValue<bool>> busyValue_;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
