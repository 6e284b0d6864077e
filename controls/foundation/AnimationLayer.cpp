/*
 * Plays a sequence of images by rearming a timer for each frame. LoadAnimation collects only image
 * ids and durations; the first Draw that is really needed requests the images, sets m_loaded and
 * starts the timer if ShouldRun allows it. DoAnimate then advances one frame, invalidates the
 * control and starts the next interval. The condition tag and SwitchOnOff act through SetRunning,
 * which has no effect until m_loaded is set. ReleaseResources clears that flag, and a later Draw
 * can load again.
 */
#include "controls/foundation/AnimationLayer.h"

#include <algorithm>
#include <utility>

#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/Control.h"
#include "controls/foundation/ImageServices.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "platform/guikit/CGUIObject.h"
#include "platform/guikit/CGUITimer.h"
#include "project/file/ByteFields.h"
#include "project/tables/AnimatedImage.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"
#include "sysmsg/SystemMessage.h"

namespace KPN {
namespace Controls {

namespace {
RunnerGUI* g_runner = nullptr;

RunnerGUI* Runner() { return g_runner ? g_runner : RunnerGUIImpl::Instance(); }

// The screen's host decides when there is one; otherwise the kit object's own visibility does.
// Without an owner or kit object nothing is drawn, which also keeps layers made for an
// AnimationInterface from loading.
bool NeedsDrawing(const Control* owner) {
  const CGUIObject* kit = owner ? owner->GetKitObject() : nullptr;
  if (!kit) return false;
  ScreenContainerAbs* screen = owner->GetOwner();
  ScreenContainer* container = dynamic_cast<ScreenContainer*>(screen);
  ScreenContainerHostAbs* host = container ? container->GetHost() : nullptr;
  return host ? host->NeedsDrawing(*kit) : !kit->IsInvisible();
}
}  // namespace

void AnimationLayer::SetRunner(RunnerGUI* runner) { g_runner = runner; }

AnimationLayer::AnimationLayer(Control* owner, const Layer* frameLayer, const FrameProperties& record, uint32_t extra)
    : ImageLayer(owner, frameLayer, record, extra) {
  SetRunning(true);
  LoadAnimation();
}

AnimationLayer::AnimationLayer(AnimationInterface& owner, uint16_t currentFrame, const FrameProperties& properties,
                               std::vector<ImageResource_t> frames)
    : ImageLayer(nullptr, nullptr, properties, 0),
      m_interface(&owner),
      m_frame(currentFrame),
      m_frames(std::move(frames)),
      m_durations(m_frames.size(), kMinimumFrameMs) {}

AnimationLayer::~AnimationLayer() {
  // The subscription was made through the owner, so the owner must still be alive when the layer
  // is destroyed.
  if (m_condition && Layer::GetOwner()) Layer::GetOwner()->UnsubscribeTag(m_condition);
  StopAnimation();
}

uint8_t AnimationLayer::RunBitsOf() const { return GetRecord().bytes[kKindBits]; }

uint16_t AnimationLayer::RepeatCount() const { return DeSer::U16At(GetRecord().bytes.data(), kRepeatCount); }

bool AnimationLayer::ShouldRun() const {
  if (!m_enabled) return false;
  if (!m_condition) return true;
  // The polarity bit is the tag value that lets the animation run: with 0x04 set it runs while the
  // tag is true, with it clear while the tag is false.
  return m_condition->AsBool() == ((RunBitsOf() & RunPolarity) != 0);
}

void AnimationLayer::InvalidateOwner(bool onlyWhenDrawn) {
  Control* owner = Layer::GetOwner();
  CGUIObject* kit = owner ? owner->GetKitObject() : nullptr;
  if (!kit || kit->IsInvisible()) return;
  if (onlyWhenDrawn && !NeedsDrawing(owner)) return;
  kit->InvalidateArea();
}

void AnimationLayer::LoadAnimation() {
  // Must come before the lists are cleared, because the images are freed by the ids in m_frames.
  ReleaseResources();
  m_frames.clear();
  m_durations.clear();
  const uint32_t first = GetImageId();
  RunnerGUI* runner = Runner();
  const AnimatedImage* animation = runner ? runner->FindAnimatedImage(first) : nullptr;
  if (!animation) {
    SystemMessage::ErrorWithCode("Animation not found. ID:", static_cast<int32_t>(first),
                                 SystemMessage::ActionContinue);
    return;
  }
  const std::size_t count = animation->durations.size();
  m_frames.resize(count);
  m_durations.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The durations set the frame count; a duration without a matching image gets id 0.
    m_frames[i] = i < animation->frames.size() ? runner->GetImage(animation->frames[i], false) : 0;
    // Short times are raised to the minimum: 20 ms becomes 50, while 200 stays.
    m_durations[i] = std::max(animation->durations[i], kMinimumFrameMs);
  }
  if (!m_durations.empty()) m_duration = m_durations.front();
  Control* owner = Layer::GetOwner();
  const uint32_t tagId = DeSer::U32At(GetRecord().bytes.data(), kConditionTag);
  // Loading again keeps the existing subscription, so the single unsubscribe in the destructor is
  // enough.
  if (owner && !m_condition) m_condition = owner->GetAndSubscribeTag(tagId);
}

void AnimationLayer::SetRunning(bool on) {
  if (!m_loaded) return;
  if (on) {
    StartAnimation(m_duration);
    return;
  }
  StopAndReset(true);
}

void AnimationLayer::SwitchOnOff(bool on) {
  Layer::SwitchOnOff(on);
  if (on == m_enabled) return;
  // Set before ShouldRun is asked, since that returns false for a disabled layer.
  m_enabled = on;
  SetRunning(on && ShouldRun());
}

// With 3 frames and a repeat count of 2, the calls show frames 1, 2, 0, 1, 2, 0; the second return
// to 0 makes m_loops 2 and playing ends there. A repeat count of 0 never counts loops and runs on
// endlessly.
void AnimationLayer::DoAnimate(const eC_Value&) {
  if (m_frames.empty()) {
    StopAnimation();
    return;
  }
  ++m_frame;
  if (m_frame >= m_frames.size()) {
    m_frame = 0;
    if (RepeatCount() != 0) ++m_loops;
  }
  InvalidateOwner(false);
  StopAnimation();
  // Set before the possible return, so that a later start gives frame 0 its full time.
  m_duration = m_durations[m_frame];
  if (RepeatCount() != 0 && m_loops == RepeatCount()) {
    m_loops = 0;
    return;  // stays on frame 0
  }
  StartAnimation(m_duration);
}

void AnimationLayer::OnTagChanged(DataModel::DataAbs* data) {
  // Changes that arrive before loading can be ignored, as Draw asks ShouldRun itself when it
  // loads.
  if (!m_enabled || !m_loaded || !m_condition || m_condition->GetData() != data) return;
  SetRunning(m_condition->AsBool() == ((RunBitsOf() & RunPolarity) != 0));
}

bool AnimationLayer::Draw() {
  Control* owner = Layer::GetOwner();
  if (!NeedsDrawing(owner)) return false;
  if (!m_loaded) {
    if (m_frames.empty()) return false;
    for (ImageResource_t id : m_frames) ImageServicesAbs::Instance().RequestImage(id);
    m_loaded = true;
    if (ShouldRun() && !m_durations.empty()) StartAnimation(m_duration);
  }
  const CGUIRect rect = GetInnerRect();
  if (!rect.IsComprehensive()) return false;
  DrawBackground(rect, false);
  // The index is clamped because a pausing layer keeps m_frame over a reload, and the new list may
  // be shorter.
  const ImageResource_t id = m_frames[std::min<std::size_t>(m_frame, m_frames.size() - 1)];
  const eC_Value w = eC_FromInt(static_cast<int>(DrawRenderer::GetImageWidth(id)));
  const eC_Value h = eC_FromInt(static_cast<int>(DrawRenderer::GetImageHeight(id)));
  CGUIRect placed = rect;
  const bool stretch = GetRecord().bytes[kScaleMode] != 0;
  if (!stretch) {
    // An unstretched image is centred: 50 by 40 in a 200 by 100 area starts 75 right and 30 down.
    // A larger image is limited to the area, which makes the offset 0.
    const eC_Value pw = std::min(w, rect.GetWidth()), ph = std::min(h, rect.GetHeight());
    placed = CGUIRect(rect.GetX1() + (rect.GetWidth() - pw) / 2, rect.GetY1() + (rect.GetHeight() - ph) / 2,
                      rect.GetX1() + (rect.GetWidth() - pw) / 2 + pw, rect.GetY1() + (rect.GetHeight() - ph) / 2 + ph);
  }
  ClipGuard clip(placed);
  DrawRenderer::BlitImageInRect(id, placed, stretch, PictureAlpha());
  return true;
}

void AnimationLayer::StopAndReset(bool invalidate) {
  if (RunBitsOf() & Pause) {
    // A pausing layer keeps its frame and stores the time left, so with 120 ms to go the next
    // start waits 120 ms. It is read before StopAnimation ends the interval.
    m_duration = CGUITimer::Instance().GetTimeToNextCallback();
  } else {
    m_frame = 0;
    if (!m_durations.empty()) m_duration = m_durations.front();
    if (invalidate) InvalidateOwner(true);
  }
  StopAnimation();
  m_loops = 0;
}

void AnimationLayer::ReleaseResources() {
  // Frames handed in by a system window are not requested here, so they are not freed here either.
  if (m_frames.empty() || m_interface) return;
  if (m_loaded)
    for (ImageResource_t id : m_frames) ImageServicesAbs::Instance().FreeImage(id);
  StopAndReset(false);
  m_loaded = false;
}

}  // namespace Controls
}  // namespace KPN
