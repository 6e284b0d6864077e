// The window module owns the process's window state.
#include "screen/Module.h"
#include "screen/WindowState.h"

#include <gtest/gtest.h>

#include <memory>

TEST(WindowModule, ReleasingTheModuleDeletesTheWindowState) {
  int shutdowns = 0;
  {
    std::unique_ptr<Wnd::Module> module(new Wnd::Module);
    Wnd::WindowState::Instance().shutdown = [&] { ++shutdowns; };
    Wnd::WindowState::Instance().followers.push_back(nullptr);
  }
  // A new, empty state: the one the module kept went with it.
  Wnd::WindowState& fresh = Wnd::WindowState::Instance();
  EXPECT_TRUE(fresh.followers.empty());
  EXPECT_FALSE(fresh.shutdown);
  fresh.Shutdown();
  EXPECT_EQ(0, shutdowns);
  Wnd::WindowState::Destroy();
}
