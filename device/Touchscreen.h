// The process's touch screen service: lock, disable and enable through the
// touch driver, the controller's events with their system windows and
// indicator values, the moving lock window, and the backlight forwarders.
#pragma once

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "device/BacklightAbs.h"
#include "device/Hwapi.h"

class Value;
class ValueStoreAbs;

namespace KPN {
namespace Touch {

class TouchHostAbs;
class LockWindowMover;

class Touchscreen {
 public:
  enum StatusBit : uint16_t { kDisabled = 0x08, kNormal = 0x10, kLocked = 0x20 };
  enum Window : uint32_t { kLockedWindow = 1, kDisabledWindow = 2, kDirtyWindow = 3, kFaultyWindow = 4 };
  enum Operation { kOpDisable = 0, kOpEnable = 1, kOpLock = 2, kOpUnlock = 3, kOpReadStatus = 5 };
  static constexpr uint32_t kBlockedSystemValue = 131;
  static constexpr uint32_t kLockedTag = 0x10000DA;
  static constexpr int32_t kWindowSize = 60;

  Touchscreen(TouchHostAbs& host, ValueStoreAbs& store, const boost::shared_ptr<detail::BacklightAbs>& backlight);
  ~Touchscreen();
  Touchscreen(const Touchscreen&) = delete;
  Touchscreen& operator=(const Touchscreen&) = delete;

  // Reads the backlight setting and the controller state and registers the
  // controller events; windows are requested only from here on.
  void Initialize();
  void SetDisplayArea(int32_t width, int32_t height);
  void SetDefectHandling(bool enable, uint32_t tagId);
  // The project's two touch settings, kept for the touch controller.
  void SetProjectSettings(uint16_t first, uint16_t second) {
    m_projectSettings[0] = first;
    m_projectSettings[1] = second;
  }
  uint16_t GetProjectSetting(unsigned which) const { return which < 2 ? m_projectSettings[which] : 0; }

  bool Lock();
  bool Disable();
  bool Enable();
  void EnableAll();
  void CloseLockWindows();
  bool IsDisabled();
  bool IsLocked();
  void RaiseLockOverlay();
  void SetDisabledIndicator(bool on);
  void SetLockedIndicator(bool on);
  // The code byte of the touch-lock window message: 3 clears, 4 locked, 5 disabled.
  void OnTouchLockMessage(uint8_t code);

  // Controller events.
  void OnTouchOk();
  void OnTouchDirty();
  void OnTouchFaulty();
  void OnTouchLocked();
  void OnTouchUnlocking();
  void OnTouchCancel();
  void OnTouchEnable();
  void OnTouchDisable();

  // Backlight forwarders.
  bool DimBacklight() { return m_backlight->Dim(); }
  bool RestoreBacklight(uint8_t b) { return m_backlight->RestoreFromDim(b); }
  bool LearnBacklightDimValue() { return m_backlight->LearnDimValue(); }
  bool SwitchBacklightOn() { return m_backlight->SwitchOn(); }
  bool SwitchBacklightOff() { return m_backlight->SwitchOff(); }
  void ApplyBacklightBrightness(uint8_t b) { m_backlight->ApplyBrightness(b); }
  bool SetBacklightStatic(uint8_t b) { return m_backlight->SetBrightnessStatic(b); }
  bool SetBacklightDynamic(uint8_t b) { return m_backlight->SetBrightnessDynamic(b); }
  bool GetBacklightBrightness(uint8_t& b) { return m_backlight->GetBrightness(b); }
  bool IsBacklightOff() { return m_backlight->IsOff(); }

  // Called by the mover thread: posts one move of the shown lock window.
  void MoveLockWindow();

  static std::string OperationText(int operation);
  int32_t GetDisableCount() const { return m_disableCount; }
  bool IsMoverRunning() const;
  bool IsLockedWindowShown() const { return m_lockedWindowShown; }
  bool IsDisabledWindowShown() const { return m_disabledWindowShown; }

 private:
  bool ReadStatus();
  bool StatusHas(uint16_t bit);
  void ReportError(int operation, HWAPI_Result result);
  bool IsStatusUnsupported();
  void WriteBlocked(bool on);
  void OpenWindow(uint32_t id);
  void CloseWindow(uint32_t id);
  void ShowDefect(uint32_t open, uint32_t close);
  void ShowDisabledWindow();
  void HideDisabledWindow();
  void ShowLockedWindow();
  void HideLockedWindow();
  void StartMover();
  void StopMover();

  TouchHostAbs& m_host;
  ValueStoreAbs& m_store;
  boost::shared_ptr<detail::BacklightAbs> m_backlight;
  uint16_t m_status = 0xFFFF;
  int32_t m_lockWindowWidth = kWindowSize;
  int32_t m_lockWindowHeight = kWindowSize;
  bool m_defectWindowsEnabled = false;
  Value* m_defectTag = nullptr;
  std::atomic<bool> m_disabledMode{false};
  std::atomic<int32_t> m_areaWidth{0};
  std::atomic<int32_t> m_areaHeight{0};
  uint16_t m_projectSettings[2] = {0, 0};
  std::unique_ptr<LockWindowMover> m_mover;
  bool m_initialized = false;
  boost::optional<bool> m_statusUnsupported;
  bool m_lockedWindowShown = false;
  bool m_disabledWindowShown = false;
  bool m_backlightVolatile = false;
  int32_t m_disableCount = 0;
  Value* m_lockedTag = nullptr;
  Value* m_blockedValue = nullptr;
};

}  // namespace Touch
}  // namespace KPN
