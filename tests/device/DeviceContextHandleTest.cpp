/*
 * Checks that a device context handle gives its context back to the window exactly when its
 * ownership ends: on destruction, on Reset, or in the handle it was moved to. Each test keeps the
 * raw HDC beside the handle and asks the platform layer through Alive whether that context still
 * exists. The inner scopes end a handle's life early so that this can be asked afterwards.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/wince/DeviceContext.h"
#include "platform/wince/Window.h"
#include "utility/DeviceContextHandle.h"

namespace {

class DeviceContextHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateWindowExW(0, u"dc-handle", u"", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override { DestroyWindow(window); }
  // A released context has no window to look up, so the lookup's result alone tells whether it is
  // alive; the owner is dropped.
  static bool Alive(HDC dc) {
    HWND owner = nullptr;
    return wince::GetDCWindow(dc, owner);
  }
  HWND window = nullptr;
};

TEST_F(DeviceContextHandleTest, DestructionReleasesTheContextToItsWindow) {
  HDC dc = nullptr;
  {
    KPN::Utility::DeviceContextHandle handle = Utils::System::GetDC(window);
    ASSERT_TRUE(handle.IsValid());
    dc = handle.Get();
    HWND owner = nullptr;
    ASSERT_TRUE(wince::GetDCWindow(dc, owner));
    EXPECT_EQ(owner, window);
  }
  EXPECT_FALSE(Alive(dc));
}

TEST_F(DeviceContextHandleTest, ResetReleasesOnceAndForgets) {
  KPN::Utility::DeviceContextHandle handle = Utils::System::Handlify(::GetDC(window), window);
  HDC dc = handle.Get();
  handle.Reset();
  EXPECT_FALSE(handle.IsValid());
  EXPECT_FALSE(Alive(dc));
  // A second reset and the destruction find nothing to release.
  HDC next = ::GetDC(window);
  // next is taken after the first release. If the platform gives out the same value again, a
  // handle that still remembered it would release next here.
  handle.Reset();
  EXPECT_TRUE(Alive(next));
  EXPECT_EQ(::ReleaseDC(window, next), 1);
}

TEST_F(DeviceContextHandleTest, MovedHandleReleasesOnlyInItsNewOwner) {
  KPN::Utility::DeviceContextHandle taken = Utils::System::GetDC(window);
  HDC dc = taken.Get();
  {
    KPN::Utility::DeviceContextHandle moved(std::move(taken));
    EXPECT_FALSE(taken.IsValid());
    // The moved-from handle is empty, so resetting it must not touch the context that moved now
    // owns.
    taken.Reset();
    EXPECT_TRUE(Alive(dc));
  }
  EXPECT_FALSE(Alive(dc));
}

TEST_F(DeviceContextHandleTest, NullContextHoldsNothing) {
  KPN::Utility::DeviceContextHandle handle = Utils::System::Handlify(nullptr, window);
  EXPECT_FALSE(handle.IsValid());
  handle.Reset();  // no deleter runs
  HWND gone = CreateWindowExW(0, u"dc-handle", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  // A destroyed window yields no context, and the handle made from that null result is simply
  // invalid.
  EXPECT_FALSE(Utils::System::GetDC(gone).IsValid());
}

}  // namespace
