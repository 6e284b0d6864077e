// The bodies of the list controls' special functions: the alarm list
// functions (moving, acknowledging, history, hold, priority order, filter,
// help and clearing the histories) and the list box functions. Each acts on
// the control its finder answers; without one it does nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "render/SpecialFunctionParam.h"

class Value;
namespace Alarm {
class ServiceAbs;
}

namespace KPN {
namespace Controls {

class AlarmList;
class ListBox;

class AlarmListFunction {
 public:
  enum Kind {
    PrevLine,
    NextLine,
    PrevPage,
    NextPage,
    First,
    LastLine,
    Confirm,
    ConfirmAll,
    Help,
    ChangeAutoScroll,
    SetPriorityOrder,
    ConfirmAct,
    Extend,
    ShowHistory,
    ClearHistory,
    ClearAllHistory,
    ClearSysHistory,
    FilterToggle
  };
  using Finder = std::function<AlarmList*()>;
  // Runs a deferred clearing after the current call has returned.
  using Deferrer = std::function<void(std::function<void()>)>;

  // filterValue: the shared text filter state (may be null).
  AlarmListFunction(Kind kind, Finder find, Alarm::ServiceAbs* alarms, Value* filterValue, Deferrer defer)
      : m_kind(kind),
        m_find(std::move(find)),
        m_alarms(alarms),
        m_filterValue(filterValue),
        m_defer(std::move(defer)) {}
  bool operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button,
                  std::int16_t value, SF::Caller caller, SF::Completion& completion) const;

 private:
  Kind m_kind;
  Finder m_find;
  Alarm::ServiceAbs* m_alarms;
  Value* m_filterValue;
  Deferrer m_defer;
};

// The list box functions 0x1600 to 0x1607: first parameter the list box's
// object id on the active screen; second the index or the id of the tag
// that holds it.
class ListBoxScroll {
 public:
  using Finder = std::function<ListBox*(std::int32_t id, bool& haveScreen)>;
  explicit ListBoxScroll(Finder find) : m_find(std::move(find)) {}
  bool operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button,
                  std::int16_t value, SF::Caller caller, SF::Completion& completion) const;

 private:
  Finder m_find;
};

}  // namespace Controls
}  // namespace KPN
