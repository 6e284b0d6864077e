// A layer that fills a background and draws one project image (a second
// image and background colour alternate with the blink phase). The picture
// is placed in the owner's rectangle by scale mode and alignment; image
// controls also zoom and pan it. Before a new picture file is loaded the
// layer can check that the memory suffices.
#pragma once

#include <cstdint>
#include <string>

#include "controls/foundation/Layer.h"

namespace KPN {
namespace Controls {

class ImageLayer : public Layer {
 public:
  // Offsets in the appearance record.
  static constexpr std::size_t kImageId = 0;
  static constexpr std::size_t kSecondImageId = 4;
  static constexpr std::size_t kFlags = 8;
  static constexpr std::size_t kBackground = 10;
  static constexpr std::size_t kSecondBackground = 14;
  static constexpr std::size_t kScaleMode = 22;
  static constexpr std::size_t kAlignment = 23;
  static constexpr std::size_t kKindBits = 24;
  static constexpr std::size_t kMargins = 31;  // left, top, right, bottom, u32 each
  enum FlagBits : uint16_t { ImageBlinks = 0x02, NoBackground = 0x04, BackgroundBlinks = 0x08 };
  enum ScaleMode : uint8_t { Natural = 0, Stretch = 1, FitAspect = 2 };
  enum CheckState : uint8_t { CheckOk = 0, CheckNoMemory = 1, CheckUnsupported = 2 };
  enum AnimationKind : uint8_t { ZoomingIn = 0, ZoomingOut = 1, NoZoom = 2 };
  // Kit images of the built-in error pictures.
  static constexpr ImageResource_t kNoMemoryImage = 1;
  static constexpr ImageResource_t kUnsupportedImage = 2;
  static constexpr eC_Value kOne = 0x10000;

  ImageLayer(Control* owner, const Layer* frameLayer, const FrameProperties& record, uint32_t extra);
  ~ImageLayer() override;

  bool Draw() override;
  void RegisterBlink() override;
  bool IsTransparent() const override;
  bool LayerQueryA() const override { return true; }
  void SetImage(uint32_t imageId, bool invalidate) override;
  void ReleaseResources() override;
  void GeometryChanged() override;
  bool Pan(uint32_t directions, const eC_Value& stepX, const eC_Value& stepY) override;
  bool Zoom(const eC_Value& centreX, const eC_Value& centreY, const eC_Value& factor) override;
  bool StartZoomIn(const eC_Value& x, const eC_Value& y) override;
  bool StartZoomOut(const eC_Value& x, const eC_Value& y) override;
  bool IsPannable() const override { return m_pannable; }
  int32_t GetDrawnWidth() const override { return m_drawnW >> 16; }
  int32_t GetDrawnHeight() const override { return m_drawnH >> 16; }
  // The zoom animation's tick (40 ms).
  void DoAnimate(const eC_Value& times) override;
  // Stops a running zoom animation (its kind stays).
  void StopZoomAnimation();

  // The rectangle of a w x h picture fitted into rect with its aspect kept,
  // centred; rect itself when w or h is 0. All 16.16.
  static CGUIRect FitRectToImage(const CGUIRect& rect, eC_Value w, eC_Value h);
  // Where the picture goes in target: by scale mode, then aligned inside
  // the owner's rectangle less the margins.
  CGUIRect LayoutImage(const CGUIRect& target) const;
  // Before a new picture file is shown: true when memory suffices (the
  // image cache may be emptied and resized for it); otherwise the state
  // says why and the error picture is shown. Only while a check is pending.
  bool CheckImageMemory(const std::string& path);
  void SetCheckBeforeLoad(bool on) { m_checkPending = on; }
  bool IsCheckPending() const { return m_checkPending; }
  uint8_t GetCheckState() const { return m_checkState; }

  uint32_t GetImageId() const { return m_ids[0]; }
  uint8_t GetScaleMode() const;
  bool IsZoomable() const { return GetScaleMode() != Natural; }
  bool IsImageLoaded() const { return m_loaded[0]; }
  bool IsSmallImage() const { return m_small; }
  bool IsWholeImage() const { return m_whole; }
  bool IsMagnificationLimit() const { return m_magLimit; }
  eC_Value GetScaleX() const { return m_scaleX; }
  eC_Value GetAnimationFactor() const { return m_animFactor; }
  uint8_t GetAnimationKind() const { return m_animKind; }
  const CGUIRect& GetViewRect() const { return m_view; }
  const CGUIRect& GetDrawnRect() const { return m_drawnRect; }
  void SetOperable(bool on) { m_operable = on; }
  bool IsOperable() const { return m_operable; }

 protected:
  // Loads the image of the current blink phase; true when one is there.
  bool LoadCurrentImage();
  // The background fill; true when it filled.
  bool DrawBackground(const CGUIRect& rect, bool blinkColours);
  // The alpha for the owner's disabled look while drawing the picture.
  uint8_t PictureAlpha() const;
  uint16_t Flags() const;

 private:
  void Fit();
  bool StartZoom(uint8_t kind, const eC_Value& x, const eC_Value& y);
  void UpdatePanLimits();
  CGUIRect LayerRect() const;
  CGUIRect DestinationRect(const CGUIRect& rect) const;

  uint32_t m_ids[2];
  bool m_loaded[2] = {false, false};
  CGUIRect m_view, m_fittedView, m_drawnRect, m_panLimits, m_fittedPanLimits;
  eC_Value m_targetX = 0, m_targetY = 0;
  eC_Value m_imageW = 0, m_imageH = 0;
  eC_Value m_drawnW = 0, m_drawnH = 0, m_fittedW = 0, m_fittedH = 0;
  eC_Value m_scaleX = kOne, m_scaleY = kOne;
  eC_Value m_animFactor = kOne;
  uint8_t m_animKind = NoZoom;
  uint8_t m_checkState = CheckOk;
  bool m_reload = false;
  bool m_pannable = false;
  bool m_whole = false;
  bool m_magLimit = false;
  bool m_small = false;
  bool m_operable = false;
  bool m_checkPending = false;
};

}  // namespace Controls
}  // namespace KPN
