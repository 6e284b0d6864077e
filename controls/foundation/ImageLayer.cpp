/*
 * Draws a background and one of two blinking images, and keeps the zoom and pan state of the
 * picture in 16.16 fixed point. Loading an image measures it and runs Fit, which sets the fitted
 * view, drawn size and scale that the later steps start from. Pan and Zoom move or resize m_view,
 * the part of the image in view, and Draw maps that part to the screen and records where it landed
 * for the next Zoom. The zoom animation repeats Zoom on a timer, while CheckImageMemory sets the
 * state that makes Draw show an error picture instead.
 */
#include "controls/foundation/ImageLayer.h"

#include <algorithm>

#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/Control.h"
#include "controls/foundation/ImageServices.h"
#include "device/ImageSizeReader.h"
#include "platform/guikit/CGUIObject.h"
#include "project/file/ByteFields.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

using DeSer::U16At;
using DeSer::U32At;

namespace {

// Zoom factors scale the visible part of the image, so a factor below 1 magnifies: at 0.85 a view
// 400 pixels wide shrinks to 340.
const eC_Value kZoomInStep = 0xD999;    // 0.85
const eC_Value kZoomOutStep = 0x12667;  // 1.15
// Compared with the factor before each tick: 1, 0.85, 0.7225 and 0.614 still zoom, 0.522 ends the
// run, so a zoom-in takes four steps.
const eC_Value kZoomInEnd = 38553;      // 0.588
// About 0.2 image pixels per drawn pixel, roughly fivefold magnification; below it Zoom refuses to
// go further in.
const eC_Value kMagnificationLimit = 0x3334;
const uint32_t kZoomPeriodMs = 40;
const uint8_t kDisabledAlpha = 160;

eC_Value Mul(eC_Value a, eC_Value b) { return static_cast<eC_Value>((int64_t(a) * b) >> 16); }
// A zero divisor gives 0 rather than a trap, so callers with an empty rectangle get a zero scale.
eC_Value Div(eC_Value a, eC_Value b) { return b == 0 ? 0 : static_cast<eC_Value>((int64_t(a) << 16) / b); }

CGUIRect MakeRect(eC_Value x, eC_Value y, eC_Value w, eC_Value h) { return CGUIRect(x, y, x + w, y + h); }

}  // namespace

ImageLayer::ImageLayer(Control* owner, const Layer* frameLayer, const FrameProperties& record, uint32_t extra)
    : Layer(owner, frameLayer, record, extra, KindImage) {
  // The ids are copied out because SetImage replaces the first one while the record stays as it
  // was.
  m_ids[0] = U32At(record.bytes.data(), kImageId);
  m_ids[1] = U32At(record.bytes.data(), kSecondImageId);
}

ImageLayer::~ImageLayer() { StopAnimation(); }

uint16_t ImageLayer::Flags() const { return U16At(GetRecord().bytes.data(), kFlags); }

uint8_t ImageLayer::GetScaleMode() const { return GetRecord().bytes[kScaleMode]; }

void ImageLayer::RegisterBlink() {
  if (Flags() & (ImageBlinks | BackgroundBlinks)) AddOwnerToBlinkManager();
}

bool ImageLayer::IsTransparent() const { return (Flags() & NoBackground) && m_ids[0] == 0; }

// The old image is freed under its old id before the id is overwritten. The reload flag then makes
// the next LoadCurrentImage request and measure the new picture, which also resets zoom and pan
// through Fit.
void ImageLayer::SetImage(uint32_t imageId, bool invalidate) {
  if (m_ids[0] != 0 && m_loaded[0]) ImageServicesAbs::Instance().FreeImage(m_ids[0]);
  m_loaded[0] = false;
  m_ids[0] = imageId;
  m_reload = true;
  if (invalidate && GetOwner() && GetOwner()->GetKitObject()) GetOwner()->GetKitObject()->InvalidateArea();
}

void ImageLayer::ReleaseResources() {
  for (int i = 0; i < 2; ++i)
    if (m_loaded[i]) {
      ImageServicesAbs::Instance().FreeImage(m_ids[i]);
      m_loaded[i] = false;
    }
}

// A failed request leaves the slot unloaded, so the next draw tries again. Fit runs only on an
// actual load, otherwise every repaint would undo the user's zoom and pan.
bool ImageLayer::LoadCurrentImage() {
  const int slot = ((Flags() & ImageBlinks) && IsBlinkPhaseOn()) ? 1 : 0;
  const uint32_t id = m_ids[slot];
  if (id == 0) return false;
  if (!m_loaded[slot] || m_reload) {
    if (!ImageServicesAbs::Instance().RequestImage(id)) return false;
    m_reload = false;
    m_loaded[slot] = true;
    m_imageW = eC_FromInt(static_cast<int>(DrawRenderer::GetImageWidth(id)));
    m_imageH = eC_FromInt(static_cast<int>(DrawRenderer::GetImageHeight(id)));
    Fit();
  }
  return true;
}

CGUIRect ImageLayer::LayerRect() const {
  CGUIRect r = GetInnerRect();
  if (!r.IsComprehensive()) return CGUIRect(0, 0, 0, 0);
  return r;
}

// Without a loaded image there is no size to fit; the load does it later. With one, the new
// geometry discards the current zoom and pan position.
void ImageLayer::GeometryChanged() {
  const int slot = ((Flags() & ImageBlinks) && IsBlinkPhaseOn()) ? 1 : 0;
  if (m_loaded[slot]) Fit();
}

void ImageLayer::UpdatePanLimits() {
  // Distances from the view's origin to the image edges: a 400-pixel-wide image viewed from x =
  // 100 gives -100 to 300.
  m_panLimits = CGUIRect(-m_view.GetX1(), -m_view.GetY1(), m_imageW - m_view.GetX1(), m_imageH - m_view.GetY1());
}

void ImageLayer::Fit() {
  const CGUIRect layer = LayerRect();
  const eC_Value lw = layer.GetWidth(), lh = layer.GetHeight();
  m_drawnW = m_imageW;
  m_drawnH = m_imageH;
  m_whole = false;
  m_magLimit = false;
  // A zoomable picture, or one that fits the layer, starts with the whole image in view. A larger
  // picture in Natural mode instead shows its top left part at layer size and can be panned at
  // once.
  if (IsZoomable() || (m_imageW <= lw && m_imageH <= lh)) {
    m_pannable = false;
    m_view = CGUIRect(0, 0, m_imageW, m_imageH);
    if (IsZoomable()) {
      const CGUIRect placed = LayoutImage(layer);
      m_drawnW = placed.GetWidth();
      m_drawnH = placed.GetHeight();
      // The scale is image pixels per drawn pixel, taken from the widths: 800 drawn as 400 gives
      // 2.0. Zoom changes m_scaleX only, so m_scaleY keeps the fitted scale for the end of a
      // zoom-out.
      m_scaleX = m_scaleY = (m_drawnW == m_imageW || m_drawnW == 0) ? kOne : Div(m_imageW, m_drawnW);
    }
  } else {
    m_pannable = true;
    m_view = CGUIRect(0, 0, std::min(lw, m_imageW), std::min(lh, m_imageH));
  }
  UpdatePanLimits();
  // Recomputed on every fit: a larger picture may replace a small one.
  m_small = m_imageW < lw && m_imageH < lh;
  // Snapshot of the fitted state; DestinationRect compares against it and DoAnimate returns to it.
  m_fittedView = m_view;
  m_fittedPanLimits = m_panLimits;
  m_fittedW = m_drawnW;
  m_fittedH = m_drawnH;
}

CGUIRect ImageLayer::FitRectToImage(const CGUIRect& rect, eC_Value w, eC_Value h) {
  if (w == 0 || h == 0) return rect;
  // The smaller ratio keeps both sides inside: a 200 x 100 picture in a 100 x 100 rectangle gets
  // min(0.5, 1.0) = 0.5, so 100 x 50 placed 25 from the top.
  const eC_Value scale = std::min(Div(rect.GetWidth(), w), Div(rect.GetHeight(), h));
  const eC_Value fw = Mul(w, scale), fh = Mul(h, scale);
  const eC_Value cx = rect.GetX1() + rect.GetWidth() / 2, cy = rect.GetY1() + rect.GetHeight() / 2;
  return MakeRect(cx - fw / 2, cy - fh / 2, fw, fh);
}

CGUIRect ImageLayer::LayoutImage(const CGUIRect& target) const {
  const uint8_t mode = GetScaleMode();
  CGUIRect r = target;
  if (m_imageW == 0 && m_imageH == 0) return r;
  if (mode == FitAspect) {
    r = FitRectToImage(target, m_imageW, m_imageH);
  } else if (mode == Natural) {
    // Each side is centred on its own, and a side larger than the target keeps the target's full
    // extent.
    if (m_imageW <= r.GetWidth()) {
      const eC_Value x = r.GetX1() + (r.GetWidth() - m_imageW) / 2;
      r = CGUIRect(x, r.GetY1(), x + m_imageW, r.GetY2());
    }
    if (m_imageH <= r.GetHeight()) {
      const eC_Value y = r.GetY1() + (r.GetHeight() - m_imageH) / 2;
      r = CGUIRect(r.GetX1(), y, r.GetX2(), y + m_imageH);
    }
  }
  const uint8_t* bytes = GetRecord().bytes.data();
  const uint8_t alignment = bytes[kAlignment];
  const int32_t left = static_cast<int32_t>(U32At(bytes, kMargins)),
                top = static_cast<int32_t>(U32At(bytes, kMargins + 4));
  const int32_t right = static_cast<int32_t>(U32At(bytes, kMargins + 8)),
                bottom = static_cast<int32_t>(U32At(bytes, kMargins + 12));
  // 5 is centre in both two-bit fields; with no margins the centred rectangle from above is
  // already the answer.
  if ((alignment & 0x0F) == 5 && left == 0 && top == 0 && right == 0 && bottom == 0) return r;
  // Margins are whole pixels in the record and become 16.16 here.
  const CGUIRect content(target.GetX1() + eC_FromInt(left), target.GetY1() + eC_FromInt(top),
                         target.GetX2() - eC_FromInt(right), target.GetY2() - eC_FromInt(bottom));
  eC_Value w = content.GetWidth(), h = content.GetHeight();
  if (mode == FitAspect) {
    const CGUIRect fitted = FitRectToImage(content, m_imageW, m_imageH);
    w = fitted.GetWidth();
    h = fitted.GetHeight();
  } else if (mode == Natural) {
    w = std::min(m_imageW, w);
    h = std::min(m_imageH, h);
  }
  // 0 aligns to the start, 2 to the end, other values centre. Bits 0-1 of the alignment steer x
  // and bits 2-3 steer y, so 9 (binary 1001) means centred horizontally and at the bottom.
  const auto place = [](uint8_t how, eC_Value start, eC_Value end, eC_Value size) {
    if (how == 0) return start;
    if (how == 2) return end - size;
    eC_Value at = start + (end - start) / 2 - size / 2;
    if (at + size > end) at = end - size;
    if (at < start) at = start;  // the start edge wins
    return at;
  };
  const eC_Value x = place(alignment & 3, content.GetX1(), content.GetX2(), w);
  const eC_Value y = place((alignment >> 2) & 3, content.GetY1(), content.GetY2(), h);
  return MakeRect(x, y, w, h);
}

CGUIRect ImageLayer::DestinationRect(const CGUIRect& rect) const {
  // While the view is still the fitted one, scale mode, alignment and margins decide the place.
  // After zooming or panning the part in view is centred instead, at its size divided by the scale
  // and cut to the rectangle.
  if (IsZoomable() && m_drawnW == m_fittedW && m_drawnH == m_fittedH && m_view.GetX1() == m_fittedView.GetX1() &&
      m_view.GetY1() == m_fittedView.GetY1() && m_view.GetWidth() == m_fittedView.GetWidth())
    return LayoutImage(rect);
  const eC_Value w = std::min(Div(m_view.GetWidth(), m_scaleX), rect.GetWidth());
  const eC_Value h = std::min(Div(m_view.GetHeight(), m_scaleX), rect.GetHeight());
  return MakeRect(rect.GetX1() + (rect.GetWidth() - w) / 2, rect.GetY1() + (rect.GetHeight() - h) / 2, w, h);
}

bool ImageLayer::DrawBackground(const CGUIRect& rect, bool blinkColours) {
  if (Flags() & NoBackground) return false;
  const Control* owner = GetOwner();
  const uint8_t* bytes = GetRecord().bytes.data();
  GUIColor_t colour = U32At(bytes, kBackground);
  // A state condition's colour outranks the blink colour, which outranks the normal one. A colour
  // with alpha 0 fills nothing and reports false.
  if (owner && owner->IsConditionStyleColour())
    colour = owner->GetConditionValue();
  else if (blinkColours && (Flags() & BackgroundBlinks) && IsBlinkPhaseOn())
    colour = U32At(bytes, kSecondBackground);
  if ((colour & 0xFF000000u) == 0) return false;
  SetAlpha(static_cast<uint8_t>(colour >> 24));
  if (owner) colour = owner->ApplyAlpha(colour);
  ClipGuard clip(rect);
  DrawRenderer::FillRect(rect.GetX1(), rect.GetY1(), rect.GetX2(), rect.GetY2(), colour);
  return true;
}

uint8_t ImageLayer::PictureAlpha() const {
  const Control* owner = GetOwner();
  const Layer* frame = owner ? owner->GetFrameLayer() : nullptr;
  // Dims the picture when the owner's frame is another layer, not a picture layer, and reports the
  // disabled look through IsShown.
  if (frame && frame != this && !frame->LayerQueryA() && frame->IsShown()) return kDisabledAlpha;
  return 0xFF;
}

bool ImageLayer::Draw() {
  const Control* owner = GetOwner();
  if (!owner || !owner->GetKitObject()) return false;
  const CGUIRect rect = GetInnerRect();
  if (!rect.IsComprehensive()) return false;
  const bool filled = DrawBackground(rect, true);
  // A failed memory check replaces the picture by an error image, requested and freed within this
  // one draw. The background is already filled, so a failed request still returns whether that was
  // drawn.
  if (m_checkState != CheckOk) {
    const ImageResource_t error = m_checkState == CheckNoMemory ? kNoMemoryImage : kUnsupportedImage;
    if (!ImageServicesAbs::Instance().RequestImage(error)) return filled;
    ClipGuard clip(rect);
    DrawRenderer::BlitImageInRect(error, rect, false, 0xFF);
    ImageServicesAbs::Instance().FreeImage(error);
    return true;
  }
  if (!LoadCurrentImage()) return filled;
  const uint32_t id = ((Flags() & ImageBlinks) && IsBlinkPhaseOn()) ? m_ids[1] : m_ids[0];
  const bool sourcePart = IsZoomable() || IsSourcePartDrawing();
  const CGUIRect placed = sourcePart ? DestinationRect(rect) : LayoutImage(rect);
  ClipGuard clip(placed);
  const uint8_t alpha = PictureAlpha();
  if (sourcePart)
    DrawRenderer::BlitImagePart(id, m_view, placed, alpha);
  else
    DrawRenderer::BlitImageInRect(id, placed, false, alpha);
  // Zoom needs this rectangle to turn a screen position into an image position.
  m_drawnRect = placed;
  return true;
}

bool ImageLayer::Pan(uint32_t directions, const eC_Value& stepX, const eC_Value& stepY) {
  // Steps arrive in screen units and the view is in image units: at scale 2.0 a step of 10 moves
  // the view by 20.
  const eC_Value dx = Mul(m_scaleX, stepX), dy = Mul(m_scaleX, stepY);
  eC_Value x = m_view.GetX1(), y = m_view.GetY1();
  const eC_Value w = m_view.GetWidth(), h = m_view.GetHeight();
  // Bit 1 moves the view right and wins over bit 2 (left); bit 4 moves it down and wins over bit 8
  // (up). The view stops at the image edges, and false means it did not move.
  if (directions & 1)
    x = std::min(x + dx, m_imageW - w);
  else if (directions & 2)
    x = std::max<eC_Value>(x - dx, 0);
  if (directions & 4)
    y = std::min(y + dy, m_imageH - h);
  else if (directions & 8)
    y = std::max<eC_Value>(y - dy, 0);
  x = std::max<eC_Value>(x, 0);
  y = std::max<eC_Value>(y, 0);
  if (x == m_view.GetX1() && y == m_view.GetY1()) return false;
  m_view = MakeRect(x, y, w, h);
  UpdatePanLimits();
  return true;
}

bool ImageLayer::Zoom(const eC_Value& centreX, const eC_Value& centreY, const eC_Value& factor) {
  if (factor > kOne && m_whole) return false;
  if (factor < kOne && m_magLimit) return false;
  const eC_Value vw = m_view.GetWidth(), vh = m_view.GetHeight();
  const eC_Value dw = m_drawnRect.GetWidth() > 0 ? m_drawnRect.GetWidth() : m_drawnW;
  const eC_Value dh = m_drawnRect.GetHeight() > 0 ? m_drawnRect.GetHeight() : m_drawnH;
  // Offset of the zoom centre from the view's origin, converted from screen to image units.
  const eC_Value offX = Mul(centreX - m_drawnRect.GetX1(), Div(vw, dw));
  const eC_Value offY = Mul(centreY - m_drawnRect.GetY1(), Div(vh, dh));
  eC_Value nvw = Mul(vw, factor), nvh = Mul(vh, factor);
  eC_Value limitX = kOne, limitY = kOne;
  // A view larger than the image is cut to it, and the limit holds the factor really reached:
  // image 400, view 380 and factor 1.15 ask for 437 and get 400, about 1.05.
  if (nvw > m_imageW) {
    nvw = m_imageW;
    limitX = Div(m_imageW, vw);
  }
  if (nvh > m_imageH) {
    nvh = m_imageH;
    limitY = Div(m_imageH, vh);
  }
  m_whole = nvw >= m_imageW && nvh >= m_imageH;
  eC_Value effective = factor;
  if (!m_small && m_whole) effective = factor >= kOne ? std::max(limitX, limitY) : std::min(limitX, limitY);
  eC_Value drawnW = Div(m_drawnW, effective), drawnH = Div(m_drawnH, effective);
  // A picture smaller than the layer stops at its natural size rather than at its fitted size:
  // drawn 110 wide, image 100 and factor 1.15 would give about 96, so it becomes 100 with an
  // effective factor of 1.1. Until then m_whole is cleared so that zooming out can go on.
  if (m_small) {
    if (drawnW < m_imageW && drawnH < m_imageH) {
      drawnW = m_imageW;
      drawnH = m_imageH;
      effective = Div(m_drawnW, m_imageW);
    } else {
      m_whole = false;
    }
  }
  m_drawnW = drawnW;
  m_drawnH = drawnH;
  const CGUIRect layer = LayerRect();
  // Keeps the image point under the centre in place: an offset of 100 in a 400-wide view becomes
  // 85 in one of 340, so the origin moves by 15.
  eC_Value x = m_view.GetX1() + offX - Mul(offX, factor);
  eC_Value y = m_view.GetY1() + offY - Mul(offY, factor);
  // A side that does not fill the layer shows its full image extent from 0; otherwise the view is
  // held inside the image.
  if (m_drawnW >= layer.GetWidth()) {
    x = std::max<eC_Value>(0, std::min(x, m_imageW - nvw));
  } else {
    x = 0;
    nvw = m_imageW;
  }
  if (m_drawnH >= layer.GetHeight()) {
    y = std::max<eC_Value>(0, std::min(y, m_imageH - nvh));
  } else {
    y = 0;
    nvh = m_imageH;
  }
  m_view = MakeRect(x, y, nvw, nvh);
  UpdatePanLimits();
  m_pannable = m_drawnW != m_fittedW && m_drawnH != m_fittedH;
  m_scaleX = Mul(m_scaleX, effective);
  m_magLimit = m_scaleX < kMagnificationLimit;
  return true;
}

bool ImageLayer::StartZoomIn(const eC_Value& x, const eC_Value& y) { return StartZoom(ZoomingIn, x, y); }

bool ImageLayer::StartZoomOut(const eC_Value& x, const eC_Value& y) { return StartZoom(ZoomingOut, x, y); }

// Only stores the target and starts the timer; the zooming happens in DoAnimate. The running
// factor is left alone here.
bool ImageLayer::StartZoom(uint8_t kind, const eC_Value& x, const eC_Value& y) {
  m_targetX = x;
  m_targetY = y;
  m_animKind = kind;
  StartAnimation(kZoomPeriodMs);
  return true;
}

void ImageLayer::StopZoomAnimation() {
  if (!IsAnimating()) return;
  StopAnimation();
  m_animFactor = kOne;
}

void ImageLayer::DoAnimate(const eC_Value&) {
  CGUIObject* kit = GetOwner() ? GetOwner()->GetKitObject() : nullptr;
  if (m_animKind == ZoomingIn) {
    const eC_Value before = m_animFactor;
    m_animFactor = Mul(m_animFactor, kZoomInStep);
    if (before < kZoomInEnd) {
      StopAnimation();
      m_animFactor = kOne;
      m_animKind = NoZoom;
      return;
    }
    Zoom(m_targetX, m_targetY, kZoomInStep);
    if (kit) kit->InvalidateArea();
    return;
  }
  if (m_animKind == ZoomingOut) {
    Zoom(m_targetX, m_targetY, kZoomOutStep);
    // Zooming out has no step count; it ends at the fitted width or once the whole image is in
    // view. The fitted size and scale are then restored exactly, since repeated 1.15 steps would
    // overshoot them.
    if (m_drawnW <= m_fittedW || m_whole) {
      const eC_Value w = m_fittedView.GetWidth(), h = m_fittedView.GetHeight();
      eC_Value x = m_view.GetX1(), y = m_view.GetY1();
      // The fitted view keeps its current position but is pushed back inside the image.
      if (x + w > m_imageW) x = std::max<eC_Value>(0, m_imageW - w);
      if (y + h > m_imageH) y = std::max<eC_Value>(0, m_imageH - h);
      m_view = MakeRect(x, y, w, h);
      UpdatePanLimits();
      m_drawnW = m_fittedW;
      m_drawnH = m_fittedH;
      m_scaleX = m_scaleY;
      StopAnimation();
      m_animKind = NoZoom;
      m_whole = false;
      m_pannable = false;
      m_magLimit = false;
    }
    if (kit) kit->InvalidateArea();
    return;
  }
  StopAnimation();
}

bool ImageLayer::CheckImageMemory(const std::string& path) {
  if (!m_checkPending) return true;
  Utility::FileDataSource source(path);
  Utility::ImageSizeReader reader(&source);
  int32_t width = 0, height = 0;
  const bool valid = reader.GetSize(width, height) && width > 0 && height > 0;
  const bool shallowBitmap =
      valid && reader.DetectFormat() == Utility::ImageSizeReader::Bmp && reader.GetColorDepth() < 24;
  if (!valid || shallowBitmap) {
    // Any picture whose header cannot be read is refused, not only shallow ones.
    m_checkState = CheckUnsupported;
    return false;
  }
  ImageServicesAbs& services = ImageServicesAbs::Instance();
  // Widened before multiplying: 30000 x 30000 x 5 is 4.5 billion, more than 32 bits hold.
  const uint64_t needed = uint64_t(width) * uint64_t(height) * 5;
  const uint64_t reserve = services.GetFreeMemoryReserve();
  const uint64_t cache = services.GetImageCacheCapacity();
  // Reached only with a usable header; a refused picture leaves the check pending.
  m_checkPending = false;
  if (needed <= cache && services.GetAvailableMemory() >= reserve + needed) {
    m_checkState = CheckOk;
    return true;
  }
  // Loads are cancelled and the cache shrunk before memory is measured again, so that whatever
  // they release counts. If it still falls short, the old cache size is restored.
  services.CancelLoading();
  services.SetImageCacheSize(0);
  if (services.GetAvailableMemory() < reserve + cache / 4 + needed) {
    services.SetImageCacheSize(static_cast<uint32_t>(cache));
    m_checkState = CheckNoMemory;
    return false;
  }
  // The cache gets room for the picture plus a quarter of its former size: 20,000,000 needed and
  // 8,000,000 before give 22,000,000, capped at what the 32-bit parameter can carry.
  const uint64_t limit = needed + cache / 4;
  services.SetImageCacheSize(limit > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(limit));
  m_checkState = CheckOk;
  return true;
}

}  // namespace Controls
}  // namespace KPN
