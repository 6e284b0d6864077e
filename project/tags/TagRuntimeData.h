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
  TagRuntimeData() : m_busyValue(new NumericValue<bool>(false)) {}

  // Appends a status value (initially false); returns the new count.
  std::size_t AddCommunicationStatus() {
    m_statusValues.emplace_back(new NumericValue<bool>(false));
    return m_statusValues.size();
  }
  std::size_t GetCommunicationStatusCount() const { return m_statusValues.size(); }
  // Throws std::out_of_range beyond the list.
  NumericValue<bool>& GetCommunicationStatus(std::size_t position) { return *m_statusValues.at(position); }

  DateTimeSlot& GetDateTimeSlot(std::uint8_t commIndex) { return m_dateTimeSlots[commIndex]; }

  NumericValue<bool>* GetBusyValue() { return m_busyValue.get(); }
  // The indicator's two busy operations (the busy system value and the
  // project's busy value); empty until the GUI installs them.
  boost::function<void(bool)> firstBusy;
  boost::function<void(bool)> secondBusy;

 private:
  std::vector<std::unique_ptr<NumericValue<bool>>> m_statusValues;
  std::map<std::uint8_t, DateTimeSlot> m_dateTimeSlots;
  std::unique_ptr<NumericValue<bool>> m_busyValue;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
