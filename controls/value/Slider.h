// The slider (screen item `ItemType::Slider`): a thumb on a track that shows a
// numeric tag value and sets it when the operator drags or taps the thumb.
// Positions are whole numbers on a range the scale maps to values; the tag
// is written on release, and at every drag step when the item asks for it.
// One class per numeric value type; CreateSliderByDataType picks it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/buttons/Button.h"
#include "controls/value/SliderScale.h"
#include "platform/guikit/CGUIRange.h"

class DisplayableValue;
class ValueFormatter;
class Value;

namespace KPN {
namespace Controls {

class SliderBase : public ButtonBase {
 public:
  static constexpr std::size_t kRecordSize = 32;
  enum Orientation : uint8_t { BottomUp = 0, TopDown = 1, LeftToRight = 2, RightToLeft = 3 };

  // header: the item's control property record; record: the 32-byte
  // slider record. The source (owned) holds the tag's formatter.
  SliderBase(ScreenContainerAbs* owner, const uint8_t* header, ValueSourceAbs* source, const TableColors& frameSettings,
             const std::vector<uint8_t>& record);
  ~SliderBase() override;

  // Value to position: the range's position from the edit value.
  virtual void UpdatePosition() = 0;
  // Position to value: stores it as the edit value; write: also to the tag.
  virtual void Commit(bool write) = 0;
  // Recomputes the working range, the scale and the position range.
  virtual void UpdateRange() = 0;

  // The thumb follows the position unless a drag holds it.
  void PlaceThumb();
  // Relative to the slider.
  const CGUIRect& GetThumbRect() const { return m_thumb; }
  const CGUIRange& GetRange() const { return m_range; }
  const SliderScale& GetScale() const { return m_scale; }
  bool IsHorizontal() const { return m_horizontal; }
  bool IsThumbPressed() const { return m_thumbPressed; }
  bool WritesWhileDragging() const { return m_writeWhileDragging; }
  // The button whose frame kind (record byte 13) the thumb shows; its
  // rectangle is the thumb's on screen while it draws.
  const Button* GetThumbButton() const { return m_thumbButton.get(); }
  ValueFormatter* GetEditFormatter() const { return m_edit.get(); }
  // The knob's travel in whole pixels.
  double Travel() const;

  // A new size lays the thumb out again.
  void SetWidth(const eC_Value& width) override;
  void SetHeight(const eC_Value& height) override;

  eC_Bool DoDraw() override;
  // The thumb is taken by a plain press, or in press mode 2 (header byte
  // 23) only after a hold and in mode 3 only by a double tap; a release
  // commits in those modes only when the hold or double tap came first.
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoLongClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDoubleClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x = -1, const eC_Value& y = -1) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;

 protected:
  eC_Value FrameWidth() const;
  // Sets the position range 0..span in the orientation's direction.
  void ApplyScale(const SliderScale& scale);
  void SetPosition(int32_t position) { m_range.SetValue(position); }
  // Shows the tag's current value again after a release.
  void ShowTagValue();

  std::unique_ptr<ValueFormatter> m_edit;
  SliderScale m_scale;

 private:
  CGUIRect KnobRect() const;
  void Release();
  bool HitsThumb(const eC_Value& x, const eC_Value& y) const;
  // Presses the thumb; grab: keep where in the thumb the pointer took it.
  void PressThumb(const eC_Value& x, const eC_Value& y, bool grab);

  CGUIRange m_range;
  uint8_t m_orientation;
  bool m_writeWhileDragging;
  bool m_horizontal;
  bool m_background;
  uint32_t m_backgroundColour;
  eC_Value m_thumbLength;
  bool m_dragging = false;
  bool m_thumbPressed = false;
  CGUIRect m_thumb;
  eC_Value m_grabX = 0, m_grabY = 0;
  std::unique_ptr<Button> m_thumbButton;
};

template <class T>
class Slider : public SliderBase {
 public:
  Slider(ScreenContainerAbs* owner, const uint8_t* header, ValueSourceAbs* source, const TableColors& frameSettings,
         const std::vector<uint8_t>& record);
  ~Slider() override;

  void UpdatePosition() override;
  void Commit(bool write) override;
  void UpdateRange() override;
  void OnTagChanged(DataModel::DataAbs* data) override;

  double GetMinimum() const { return m_scale.minimum; }
  double GetMaximum() const { return m_scale.maximum; }

  // The record's eight bytes as a constant of T, kept as double.
  static double RecordConstant(const uint8_t* bytes);
  // A position's value converted to T (to the nearest for integers).
  static T ValueOf(double v);

 private:
  struct Source {
    Value* tag = nullptr;
    double constant = 0;
    bool subscribed = false;
    double Read() const;
  };
  void FromLimit(Source& source, int entry);
  void Subscribe(Source& source, Value* tag);
  Value* LimitTag(int entry) const;

  Source m_min, m_max;
  Value* m_shown = nullptr;
};

// Null for a value that is not numeric (DataModel::TypeInt8 to TypeDouble);
// the formatter is taken over only when a slider is made.
SliderBase* CreateSliderByDataType(ScreenContainerAbs* owner, const uint8_t* header,
                                   std::unique_ptr<DisplayableValue>& formatter, const TableColors& frameSettings,
                                   const std::vector<uint8_t>& record);

}  // namespace Controls
}  // namespace KPN
