/*
 * Checks how the touch settings are chosen: a registry value of the right type and range wins,
 * otherwise a default that depends on the touch controller id. Each test writes driver numbers or
 * registry values first and then calls the getters, because a value once read stays cached until
 * ResetTouchSettings.
 */
#include "controls/lists/TouchSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/drivers/DriverSettings.h"
#include "platform/wince/Registry.h"
#include "tests/platform/wince/FileTestDir.h"

namespace {

using namespace KPN::Controls;

class TouchSettings : public FileTestDir {
 protected:
  void SetUp() override {
    FileTestDir::SetUp();
    ResetTouchSettings();
  }
  void TearDown() override {
    ResetTouchSettings();
    FileTestDir::TearDown();
  }
  // Creates the key or opens the existing one; the caller must close the returned handle.
  HKEY Key() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Dornvale\\Kaveno", 0, nullptr, 0, 0, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    return key;
  }
  void SetDword(const char16_t* name, DWORD value) {
    HKEY key = Key();
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(key);
  }
  // The driver holds the id as two 16-bit halves: 0x00050123 is stored as 5 and 0x0123.
  void SetController(uint32_t id) {
    drivers::PutNumber("Touch.HwCfgHigh", id >> 16);
    drivers::PutNumber("Touch.HwCfgLow", id & 0xFFFF);
  }
};

TEST_F(TouchSettings, DefaultsFollowTheTouchController) {
  struct Case {
    const char* name;
    uint32_t id;
    bool present;
    int32_t drag;
    float factor;
  } cases[] = {
      {"slow controller family", 0x00050123u, true, 30, 0.89f},
      {"another family", 0x00050200u, true, 10, 0.9f},
      {"driver not supported", 0, false, 10, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTouchSettings();
    SetController(c.id);
    drivers::PutNumber("Touch.Present", c.present ? 1 : 0);
    // With no controller present the id reads as all ones, whatever the halves hold.
    EXPECT_EQ(GetTouchControllerId(), c.present ? c.id : 0xFFFFFFFFu);
    EXPECT_EQ(GetDragSensitivity(), c.drag);
    EXPECT_FLOAT_EQ(GetScrollListAcceleration(), c.factor);
  }
}

TEST_F(TouchSettings, RegistryValuesInRangeAreUsedOthersTakeTheDefault) {
  // This controller's defaults, 30 and 0.89, differ from the other families' 10 and 0.9, so a
  // fallback is recognisable.
  SetController(0x00050100u);
  struct Case {
    const char* name;
    DWORD drag;
    DWORD acceleration;
    int32_t expectedDrag;
    float expectedFactor;
  } cases[] = {
      {"lowest", 0, 1, 0, 0.001f},
      {"highest", 200, 1000, 200, 1.0f},
      {"beyond", 201, 1001, 30, 0.89f},
      {"acceleration zero", 15, 0, 15, 0.89f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTouchSettings();
    SetDword(u"DragSensitivity", c.drag);
    SetDword(u"AnimationScrollListAcceleration", c.acceleration);
    EXPECT_EQ(GetDragSensitivity(), c.expectedDrag);
    EXPECT_FLOAT_EQ(GetScrollListAcceleration(), c.expectedFactor);
  }
}

TEST_F(TouchSettings, AValueOfTheWrongTypeTakesTheDefault) {
  SetController(0x00010002u);
  HKEY key = Key();
  const std::u16string text = u"50";
  // Six bytes are two UTF-16 characters and the terminator. As a number 50 would be in range, so
  // only the type rejects it.
  RegSetValueExW(key, u"DragSensitivity", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), 6);
  RegCloseKey(key);
  EXPECT_EQ(GetDragSensitivity(), 10);
}

TEST_F(TouchSettings, AValueIsReadOnceAndKept) {
  SetDword(u"DragSensitivity", 42);
  EXPECT_EQ(GetDragSensitivity(), 42);
  SetDword(u"DragSensitivity", 7);
  EXPECT_EQ(GetDragSensitivity(), 42);
}

}  // namespace
