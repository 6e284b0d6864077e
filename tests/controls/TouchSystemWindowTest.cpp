// The touch service's lock-window animation, driven through a host that
// hands the requests to real system windows, as the screen manager does.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "controls/foundation/AnimatedObjectNull.h"
#include "controls/foundation/AnimationLayer.h"
#include "controls/foundation/AnimationSourceNull.h"
#include "controls/foundation/FrameProperties.h"
#include "controls/foundation/SystemWindow.h"
#include "device/TouchFactory.h"
#include "device/Touchscreen.h"
#include "platform/drivers/DriverSettings.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "tests/device/TouchTestSupport.h"

using KPN::Controls::AnimatedObjectNull;
using KPN::Controls::SystemWindow;

namespace {

// Looks up the window for each request by its id. For an id that is not in the map the layer count
// is 0 and load and run requests are dropped.
class WindowHost : public touchtest::RecordingHost {
 public:
  uint32_t GetAnimationLayerCount(uint32_t id) override {
    SystemWindow* w = Find(id);
    return w ? w->GetAnimationLayerCount() : 0;
  }
  void LoadAnimation(uint32_t id, uint32_t index) override {
    if (SystemWindow* w = Find(id)) w->LoadAnimation(index);
  }
  void RunAnimation(uint32_t id, bool run) override {
    if (SystemWindow* w = Find(id)) w->RunAnimation(run);
  }
  SystemWindow* Find(uint32_t id) {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : it->second;
  }
  // Holds plain pointers and owns nothing; the fixture keeps the windows alive.
  std::map<uint32_t, SystemWindow*> windows;
};

class TouchSystemWindowTest : public touchtest::DeviceFixture {
 protected:
  // The order matters: the store, the blocked value and the locked window are in place before the
  // touch object is created and gets its first event. A window registered later would miss the
  // requests made until then.
  void SetUp() override {
    DeviceFixture::SetUp();
    for (uint32_t id = 0x10000D2; id <= 0x10000DA; ++id) store.Add(id);
    host.systemValues[131] = &blocked;
    parent.reset(new CGUICompositeObject(nullptr, 0, 0, eC_FromInt(800), eC_FromInt(480)));
    symbol = new AnimatedObjectNull(parent.get(), 0, 0, eC_FromInt(60), eC_FromInt(60));
    // The window's symbol picture is the display object's first layer.
    symbol->AddLayer(std::unique_ptr<KPN::Controls::AnimationLayer>(
        new KPN::Controls::AnimationLayer(*symbol, 0, KPN::Controls::FrameProperties(), {})));
    // The symbol already has one layer at this point, so the tests count from 1: a count of 2
    // means one animation was loaded.
    locked.reset(new SystemWindow(parent.get(), symbol, animations));
    host.windows[KPN::Touch::Touchscreen::kLockedWindow] = locked.get();
    touch = KPN::Touch::FactoryKDX().Create(host, store);
    touch->Initialize();
    // The status is set before the event, so that the service finds the locked state when
    // OnTouchLocked runs.
    drivers::PutNumber("Touch.Status", 1);  // locked
    touch->OnTouchLocked();
  }
  void TearDown() override {
    // The touch object was created with the host and the store, so it goes first, while both still
    // exist and before the base fixture cleans up.
    touch.reset();
    DeviceFixture::TearDown();
  }

  touchtest::MapStore store;
  touchtest::RecordingValue blocked;
  WindowHost host;
  KPN::Controls::AnimationSourceNull animations;
  std::unique_ptr<CGUICompositeObject> parent;
  // Not owned here: the symbol is a child of parent, which deletes it.
  AnimatedObjectNull* symbol = nullptr;
  // Declared after parent, so the window is destroyed before the objects it points to.
  std::unique_ptr<SystemWindow> locked;
  std::unique_ptr<KPN::Touch::Touchscreen> touch;
};

TEST_F(TouchSystemWindowTest, UnlockingLoadsTheAnimationOnceAndRunsIt) {
  touch->OnTouchUnlocking();
  // The second event must not load again: one symbol layer plus one animation layer makes 2, while
  // a repeated load would give 3.
  touch->OnTouchUnlocking();
  EXPECT_EQ(locked->GetAnimationLayerCount(), 2u);
  EXPECT_TRUE(symbol->IsRunning());
}

TEST_F(TouchSystemWindowTest, LockedAndCancelStopTheAnimation) {
  touch->OnTouchUnlocking();
  touch->OnTouchLocked();
  EXPECT_FALSE(symbol->IsRunning());
  // Unlocking after a stop starts the animation again with the layer already loaded, so the count
  // at the end is still 2.
  touch->OnTouchUnlocking();
  EXPECT_TRUE(symbol->IsRunning());
  touch->OnTouchCancel();
  EXPECT_FALSE(symbol->IsRunning());
  EXPECT_EQ(locked->GetAnimationLayerCount(), 2u);
}

TEST_F(TouchSystemWindowTest, UnlockingWithoutOpenLockedWindowTouchesNothing) {
  touch->OnTouchEnable();  // closes window 1
  touch->OnTouchUnlocking();
  // The window is still registered in the host and could take the requests, so the count of 1
  // shows that the service itself held them back.
  EXPECT_EQ(locked->GetAnimationLayerCount(), 1u);
  EXPECT_FALSE(symbol->IsRunning());
}

}  // namespace
