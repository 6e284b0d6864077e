/*
 * Turns a change of an enable tag into a driver call, with the kind and failure text fixed by the
 * derived class.
 */
#include "tags/remote/EnableObserver.h"

#include "project/values/Value.h"
#include "tags/remote/Callback.h"
#include "tags/remote/DriverAbs.h"

namespace Tag {
namespace RemoteControl {

// Reads the tag's current value, not the argument; any nonzero number enables.
void EnableObserverBase::OnTagChanged(DataModel::DataAbs*) {
  ReportFailure(m_failureText, GetDriver().SetEnabled(m_kind, m_value->GetUInt32() != 0));
}

EnableObserver::EnableObserver(Value& value)
    : EnableObserverBase(value, DriverAbs::KindControl, "RemoteControl Set Control Enabled") {}

InputEnableObserver::InputEnableObserver(Value& value)
    : EnableObserverBase(value, DriverAbs::KindInput, "RemoteControl Set Control InputEnabled") {}

}  // namespace RemoteControl
}  // namespace Tag
