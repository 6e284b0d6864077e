#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "controls/foundation/RunnerAnimationSource.h"
#include "device/DateTime.h"
#include "render/RunnerGUI.h"

namespace {

// Image index i is kit image 100 + i; records whether images were requested.
class ImageRunner : public RunnerGUI {
 public:
  void Run() override {}
  void StartInactivityTimers(int) override {}
  void RefreshClock() override {}
  void InvalidateAll(bool) override {}
  bool ChangeLanguage(uint8_t, bool) override { return false; }
  ProjectAbs* GetRuntimeEnvironment() override { return nullptr; }
  ScreenManagerAbs* GetScreenManager() override { return nullptr; }
  SF::FactoryAbs* GetSpecialFunctions() override { return nullptr; }
  InactivityTimers* GetInactivityTimers() override { return nullptr; }
  const AnimatedImage* FindAnimatedImage(ImageResource_t) const override { return nullptr; }
  KPN::Utility::DateTime& GetClock() override { return clock; }
  const std::string* GetText(uint32_t) override { return nullptr; }
  ImageResource_t GetImage(uint32_t index, bool request) override {
    calls.emplace_back(index, request);
    return static_cast<ImageResource_t>(100 + index);
  }
  const std::string* GetTextOfTable1(uint32_t) override { return nullptr; }
  const std::string* GetTextOfTable2(uint32_t) override { return nullptr; }
  uint8_t GetLanguage() const override { return 0; }
  uint32_t GetTable1AverageLength() const override { return 0; }
  Wnd::Window& GetWindow() override { throw std::logic_error("no window"); }
  CGUIObject* GetObjectAt(eC_Value&, eC_Value&) override { return nullptr; }
  int32_t FindImageIndex(ImageResource_t) const override { return -1; }
  std::vector<std::pair<uint32_t, bool>> calls;
  KPN::Utility::DateTime clock;
};

TEST(RunnerAnimationSourceTest, FramesBecomeRequestedKitImagesInOrder) {
  ImageRunner runner;
  KPN::Controls::RunnerAnimationSource source(runner, [](uint32_t animation) {
    return animation == 0 ? std::vector<uint32_t>{7, 3, 9} : std::vector<uint32_t>{};
  });
  EXPECT_EQ(source.GetAnimationImages(0), (std::vector<ImageResource_t>{107, 103, 109}));
  ASSERT_EQ(runner.calls.size(), 3u);
  for (const auto& call : runner.calls) EXPECT_TRUE(call.second);
  EXPECT_TRUE(source.GetAnimationImages(1).empty());
}

TEST(RunnerAnimationSourceTest, WithoutProjectAnimationsNothingIsAsked) {
  ImageRunner runner;
  KPN::Controls::RunnerAnimationSource source(runner, nullptr);
  EXPECT_TRUE(source.GetAnimationImages(0).empty());
  EXPECT_TRUE(runner.calls.empty());
}

}  // namespace
