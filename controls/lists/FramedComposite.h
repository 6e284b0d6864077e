// A framed list area on a composite control: background, frame and
// optional picture, an inner client rectangle, rows of text cells whose
// texts and colours come from a content model, and the list engine that
// takes the touches and scrolls. Subclasses lay the cells of a row out
// (BuildRows); the row painter draws one row of them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "controls/foundation/CompositeControl.h"
#include "controls/foundation/DialogBase.h"
#include "controls/foundation/FrameProperties.h"
#include "controls/foundation/TableColors.h"
#include "controls/foundation/Text.h"
#include "controls/foundation/VisualProperties.h"
#include "controls/lists/ListBoxHelper.h"

namespace KPN {
namespace Controls {

class Layer;
class FramedComposite;

// Draws one row of a framed composite: fill, highlight and the row's cells.
class SeparatorLayer : public ListBoxItemProvider {
 public:
  // mode 0: the current row is filled and the selected one highlighted;
  // mode 1: only a selected row is highlighted.
  explicit SeparatorLayer(uint8_t mode) : m_mode(mode) {}

  void Attach(FramedComposite& composite) { m_composite = &composite; }
  // index: the model's entry; row: its absolute rectangle.
  void DrawRow(int32_t index, bool selected, const CGUIRect& row);
  uint8_t GetMode() const { return m_mode; }

  // ListBoxItemProvider
  void DrawItem(int32_t index, bool selected, const CGUIRect& row) override { DrawRow(index, selected, row); }
  void DrawArrow(bool, const CGUIRect&) override {}
  int32_t GetItemCount() const override;

 private:
  uint8_t m_mode;
  FramedComposite* m_composite = nullptr;
};

class FramedComposite : public CompositeControl {
 public:
  static constexpr eC_Value kColumnSpacing = 0x20000;

  // One text cell of a row: its own box (never a child of the kit tree:
  // the row painter places and paints it) and its text.
  struct Cell {
    Cell(const std::string& text, eC_Value x, eC_Value width, eC_Value y, eC_Value height, int horizontalAlignment);
    CGUIObject box;
    Text text;
    eC_Value x, width, y;
  };
  using Row = std::deque<std::unique_ptr<Cell>>;

  // rect: x, y, width, height of the object (16.16) relative to parent.
  // model: the content (taken; may be null: an empty list). rowLayer: null
  // takes the painter of mode 0. rowHeight: pixels; 0 or 0xFF take the
  // font's line height plus 2 pixels.
  FramedComposite(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect, DialogBase* model,
                  std::unique_ptr<SeparatorLayer> rowLayer, const VisualProperties& visual,
                  const FrameProperties& frame, uint8_t frameKind, uint8_t rowHeight, const TableColors& frameSettings);
  ~FramedComposite() override;

  // Lays out the cells of every visible row.
  virtual void BuildRows() = 0;
  // The list's scroll range and position go to these two tags and the
  // position tag scrolls the list (both ids or nothing; -1 is no tag).
  void BindListTags(int32_t rangeTagId, int32_t positionTagId);

  // Control
  void OnTagChanged(DataModel::DataAbs* data) override;

  // CGUIObject
  eC_Bool DoDraw() override;
  eC_Bool DoPostDraw() override;
  eC_Bool DoClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  void DoAnimate(const eC_Value& times) override;

  bool HasModel() const { return m_model != nullptr; }
  DialogBase& GetModel() const { return *m_model; }
  ListBoxHelper& GetHelper() const { return *m_helper; }
  const std::deque<Row>& GetRows() const { return m_rows; }
  // Absolute, shrunk by the frame; invalid when the frame leaves nothing.
  const CGUIRect& GetInnerRect() const { return m_inner; }
  eC_Value GetRowHeight() const { return m_rowHeight; }
  eC_Value GetFrameWidth() const { return m_frameWidth; }
  eC_Value GetFontMetric() const { return m_fontMetric; }
  // 0 for kFrameRaised, 1 for kFrameOutline, 2 otherwise.
  uint8_t GetFrameMode() const { return m_frameMode; }
  bool NeedsRedraw() const { return m_needsRedraw; }
  const VisualProperties& GetVisual() const { return m_visual; }
  // Where the column separators of the first row lie (absolute x).
  std::vector<eC_Value> SeparatorPositions() const;

 protected:
  void AppendRow(Row row) { m_rows.push_back(std::move(row)); }
  void ClearRows() { m_rows.clear(); }
  // Another content from now on (taken; null: an empty list), from its
  // first entry; the rows are laid out again.
  void ReplaceModel(DialogBase* model);
  void ComputeInnerRect();
  eC_Value InnerWidth() const { return m_inner.IsValid() ? m_inner.GetWidth() : 0; }
  void MarkRedraw() { m_needsRedraw = true; }

 private:
  friend class SeparatorLayer;

  std::unique_ptr<DialogBase> m_model;
  std::deque<Row> m_rows;
  CGUIRect m_inner;
  eC_Value m_rowHeight = 0;
  eC_Value m_fontMetric = 0;
  eC_Value m_textHeight = 0;
  eC_Value m_frameWidth = 0;
  uint8_t m_frameMode = 2;
  VisualProperties m_visual;
  FrameProperties m_frame;
  bool m_needsRedraw = true;
  Layer* m_frameLayer = nullptr;
  SeparatorLayer* m_rowLayer = nullptr;
  std::unique_ptr<ListBoxHelper> m_helper;
};

}  // namespace Controls
}  // namespace KPN
