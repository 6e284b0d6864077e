#include "device/Touchscreen.h"

#include "device/HwapiResultText.h"
#include "device/LockWindowMover.h"
#include "device/TouchHostAbs.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"

namespace KPN {
namespace Touch {

namespace {

const int32_t kFixedOne = 0x10000;

// Controller events in the order they are registered, with the log text of a failed registration.
const char* const kEventFailures[] = {
    "Failed to add touch OK callback\n",     "Failed to add touch dirty callback\n",
    "Failed to add touch faulty callback\n", "Failed to add touch enable callback\n",
    "Failed to add touch locked callback\n", "Failed to add touch unlocking callback\n",
    "Failed to add touch cancel callback\n", "Failed to add touch disable callback\n",
};

void LogDebug(const char* text) { KPN_LOG(kq::Logger::Log::Debug, "Touchscreen") << text; }

void Write(Value* tag, bool on) {
  if (tag) tag->Set(on);
}

}  // namespace

Touchscreen::Touchscreen(TouchHostAbs& host, ValueStoreAbs& store,
                         const boost::shared_ptr<detail::BacklightAbs>& backlight)
    : m_host(host), m_store(store), m_backlight(backlight), m_mover(new LockWindowMover(*this)) {
  m_lockedTag = store.GetValue(kLockedTag);
}

Touchscreen::~Touchscreen() {
  uint8_t brightness = 0;
  if (m_backlightVolatile && m_backlight->GetBrightness(brightness)) {
    // Keep the last brightness across power-off.
    m_backlight->SetVolatile(false);
    m_backlight->ApplyBrightness(brightness);
  }
  m_mover.reset();
  if (m_initialized) HWAPI_TouchUnregisterCallback();
}

std::string Touchscreen::OperationText(int operation) {
  switch (operation) {
    case kOpDisable: return "disable touchscreen";
    case kOpEnable: return "enable touchscreen";
    case kOpLock: return "lock touchscreen";
    case kOpUnlock: return "unlock touchscreen";
    case kOpReadStatus: return "read status";
    default: return "!UNKNOWN! (id " + std::to_string(operation) + ")";
  }
}

bool Touchscreen::IsStatusUnsupported() {
  if (!m_statusUnsupported) m_statusUnsupported = !m_backlight->IsAvailable();
  return *m_statusUnsupported;
}

void Touchscreen::ReportError(int operation, HWAPI_Result result) {
  if (operation == kOpReadStatus && IsStatusUnsupported()) return;
  SystemMessage::Error(FailureText(OperationText(operation), result), SystemMessage::ActionContinue);
}

bool Touchscreen::ReadStatus() {
  const HWAPI_Result result = HWAPI_TouchGetStatus(&m_status);
  if (result == HWAPI_Success) return true;
  ReportError(kOpReadStatus, result);
  return false;
}

bool Touchscreen::StatusHas(uint16_t bit) { return ReadStatus() && (m_status & bit) != 0; }

void Touchscreen::Initialize() {
  m_initialized = true;
  m_backlightVolatile = m_host.IsBacklightVolatile();
  m_backlight->Initialize(m_backlightVolatile);
  if (!ReadStatus()) return;
  SetDisabledIndicator(StatusHas(kDisabled));
  for (const char* failure : kEventFailures)
    if (HWAPI_TouchRegisterCallback(this) != HWAPI_Success) LogDebug(failure);
}

void Touchscreen::SetDisplayArea(int32_t width, int32_t height) {
  m_areaWidth = width;
  m_areaHeight = height;
}

void Touchscreen::SetDefectHandling(bool enable, uint32_t tagId) {
  m_defectWindowsEnabled = enable;
  m_defectTag = m_store.GetValue(tagId);
}

void Touchscreen::WriteBlocked(bool on) {
  if (!m_blockedValue) m_blockedValue = m_host.GetSystemValue(kBlockedSystemValue);
  Write(m_blockedValue, on);
}

void Touchscreen::SetDisabledIndicator(bool on) {
  if (!on && ReadStatus() && (m_status & (kLocked | kDisabled))) return;
  WriteBlocked(on);
}

void Touchscreen::SetLockedIndicator(bool on) {
  Write(m_lockedTag, on);
  if (!on && StatusHas(kDisabled)) return;
  WriteBlocked(on);
}

void Touchscreen::OnTouchLockMessage(uint8_t code) {
  switch (code) {
    case 3:
      SetDisabledIndicator(false);
      SetLockedIndicator(false);
      break;
    case 4: SetLockedIndicator(true); break;
    case 5: SetDisabledIndicator(true); break;
    default: break;
  }
}

bool Touchscreen::Lock() {
  const HWAPI_Result result = HWAPI_TouchLock();
  if (result == HWAPI_Success) return true;
  ReportError(kOpLock, result);
  return false;
}

bool Touchscreen::Disable() {
  const HWAPI_Result result = HWAPI_TouchDisable();
  if (result != HWAPI_Success) {
    ReportError(kOpDisable, result);
    return false;
  }
  ++m_disableCount;
  return true;
}

bool Touchscreen::Enable() {
  if (!StatusHas(kDisabled) || m_disableCount == 0) return false;
  const HWAPI_Result result = HWAPI_TouchEnable();
  if (result != HWAPI_Success) {
    ReportError(kOpEnable, result);
    return false;
  }
  --m_disableCount;
  return true;
}

void Touchscreen::EnableAll() {
  while (m_disableCount != 0 && StatusHas(kDisabled)) {
    const HWAPI_Result result = HWAPI_TouchEnable();
    if (result != HWAPI_Success) {
      ReportError(kOpEnable, result);
      return;
    }
    --m_disableCount;
  }
}

bool Touchscreen::IsDisabled() { return StatusHas(kDisabled); }
bool Touchscreen::IsLocked() { return StatusHas(kLocked); }

void Touchscreen::RaiseLockOverlay() {
  if (ReadStatus() && !(m_status & kNormal)) m_host.RaiseOverlay();
}

void Touchscreen::OpenWindow(uint32_t id) {
  const bool modal = id == kLockedWindow || id == kDisabledWindow;
  m_host.PostOpenWindow(id, 0, 0, kWindowSize * kFixedOne, kWindowSize * kFixedOne, modal);
}

void Touchscreen::CloseWindow(uint32_t id) { m_host.PostCloseWindow(id); }

bool Touchscreen::IsMoverRunning() const { return m_mover->IsRunning(); }
void Touchscreen::StartMover() {
  if (!m_mover->IsRunning()) m_mover->StartMoving();
}
void Touchscreen::StopMover() { m_mover->StopMoving(); }

void Touchscreen::MoveLockWindow() {
  const int32_t x = LockWindowMover::RandomOffset(m_areaWidth - m_lockWindowWidth);
  const int32_t y = LockWindowMover::RandomOffset(m_areaHeight - m_lockWindowHeight);
  m_host.PostMoveWindow(m_disabledMode ? kDisabledWindow : kLockedWindow, x * kFixedOne, y * kFixedOne);
}

void Touchscreen::ShowDisabledWindow() {
  SetDisabledIndicator(true);
  if (!m_mover->IsRunning()) {
    if (m_initialized) OpenWindow(kDisabledWindow);
    StartMover();
  } else if (m_lockedWindowShown) {
    if (m_initialized) {
      CloseWindow(kLockedWindow);
      OpenWindow(kDisabledWindow);
    }
    m_lockedWindowShown = false;
  }
  m_disabledMode = true;
  m_disabledWindowShown = true;
}

void Touchscreen::HideDisabledWindow() {
  CloseWindow(kDisabledWindow);
  m_disabledMode = false;
  m_disabledWindowShown = false;
  if (StatusHas(kLocked))
    ShowLockedWindow();
  else
    StopMover();
  SetDisabledIndicator(false);
}

void Touchscreen::ShowLockedWindow() {
  SetLockedIndicator(true);
  if (m_disabledWindowShown) {
    m_lockedWindowShown = true;
    return;
  }
  if (m_initialized) OpenWindow(kLockedWindow);
  StartMover();
  m_lockedWindowShown = true;
}

void Touchscreen::HideLockedWindow() {
  SetLockedIndicator(false);
  if (!m_disabledWindowShown && m_lockedWindowShown) {
    StopMover();
    if (m_initialized) CloseWindow(kLockedWindow);
  }
  m_lockedWindowShown = false;
  if (m_initialized) m_host.ReleaseModal();
}

void Touchscreen::CloseLockWindows() {
  StopMover();
  if (!m_initialized) return;
  if (m_lockedWindowShown) CloseWindow(kLockedWindow);
  if (m_disabledWindowShown) CloseWindow(kDisabledWindow);
}

void Touchscreen::OnTouchOk() {
  LogDebug("GOT A TOUCHOK EVENT!!!\n");
  if (m_initialized) {
    if (m_host.IsWindowOpen(kFaultyWindow)) CloseWindow(kFaultyWindow);
    if (m_host.IsWindowOpen(kDirtyWindow)) CloseWindow(kDirtyWindow);
  }
  Write(m_defectTag, false);
}

void Touchscreen::ShowDefect(uint32_t open, uint32_t close) {
  if (m_defectWindowsEnabled) {
    if (m_initialized) {
      if (m_host.IsWindowOpen(close)) CloseWindow(close);
      if (!m_host.IsWindowOpen(open)) OpenWindow(open);
    }
    Write(m_defectTag, true);
  }
  SystemMessage::TouchDefect(SystemMessage::ActionContinue);
}

void Touchscreen::OnTouchDirty() {
  LogDebug("GOT A TOUCHDIRTY EVENT!!!\n");
  ShowDefect(kDirtyWindow, kFaultyWindow);
}

void Touchscreen::OnTouchFaulty() {
  LogDebug("GOT A TOUCHFAULTY EVENT!!!\n");
  ShowDefect(kFaultyWindow, kDirtyWindow);
}

void Touchscreen::OnTouchLocked() {
  if (m_disabledWindowShown && !StatusHas(kDisabled)) HideDisabledWindow();
  if (!m_lockedWindowShown) ShowLockedWindow();
  if (m_initialized && m_host.IsWindowOpen(kLockedWindow)) m_host.RunAnimation(kLockedWindow, false);
}

void Touchscreen::OnTouchUnlocking() {
  if (!m_initialized || !m_host.IsWindowOpen(kLockedWindow)) return;
  if (m_host.GetAnimationLayerCount(kLockedWindow) < 2) m_host.LoadAnimation(kLockedWindow, 0);
  m_host.RunAnimation(kLockedWindow, true);
}

void Touchscreen::OnTouchCancel() {
  if (StatusHas(kNormal)) {
    if (m_initialized) m_host.CancelPress();
  } else if (m_initialized && m_host.IsWindowOpen(kLockedWindow)) {
    m_host.RunAnimation(kLockedWindow, false);
  }
  LogDebug("GOT A TOUCHCancel EVENT!!!\n");
}

void Touchscreen::OnTouchEnable() {
  if (m_lockedWindowShown)
    HideLockedWindow();
  else if (m_disabledWindowShown)
    HideDisabledWindow();
  Write(m_lockedTag, false);
  if (ReadStatus() && m_backlight->IsOff() && !m_backlight->SwitchOn()) LogDebug("Could not turn Backlight On\n");
}

void Touchscreen::OnTouchDisable() {
  if (!m_disabledWindowShown) ShowDisabledWindow();
}

}  // namespace Touch
}  // namespace KPN
