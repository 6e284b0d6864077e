#include "platform/wince/DeviceContext.h"
#include "platform/wince/LastError.h"
#include "platform/wince/Window.h"

#include <gtest/gtest.h>

namespace {

class DeviceContexts : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateWindowExW(0, u"dc-test", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    other = CreateWindowExW(0, u"dc-test", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window);
    DestroyWindow(other);
  }
  HWND window = nullptr;
  HWND other = nullptr;
};

TEST_F(DeviceContexts, EachContextIsTiedToItsWindowAndReleasedOnce) {
  HDC first = GetDC(window);
  HDC second = GetDC(window);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  HWND owner = nullptr;
  ASSERT_TRUE(wince::GetDCWindow(first, owner));
  EXPECT_EQ(owner, window);

  EXPECT_EQ(ReleaseDC(other, first), 0);  // another window's context stays alive
  EXPECT_TRUE(wince::GetDCWindow(first, owner));
  EXPECT_EQ(ReleaseDC(window, first), 1);
  EXPECT_FALSE(wince::GetDCWindow(first, owner));
  EXPECT_EQ(ReleaseDC(window, first), 0);
  EXPECT_TRUE(wince::GetDCWindow(second, owner));
  EXPECT_EQ(ReleaseDC(window, second), 1);
}

TEST_F(DeviceContexts, ScreenContextHasNoWindow) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(ReleaseDC(window, screen), 0);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST_F(DeviceContexts, UnknownWindowGivesNoContext) {
  HWND gone = CreateWindowExW(0, u"dc-test", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  SetLastError(0);
  EXPECT_EQ(GetDC(gone), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(ReleaseDC(window, nullptr), 0);
}

}  // namespace
