#include "device/BacklightKDX.h"

#include "device/TouchHostAbs.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "utility/Log.h"

namespace KPN {
namespace Touch {
namespace detail {

namespace {
void Write(Value* tag, bool on) {
  if (tag) tag->Set(on);
}
}  // namespace

BacklightKDX::BacklightKDX(TouchHostAbs& host, ValueStoreAbs& store,
                           const boost::shared_ptr<BacklightHardwareAbs>& hardware)
    : m_host(host), m_hardware(hardware) {
  for (unsigned i = 0; i < 5; ++i) m_levelTag[i] = store.GetValue(kFirstLevelTag + i);
  m_dynamicTag = store.GetValue(kDynamicTag);
  m_staticTag = store.GetValue(kStaticTag);
  m_offTag = store.GetValue(kOffTag);
  Write(m_offTag, false);
  uint8_t brightness = 0;
  m_hardware->GetBrightness(brightness);
  UpdateLevelTags(brightness);
}

unsigned BacklightKDX::LevelIndex(uint8_t b) {
  if (b < 10) return 0;
  if (b < 50) return 1;
  if (b < 70) return 2;
  if (b < 90) return 3;
  return 4;
}

Value* BacklightKDX::BrightnessValue() {
  if (!m_brightnessLookedUp) {
    m_brightnessLookedUp = true;
    m_brightnessValue = m_host.GetSystemValue(kBrightnessSystemValue);
    // A project without the brightness value still runs; only the value display is missing.
    if (!m_brightnessValue) {
      KPN_LOG(kq::Logger::Log::Warning, "Touchscreen")
          << "The project has no backlight brightness system value; brightness changes are not shown\n";
    }
  }
  return m_brightnessValue;
}

void BacklightKDX::SetBrightnessValue(uint8_t b) {
  if (Value* value = BrightnessValue()) value->Set(static_cast<unsigned char>(b));
}

void BacklightKDX::UpdateLevelTags(uint8_t b) {
  Write(m_currentLevelTag, false);
  Write(m_staticTag, m_staticRequested);
  Write(m_dynamicTag, m_dynamicRequested);
  Write(m_offTag, false);
  m_currentLevelTag = m_levelTag[LevelIndex(b)];
  Write(m_currentLevelTag, true);
  m_staticRequested = false;
  m_dynamicRequested = false;
}

void BacklightKDX::Initialize(bool volatileMode) {
  if (!volatileMode) return;
  uint8_t b = 0;
  m_hardware->GetBrightness(b);
  UpdateLevelTags(b);
  SetBrightnessValue(b);
  m_hardware->SetVolatile(true);
  ApplyBrightness(b);
}

void BacklightKDX::ApplyBrightness(uint8_t b) {
  if (m_hardware->HasDimValue()) {
    uint8_t dim = 0;
    if (m_hardware->GetDimValue(dim) && m_dimmed && b == dim) return;
  } else {
    m_forceApply = false;
  }
  uint8_t current = 0;
  if (!m_hardware->GetBrightness(current)) current = 0;
  if (b == current) {
    if (!m_forceApply) return;
    m_forceApply = false;
  }
  m_hardware->SetBrightness(b);
  uint8_t shown = 0;
  if (!m_hardware->GetBrightness(shown)) shown = b;
  UpdateLevelTags(shown);
  SetBrightnessValue(shown);
}

bool BacklightKDX::RequestBrightness(uint8_t b) {
  if (b == 0 || b > 100) return false;
  uint8_t current = 0;
  if (!m_hardware->GetBrightness(current)) return false;
  // Make the following write a change whenever b differs from what the driver shows.
  Value* value = BrightnessValue();
  if (value && value->GetUInt8() != current) SetBrightnessValue(current);
  SetBrightnessValue(b);
  return true;
}

bool BacklightKDX::SetBrightnessStatic(uint8_t b) {
  m_staticRequested = true;
  return RequestBrightness(b);
}

bool BacklightKDX::SetBrightnessDynamic(uint8_t b) {
  m_dynamicRequested = true;
  return RequestBrightness(b);
}

bool BacklightKDX::Dim() {
  m_hardware->Dim();
  m_dimmed = true;
  uint8_t dim = 0;
  m_hardware->GetDimValue(dim);
  SetBrightnessValue(dim);
  return true;
}

bool BacklightKDX::RestoreFromDim(uint8_t b) {
  if (!m_dimmed) return false;
  m_dimmed = false;
  m_forceApply = true;
  SetBrightnessValue(b);
  return true;
}

bool BacklightKDX::SwitchOn() {
  if (!m_hardware->SwitchOn()) return false;
  uint8_t b = 0;
  m_hardware->GetBrightness(b);
  UpdateLevelTags(b);
  SetBrightnessValue(b);
  Write(m_offTag, false);
  return true;
}

bool BacklightKDX::SwitchOff() {
  if (!m_hardware->SwitchOff()) return false;
  Write(m_offTag, true);
  return true;
}

bool BacklightKDX::IsOff() { return m_offTag && m_offTag->GetBool(); }

}  // namespace detail
}  // namespace Touch
}  // namespace KPN
