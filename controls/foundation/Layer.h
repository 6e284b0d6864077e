// Base of every layer a control draws with: backgrounds, frames, texts,
// images and overlays. A layer draws into its owner control's kit object,
// may watch tags of its own (UpdateObserver) and may run a kit timer
// (CGUIAnimatable). Every operation has a neutral default so that a layer
// class overrides only what it does.
#pragma once

#include <cstdint>

#include "controls/foundation/FrameProperties.h"
#include "platform/guikit/CGUIAnimatable.h"
#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/GUITypes.h"
#include "tags/store/UpdateObserver.h"

namespace KPN {
namespace Controls {

class Control;

class Layer : public UpdateObserver, public CGUIAnimatable {
 public:
  // What a layer is; the control and the overlap rules ask for it.
  enum Kind : uint8_t {
    KindPlain = 0,
    KindImage = 1,
    KindBackground = 2,
    KindOverlay = 3,
    KindAnimation = 4,
    KindText = 5,
    KindFrame = 6,
  };

  // owner: the control whose kit object the layer draws into (may be null
  // for a layer not yet handed to a control). frameLayer: the layer whose
  // border width the layer leaves free (the owner's frame), or null.
  // record: the item's appearance record, copied. extra: a word the creator
  // gives the layer class.
  Layer(Control* owner, const Layer* frameLayer, const FrameProperties& record, uint32_t extra, Kind kind);
  Layer(Control* owner, const Layer* frameLayer, Kind kind);
  ~Layer() override;

  // Draws the layer; true when anything was drawn.
  virtual bool Draw() { return false; }
  // The layer draws its owner's disabled look (the owner's kit object is
  // disabled by a state condition).
  virtual bool IsShown() const;
  // A blinking layer adds its owner's kit object to the blink manager.
  virtual void RegisterBlink() {}
  // True when the layer leaves what lies beneath it visible.
  virtual bool IsTransparent() const { return false; }
  virtual bool IsTextLayer() const { return false; }
  // True for layers that show pictures; frame layers answer false.
  virtual bool LayerQueryA() const { return false; }
  virtual bool LayerQueryB() const { return false; }
  virtual void SetImage(uint32_t imageId, bool invalidate) { (void)imageId, (void)invalidate; }
  virtual void LayerHookA() {}
  // Frees images and other resources the layer loaded.
  virtual void ReleaseResources() {}
  virtual void LayerHookB() {}
  // The state the layer belongs to is shown (true) or left (false).
  virtual void SwitchOnOff(bool on) { m_switchedOn = on; }
  // The owner's kit object moved or was resized.
  virtual void GeometryChanged() {}
  // A text layer places its text in its box again (its state was shown).
  virtual void PlaceText() {}
  virtual bool Pan(uint32_t directions, const eC_Value& stepX, const eC_Value& stepY);
  virtual bool Zoom(const eC_Value& centreX, const eC_Value& centreY, const eC_Value& factor);
  virtual bool StartZoomIn(const eC_Value& x, const eC_Value& y);
  virtual bool StartZoomOut(const eC_Value& x, const eC_Value& y);
  virtual bool IsPannable() const { return false; }
  // Whole pixels of the drawn image; 0 for layers without one.
  virtual int32_t GetDrawnWidth() const { return 0; }
  virtual int32_t GetDrawnHeight() const { return 0; }

  // Frame-layer operations. The pressed look of a frame, its raised edges
  // drawn through three points each (16.16), the width it takes from the
  // owner's rectangle on every side, and one vertical separator line.
  virtual bool IsPressed() const { return false; }
  virtual void DrawTopEdge(const eC_Value* xs, const eC_Value* ys) { (void)xs, (void)ys; }
  virtual void DrawMiddle(const eC_Value* xs, const eC_Value* ys) { (void)xs, (void)ys; }
  virtual void DrawBottomEdge(const eC_Value* xs, const eC_Value* ys) { (void)xs, (void)ys; }
  virtual eC_Value GetBorderWidth() const { return 0; }
  virtual void DrawSeparator(const eC_Value& x, const eC_Value& top, const eC_Value& bottom);
  // The separator of a pressed face: sunken where the normal one is raised.
  virtual void DrawPressedSeparator(const eC_Value& x, const eC_Value& top, const eC_Value& bottom) {
    DrawSeparator(x, top, bottom);
  }

  // UpdateObserver: layers that watch tags override it.
  void OnTagChanged(DataModel::DataAbs* data) override { (void)data; }

  Control* GetOwner() const { return m_owner; }
  void SetOwner(Control* owner) { m_owner = owner; }
  const Layer* GetFrameLayer() const { return m_frameLayer; }
  void SetFrameLayer(const Layer* frameLayer) { m_frameLayer = frameLayer; }
  Kind GetKind() const { return m_kind; }
  uint8_t GetAlpha() const { return m_alpha; }
  void SetAlpha(uint8_t alpha) { m_alpha = alpha; }
  bool IsSwitchedOn() const { return m_switchedOn; }
  const FrameProperties& GetRecord() const { return m_record; }
  uint32_t GetExtra() const { return m_extra; }
  bool IsSourcePartDrawing() const { return m_sourcePartDrawing; }
  void SetSourcePartDrawing(bool on) { m_sourcePartDrawing = on; }

  // The colour with the layer's alpha byte, unless its own alpha is 0
  // (transparent colours stay transparent).
  GUIColor_t ApplyLayerAlpha(GUIColor_t colour) const;
  // The owner's absolute rectangle less the frame layer's border width on
  // every side; invalid when that leaves nothing (or without owner).
  CGUIRect GetInnerRect() const;
  // The blink phase of the process's blink manager: true while blinking
  // objects show their alternate look.
  static bool IsBlinkPhaseOn();

  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

 protected:
  // Adds the owner's kit object to the process's blink manager.
  void AddOwnerToBlinkManager() const;

 private:
  Control* m_owner;
  const Layer* m_frameLayer;
  FrameProperties m_record;
  uint32_t m_extra;
  Kind m_kind;
  uint8_t m_alpha = 0xFF;
  bool m_switchedOn = false;
  bool m_sourcePartDrawing = false;
};

}  // namespace Controls
}  // namespace KPN
