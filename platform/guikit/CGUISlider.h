// Base of sliders and scroll bars: a track and a knob over a CGUIRange,
// horizontal or vertical. Pressing the track moves the knob there; dragging
// moves it along; the value follows the knob.
#pragma once

#include "platform/guikit/CGUIObject.h"
#include "platform/guikit/CGUIRange.h"

class CGUISlider : public CGUIObject {
 public:
  // The kit's default slider images.
  static constexpr ImageResource_t IMG_KNOB_PRESSED = -21;
  static constexpr ImageResource_t IMG_KNOB_HIGHLIGHTED = -22;
  static constexpr ImageResource_t IMG_KNOB = -23;
  static constexpr ImageResource_t IMG_BACKGROUND = -24;

  CGUISlider(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
             const eC_Value& height, int value, int minimum, int maximum, int step, bool vertical = false,
             ObjectHandle_t id = NO_HANDLE);

  eC_Bool DoDraw() override;
  eC_Bool DoButtonDown(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoButtonUp(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoClick(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& absX, const eC_Value& absY) override;

  CGUIRange& GetRange() { return m_range; }
  const CGUIRange& GetRange() const { return m_range; }
  bool IsVertical() const { return m_vertical; }
  virtual bool SetValue(int value);
  int GetValue() const { return m_range.GetValue(); }
  bool IsKnobPressed() const { return m_pressed; }

  // Knob rectangle in absolute coordinates.
  virtual CGUIRect GetKnobRect() const;

 protected:
  // Knob length along the track.
  virtual eC_Value GetKnobLength() const;
  void MoveKnobTo(const eC_Value& absX, const eC_Value& absY);
  // The user moved the knob to a new value.
  virtual void OnKnobMoved() {}

  CGUIRange m_range;
  bool m_vertical;
  bool m_pressed = false;
};
