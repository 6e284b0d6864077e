// The functions that act on the panel itself: reboot, restart and shut
// down, the daylight-saving, US time format and window frame switches, the
// touch lock and the backlight.
#include "sf/Functors.h"

#include "device/KdxShutdownManager.h"
#include "project/ProjectAbs.h"
#include "render/Window.h"
#include "screen/items/DeferredCommands.h"
#include "utility/Log.h"
#include "sysmsg/SystemMessage.h"
#include "tags/cs/ServiceAbs.h"
#include "tags/module/ControlStatusOfService.h"
#include "tags/module/Services.h"

#include <boost/function.hpp>
#include "device/Touchscreen.h"
#include "project/config/ConfigAbs.h"
#include "project/values/Value.h"
#include "userlog/UserLogger.h"
#include "tags/store/ValueManager.h"

namespace SF {

namespace {

// -1 (a button) toggles; 0 is off; any other value on.
bool NewSwitchState(bool current, std::int16_t value) { return value == -1 ? !current : value != 0; }

void LogUserEvent(int event) {
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogEvent(event);
}

}  // namespace

bool Reboot::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                        Completion&) const {
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogBootSystem();
  return KdxShutdownManager::Instance().RequestReboot();
}

bool RestartKDX::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                            Completion&) const {
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogRestartRuntime();
  return KdxShutdownManager::Instance().Restart(first.GetText());
}

bool ShutDown::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                          Completion&) const {
  // Logs the end and waits for the writer before the runtime goes; the
  // screens go on the GUI thread, outside the handler that may run this.
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->Stop(false);
  KPN::Controls::PostShutdownNotice();
  return true;
}

bool BeepFault::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                           Completion&) const {
  // The panel has no beeper that this runtime drives.
  return true;
}

namespace {

// Switches the state kept in the tag; the configuration keeps it for the
// next start. False without the tag; the log event (0: none) comes only
// with a change.
bool Switch(Value* tag, std::int16_t value, const boost::function<void(bool)>& keep, int event) {
  if (!tag) return false;
  const bool on = NewSwitchState(tag->AsBool(), value);
  if (on == tag->AsBool()) return true;
  tag->Set(on);
  keep(on);
  if (event) LogUserEvent(event);
  return true;
}

}  // namespace

bool Summertime::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t value, Caller,
                            Completion&) const {
  ConfigAbs* c = configuration;
  return Switch(
      tag, value,
      [c](bool on) {
        if (c) c->SetSummerTime(on ? 1 : 0);
      },
      11);
}

bool USTimeFormat::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t value, Caller,
                              Completion&) const {
  ConfigAbs* c = configuration;
  return Switch(
      tag, value,
      [c](bool on) {
        if (c) c->Set12HourClock(on ? 1 : 0);
      },
      0);
}

bool WindowFrame::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t value, Caller,
                             Completion&) const {
  // The window shows the new state at once; the configuration keeps it
  // for the next start.
  ConfigAbs* c = configuration;
  Wnd::Window* w = window;
  return Switch(
      frame, value,
      [c, w](bool on) {
        if (w) w->SetFrameVisible(on);
        if (c) c->SetWindowFrameVisible(on);
        KPN_LOG(kq::Logger::Log::Info, "SpecialFunction")
            << "Window frame " << (on ? "on" : "off") << " (the window "
            << (w && w->IsFrameVisible() ? "has" : "has no") << " frame)\n";
      },
      0);
}

namespace {

// The control/status service, which exchanges the date and time words of
// each communication; null in a process without one.
Tag::CS::ServiceAbs* PlcClock(ProjectAbs* environment) {
  return Tag::ControlStatusServiceOf(environment ? environment->GetTagModule() : nullptr);
}

}  // namespace

bool WritePLCDateTime::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                  Completion&) const {
  const unsigned number = first.GetNumber() & 0xFF;
  Tag::CS::ServiceAbs* clock = PlcClock(environment);
  if (clock && clock->WriteDateTime(number)) return true;
  SystemMessage::Error("Unable to write local DateTime to PLC with communication number " + std::to_string(number),
                       SystemMessage::ActionContinue);
  return false;
}

bool ReadPLCDateTime::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                 Completion&) const {
  const unsigned number = first.GetNumber() & 0xFF;
  Tag::CS::ServiceAbs* clock = PlcClock(environment);
  if (clock && clock->ReadDateTime(number)) return true;
  SystemMessage::Error("Unable to read DateTime from PLC with communication number " + std::to_string(number) +
                           " or setting the local clock failed",
                       SystemMessage::ActionContinue);
  return false;
}

bool TouchLock::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                           Completion&) const {
  // The lock opens its window over the screens: done on the GUI thread
  // once the handler that runs this has returned.
  if (!backlight) return false;
  KPN::Controls::PostTouchLock();
  return true;
}

bool BacklightOff::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  return backlight && backlight->SwitchBacklightOff();
}

bool BacklightLDV::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  return backlight && backlight->LearnBacklightDimValue();
}

bool SetBacklight::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  // The brightness system value applies the level.
  if (level) level->Set(static_cast<unsigned char>(percent));
  return true;
}

bool SetBacklightStatic::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                    Completion&) const {
  if (!backlight) return false;
  std::uint8_t brightness = static_cast<std::uint8_t>(first.GetNumber() & 0xFF);
  if (brightness > 100 && !backlight->GetBacklightBrightness(brightness)) return false;
  return backlight->SetBacklightStatic(brightness);
}

bool SetBacklightDynamic::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                     Completion&) const {
  if (!backlight) return false;
  std::uint8_t current = 0;
  const bool known = backlight->GetBacklightBrightness(current);
  const Value* tag = GetInternalValue(first.GetNumber());
  const std::uint32_t wanted = tag ? tag->GetUInt32() : 0xFFFFFFFFu;
  if (wanted <= 100) return backlight->SetBacklightDynamic(static_cast<std::uint8_t>(wanted));
  // Neither a usable tag value nor a brightness to keep: the dynamic
  // brightness stays as it is.
  if (!known) return false;
  return backlight->SetBacklightDynamic(current);
}

}  // namespace SF
