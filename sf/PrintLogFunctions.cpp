// The print jobs and the user action log as special functions: the bodies
// choose the printer's or the log's operation and pass the parameters on.
#include "sf/Functors.h"
#include "render/FunctionIds.h"

#include "device/PrinterAbs.h"
#include "platform/wince/Process.h"
#include "project/values/Value.h"
#include "userlog/LogWriter.h"
#include "userlog/UserLogger.h"

namespace SF {

bool PrintoutScreen::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                Completion&) const {
  if (printer) printer->PrintScreen();
  return true;
}

bool PrintReport::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                             Completion&) const {
  if (printer) printer->PrintReport(static_cast<std::uint16_t>(first.GetNumber()));
  return true;
}

bool PrintParamList::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                Completion&) const {
  if (printer) printer->PrintParameterList(id == Ids::PrintParamList, static_cast<std::int32_t>(first.GetNumber()));
  return true;
}

bool PrintHistory::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  if (printer) printer->PrintHistory();
  return true;
}

bool StartStopLog::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t value, Caller,
                              Completion&) const {
  if (!log) return true;
  // Starting and stopping also set the runtime's user-log switch.
  const bool start = value == -1 ? !log->IsEnabled() : value != 0;
  if (start)
    log->StartLogging(false);
  else
    log->StopLogging(false);
  return true;
}

bool FlushLog::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                          Completion&) const {
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->FlushIfDue(true);
  return true;
}

namespace {

// The tag named by the number, with the log to write it to; false without either.
bool TagToLog(const Param& first, UL::UserLogger*& log, Value*& value) {
  log = UL::UserLogger::Instance();
  value = GetInternalValue(first.GetNumber());
  return log && value;
}

}  // namespace

bool ValueTagLog::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                             Completion&) const {
  UL::UserLogger* log;
  Value* value;
  if (TagToLog(first, log, value)) log->LogTagValue(*value);
  return true;
}

bool StringTagLog::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  UL::UserLogger* log;
  Value* value;
  if (TagToLog(first, log, value)) log->LogStringTagValue(*value);
  return true;
}

bool TextLog::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                         Completion&) const {
  UL::UserLogger* log = UL::UserLogger::Instance();
  if (log && log->IsEnabled()) log->AddRecord(UL::KindInfo, first.GetText());
  return true;
}

bool ShowCurrentLog::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                Completion&) const {
  UL::UserLogger* log = UL::UserLogger::Instance();
  if (!log || first.GetText().empty()) return false;
  // The viewer gets the file and the read-only switch as its own
  // arguments; no shell reads them.
  const std::vector<std::string> argv = {first.GetText(), log->GetCurrentFileName(), "-readOnly"};
  const std::uint32_t child = wince::SpawnProcess(first.GetText(), argv, std::string());
  if (child != 0) wince::ReleaseChild(child);
  return child != 0;
}

}  // namespace SF
