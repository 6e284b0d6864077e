/*
 * Carries out the operator functions that act on a list box or on the alarm list. A list box call
 * gets its target from the finder, moves or sets the selection through the box or its helper, and
 * then has the box redrawn. An alarm call first serves the kinds that need just the alarm service
 * and looks up a list for the others. The clearing of histories is handed to the deferrer instead
 * of running inside the call.
 */
#include "controls/lists/ListFunctions.h"

#include "alarm/ServiceAbs.h"
#include "controls/lists/AlarmList.h"
#include "controls/lists/ListBox.h"
#include "controls/lists/ListBoxHelper.h"
#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"

namespace KPN {
namespace Controls {

namespace {

// The eight ids of the list-box scrolling function: a move of the selection,
// or a selection by index from the second parameter or from the tag it names.
enum ListBoxScrollId : std::uint16_t {
  kSelectFirst = 0x1600,
  kSelectLast = 0x1601,
  kSelectPrevious = 0x1602,
  kSelectNext = 0x1603,
  kSelectPageUp = 0x1604,
  kSelectPageDown = 0x1605,
  kSelectIndex = 0x1606,
  kSelectIndexFromTag = 0x1607,
};

}  // namespace

bool ListBoxScroll::operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase*,
                               std::int16_t, SF::Caller, SF::Completion&) const {
  bool haveScreen = false;
  ListBox* box = m_find ? m_find(std::int32_t(first.GetNumber()), haveScreen) : nullptr;
  // Without a screen the call fails silently; a screen that lacks the list box raises a system
  // message with the id asked for.
  if (!haveScreen) return false;
  if (!box) {
    SystemMessage::ErrorWithCode("Listbox Control not found!", std::int32_t(first.GetNumber()),
                                 SystemMessage::ActionContinue);
    return false;
  }
  ListBoxHelper* helper = box->GetHelper();
  if (!helper) return false;
  // The moves go straight to the helper, so their result is published below. The two selections by
  // index go through the box itself and skip that step.
  bool publish = true;
  switch (id) {
    case kSelectFirst: helper->SelectFirstItem(); break;
    case kSelectLast: helper->SelectLastItem(); break;
    case kSelectPrevious: helper->SelectPreviousItem(); break;
    case kSelectNext: helper->SelectNextItem(); break;
    case kSelectPageUp: helper->SelectPageUp(); break;
    case kSelectPageDown: helper->SelectPageDown(); break;
    case kSelectIndex:
      // Only the low 16 bits count: 0x10002 selects index 2, and -1 becomes 65535.
      box->SelectIndexChecked(std::int64_t(second.GetNumber() & 0xFFFF));
      publish = false;
      break;
    case kSelectIndexFromTag: {
      // A tag id that names no tag selects nothing.
      ValueManager* store = ValueManager::Instance();
      const Value* tag = store ? store->GetValue(second.GetNumber()) : nullptr;
      if (!tag) return false;
      // The tag's value goes in unmasked, so a negative or very large number reaches the check as
      // it is.
      box->SelectIndexChecked(tag->GetInt64());
      publish = false;
      break;
    }
    default: return false;
  }
  if (publish) box->PublishSelection();
  box->InvalidateArea();
  return true;
}

bool AlarmListFunction::operator()(std::uint16_t id, const SF::Param& first, const SF::Param&, SF::ButtonBase*,
                                   std::int16_t value, SF::Caller, SF::Completion&) const {
  // The functions on the service need no alarm list.
  switch (m_kind) {
    case ConfirmAll:
      if (m_alarms) m_alarms->AcknowledgeAll(false);
      return true;
    case ClearAllHistory:
      // The lambda holds the service pointer and not this object, so the service has to outlive
      // the deferred call.
      if (Alarm::ServiceAbs* alarms = m_alarms) m_defer([alarms] { alarms->ClearAllHistory(); });
      return true;
    case ClearSysHistory:
      if (Alarm::ServiceAbs* alarms = m_alarms) m_defer([alarms] { alarms->ClearSysHistory(); });
      return true;
    case FilterToggle: {
      if (!m_alarms) return true;
      const std::string text = m_alarms->GetFilterText();
      // -1 toggles, 1 switches on and any other value switches off. The text read above is passed
      // back, so a switch keeps the filter text.
      const bool on = value == -1 ? !m_alarms->IsFilterActive() : value == 1;
      m_alarms->SetFilter(on, text);
      if (m_filterValue) m_filterValue->Set(on);
      return true;
    }
    default: break;
  }
  AlarmList* list = m_find ? m_find() : nullptr;
  // A missing list counts as handled, whereas ListBoxScroll answers false for a missing box.
  if (!list) return true;
  switch (m_kind) {
    case PrevLine: list->SelectPrevious(); break;
    case NextLine: list->SelectNext(); break;
    case PrevPage: list->PageUp(); break;
    case NextPage: list->PageDown(); break;
    case First: list->SelectFirst(); break;
    case LastLine: list->SelectLast(); break;
    case Confirm: list->AcknowledgeSelected(); break;
    case ConfirmAct: list->AcknowledgeAndReselect(); break;
    case Help: list->ShowHelp(); break;
    // -1 toggles here too, but any other nonzero value holds: 2 switches the hold on, while
    // FilterToggle takes 2 as off.
    case ChangeAutoScroll: list->SetHoldSelection(value == -1 ? !list->IsHoldSelection() : value != 0); break;
    case SetPriorityOrder: list->SetPriorityOrder(value); break;
    case Extend: list->Extend(static_cast<uint16_t>(first.GetNumber())); break;
    case ShowHistory: list->ShowHistory(id == 0x89 ? 1 : 0, value); break;
    case ClearHistory:
      // The list may be gone by then: it is looked up again.
      m_defer([find = m_find] {
        if (AlarmList* later = find()) later->ClearHistory();
      });
      break;
    default: break;
  }
  return true;
}

}  // namespace Controls
}  // namespace KPN
