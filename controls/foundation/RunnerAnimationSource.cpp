/*
 * Turns an animation index into kit images by asking the callback for image indexes and the runner
 * for each image, in frame order.
 */
#include "controls/foundation/RunnerAnimationSource.h"

#include <utility>

#include "render/RunnerGUI.h"

namespace KPN {
namespace Controls {

// The runner is held by reference and must outlive this source.
RunnerAnimationSource::RunnerAnimationSource(RunnerGUI& runner, FrameIndexes frameIndexes)
    : m_runner(runner), m_frameIndexes(std::move(frameIndexes)) {}

std::vector<ImageResource_t> RunnerAnimationSource::GetAnimationImages(uint32_t index) {
  std::vector<ImageResource_t> images;
  // Calling an empty std::function would throw.
  if (!m_frameIndexes) return images;
  for (uint32_t frame : m_frameIndexes(index)) images.push_back(m_runner.GetImage(frame, true));
  return images;
}

}  // namespace Controls
}  // namespace KPN
