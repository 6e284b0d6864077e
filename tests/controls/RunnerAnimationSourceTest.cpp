/*
 * Checks how an animation index becomes a list of kit images: a callback supplies the frame's
 * image indexes, and the runner turns each into a kit image and records the request. An unknown
 * animation or a null callback gives an empty list.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "controls/foundation/RunnerAnimationSource.h"
#include "device/DateTime.h"
#include "render/RunnerGUI.h"
#include "tests/fixtures/FakeRunnerGUI.h"

namespace {

// Image index i is kit image 100 + i; the runner records whether images
// were requested.
struct ImageRunner : Fixtures::FakeRunner {
  ImageRunner() { imageBase = 100; }
};

TEST(RunnerAnimationSourceTest, FramesBecomeRequestedKitImagesInOrder) {
  ImageRunner runner;
  KPN::Controls::RunnerAnimationSource source(runner, [](uint32_t animation) {
    return animation == 0 ? std::vector<uint32_t>{7, 3, 9} : std::vector<uint32_t>{};
  });
  // With the image base of 100, index 7 becomes 107. The frame order 7, 3, 9 is kept, not sorted.
  EXPECT_EQ(source.GetAnimationImages(0), (std::vector<ImageResource_t>{107, 103, 109}));
  ASSERT_EQ(runner.images.size(), 3u);
  for (const auto& call : runner.images) EXPECT_TRUE(call.second);
  EXPECT_TRUE(source.GetAnimationImages(1).empty());
}

TEST(RunnerAnimationSourceTest, WithoutProjectAnimationsNothingIsAsked) {
  ImageRunner runner;
  KPN::Controls::RunnerAnimationSource source(runner, nullptr);
  EXPECT_TRUE(source.GetAnimationImages(0).empty());
  // With no callback the source must stop before it reaches the runner.
  EXPECT_TRUE(runner.images.empty());
}

}  // namespace
