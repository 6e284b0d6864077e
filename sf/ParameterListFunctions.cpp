#include "sf/ParameterListFunctions.h"
#include "render/FunctionIds.h"

#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/lists/ListBoxHelper.h"
#include "controls/params/ParameterList.h"
#include "project/values/Value.h"
#include "screen/ScreenManager.h"
#include "sf/ExportNames.h"
#include "sysmsg/SystemMessage.h"

#include <cctype>

namespace SF {

namespace {

const char* const kInvalidControl = "<Invalid control id>";
const char* const kInvalidName = "<Invalid file name or path>";

KPN::Controls::ParameterList* FindList(const Param& first) {
  ScreenManager* manager = ScreenManager::Instance();
  auto* screen = manager ? dynamic_cast<KPN::Controls::ScreenContainer*>(manager->GetActiveScreen()) : nullptr;
  KPN::Controls::Control* control =
      screen ? screen->FindParameterList(static_cast<std::int32_t>(first.GetNumber())) : nullptr;
  return dynamic_cast<KPN::Controls::ParameterList*>(control);
}

bool EndsWithCsv(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".csv";
}

}  // namespace

std::string ParameterListCsvName(const std::string& name) {
  if (EndsWithCsv(name)) return name;
  const std::size_t last = name.find_last_not_of("\\/. ");
  if (last == std::string::npos) return std::string();
  return name.substr(0, last + 1) + ".csv";
}

bool ParameterListScroll::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t,
                                     Caller, Completion&) const {
  KPN::Controls::ParameterList* list = FindList(first);
  KPN::Controls::ListBoxHelper* helper = list ? list->GetListHelper() : nullptr;
  if (!helper) return false;
  switch (id) {
    case Ids::ParameterListScrollUp: helper->SelectPreviousItem(); break;
    case Ids::ParameterListScrollDown: helper->SelectNextItem(); break;
    case Ids::ParameterListScrollPageUp: helper->SelectPageUp(); break;
    case Ids::ParameterListScrollPageDown: helper->SelectPageDown(); break;
    case Ids::ParameterListScrollFirstItem: helper->SelectFirstItem(); break;
    default: helper->SelectLastItem(); break;
  }
  list->UpdateSelectedRow(false);
  list->InvalidateList();
  return true;
}

bool ParameterListSort::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t value,
                                   Caller, Completion&) const {
  if (KPN::Controls::ParameterList* list = FindList(first)) {
    KPN::Controls::ParameterListData& data = list->GetData();
    if (id == Ids::ParameterListSortById)
      data.SortById(*list);
    else if (id == Ids::ParameterListSortByDescription)
      data.SortByDescription(*list);
    else
      data.SetDescending(*list, value);
  }
  return true;
}

bool ParameterListHelp::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                   Completion&) const {
  if (KPN::Controls::ParameterList* list = FindList(first)) list->ShowHelp();
  return true;
}

bool ParameterListToggleFilter::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*,
                                           std::int16_t value, Caller, Completion&) const {
  KPN::Controls::ParameterList* list = FindList(first);
  if (!list) {
    SystemMessage::Error(kInvalidControl, SystemMessage::ActionContinue);
    return false;
  }
  KPN::Controls::ParameterListData& data = list->GetData();
  const int mode = value == -1 ? (data.IsFilterOn(list->GetListId()) ? 0 : 1) : (value == 1 ? 1 : 0);
  data.UpdateFilter(list, mode);
  return true;
}

bool ParameterListSaveToCsv::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*,
                                        std::int16_t, Caller, Completion&) const {
  KPN::Controls::ParameterList* list = FindList(first);
  if (!list) {
    SystemMessage::Error(kInvalidControl, SystemMessage::ActionContinue);
    return false;
  }
  const bool showId = list->IsColumnShown(1), showDescription = list->IsColumnShown(2),
             showValue = list->IsColumnShown(3);
  if (!showId && !showDescription && !showValue) {
    SystemMessage::Error("<All the columns are hidden>", SystemMessage::ActionContinue);
    return false;
  }
  std::string name;
  if (id == Ids::ParameterListSaveToCsv) {
    name = second.GetText();
  } else if (id == Ids::ParameterListSaveToCsvVar) {
    if (!ReadInternalDisplayText(second.GetNumber(), name, true)) {
      SystemMessage::CannotWriteFile(kInvalidName, SystemMessage::ActionContinue);
      return false;
    }
  } else {
    return false;
  }
  name = ParameterListCsvName(name);
  if (name.empty()) {
    SystemMessage::CannotWriteFile(kInvalidName, SystemMessage::ActionContinue);
    return false;
  }
  const std::string path = InDataDirectory(name, dataDirectory);
  // Nothing written, or a write that failed part-way: the file is not
  // reported as saved.
  if (list->GetData().ExportCsv(*list, path, ';', showId, showDescription, showValue, true, false) <= 0) {
    SystemMessage::CannotWriteFile(path, SystemMessage::ActionContinue);
    return false;
  }
  return true;
}

}  // namespace SF
