// A layer that plays a project animation: a sequence of kit images with a
// time per frame, started and stopped by a condition tag, repeated a given
// number of times or endlessly, and either paused on its frame or rewound
// when it stops. System windows hand it their frames directly.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/foundation/ImageLayer.h"

class RunnerGUI;
class Value;

namespace KPN {
namespace Controls {

class AnimationInterface;

class AnimationLayer : public ImageLayer {
 public:
  static constexpr std::size_t kRepeatCount = 25;
  static constexpr std::size_t kConditionTag = 27;
  enum RunBits : uint8_t { Pause = 0x02, RunPolarity = 0x04 };
  static constexpr uint32_t kMinimumFrameMs = 50;

  // A control's animation: the frames of the project animation whose first
  // frame is the record's image.
  AnimationLayer(Control* owner, const Layer* frameLayer, const FrameProperties& record, uint32_t extra);
  // A system window's animation: its frames as given, not played here.
  AnimationLayer(AnimationInterface& owner, uint16_t currentFrame, const FrameProperties& properties,
                 std::vector<ImageResource_t> frames);
  ~AnimationLayer() override;

  bool Draw() override;
  void RegisterBlink() override {}
  bool IsTransparent() const override { return false; }
  void SetImage(uint32_t, bool) override {}
  void ReleaseResources() override;
  void SwitchOnOff(bool on) override;
  void GeometryChanged() override {}
  bool Pan(uint32_t, const eC_Value&, const eC_Value&) override { return false; }
  bool Zoom(const eC_Value&, const eC_Value&, const eC_Value&) override { return false; }
  bool StartZoomIn(const eC_Value&, const eC_Value&) override { return false; }
  bool StartZoomOut(const eC_Value&, const eC_Value&) override { return false; }
  bool IsPannable() const override { return false; }
  int32_t GetDrawnWidth() const override { return 0; }
  int32_t GetDrawnHeight() const override { return 0; }
  void DoAnimate(const eC_Value& times) override;
  void OnTagChanged(DataModel::DataAbs* data) override;

  // Takes the frames of the project animation again.
  void LoadAnimation();
  void SetRunning(bool on);
  bool ShouldRun() const;

  AnimationInterface* GetInterface() const { return m_interface; }
  uint16_t GetCurrentFrame() const { return m_frame; }
  const FrameProperties& GetProperties() const { return GetRecord(); }
  const std::vector<ImageResource_t>& GetFrames() const { return m_frames; }
  const std::vector<uint32_t>& GetDurations() const { return m_durations; }
  uint32_t GetCurrentDuration() const { return m_duration; }
  uint16_t GetLoopsDone() const { return m_loops; }
  bool IsLoaded() const { return m_loaded; }
  bool IsEnabled() const { return m_enabled; }

  // Where animations and frame images come from; the process's GUI runner
  // unless set (tests).
  static void SetRunner(RunnerGUI* runner);

 private:
  uint8_t RunBitsOf() const;
  uint16_t RepeatCount() const;
  void InvalidateOwner(bool onlyWhenDrawn);
  void StopAndReset(bool invalidate);

  AnimationInterface* m_interface = nullptr;
  uint16_t m_frame = 0;
  std::vector<ImageResource_t> m_frames;
  std::vector<uint32_t> m_durations;
  Value* m_condition = nullptr;
  uint32_t m_duration = kMinimumFrameMs;
  uint16_t m_loops = 0;
  bool m_enabled = true;
  bool m_loaded = false;
};

}  // namespace Controls
}  // namespace KPN
