/*
 * Draws a framed list and passes its touches, scrolling and animation to a list engine, which has
 * the row painter draw the entries. The painter puts the model's texts and colours into a pool of
 * reusable cell rows, so the number of cells does not follow the number of entries. BuildRows has
 * to run once after construction before cells appear. Drawing goes background, first state layer,
 * clipped rows, then the control's layers, with the column separators in the post-draw pass.
 */
#include "controls/lists/FramedComposite.h"

#include <algorithm>

#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/ImageLayer.h"
#include "controls/foundation/Layer.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/TextRenderer.h"

namespace KPN {
namespace Controls {

namespace {

const eC_Value kOnePixel = eC_FromInt(1);

// The top byte is the opacity: 0x00FFFFFF counts as transparent, 0x01FFFFFF does not.
bool Transparent(GUIColor_t colour) { return (colour >> 24) == 0; }

// The kit's screen manager says whether the object is drawn in this pass.
bool NeedsDrawing(const Control& control, const CGUIObject& kit) {
  auto* screen = dynamic_cast<ScreenContainer*>(control.GetOwner());
  ScreenContainerHostAbs* host = screen ? screen->GetHost() : nullptr;
  return host ? host->NeedsDrawing(kit) : !kit.IsInvisible();
}

eC_Value FontMetric(FontResource_t font, uint16_t fontSize) {
  if (Rnd::TextRenderer::Instance()) return eC_FromInt(Rnd::TextRenderer::GetFontMetric(font));
  // Without a renderer the size of the style stands for the line height.
  return eC_FromInt(fontSize);
}

}  // namespace

// The text hangs on the box, so the box must be constructed first, which the member order in Cell
// ensures. The box has no parent, so the painter gives it absolute coordinates.
FramedComposite::Cell::Cell(const std::string& content, eC_Value cellX, eC_Value cellWidth, eC_Value cellY,
                            eC_Value height, int horizontalAlignment)
    : box(nullptr, cellX, cellY, cellWidth, height),
      text(&box, content, nullptr, 0, 0, 0, false),
      x(cellX),
      width(cellWidth),
      y(cellY) {
  text.SetAlignment(1, horizontalAlignment);
}

// BuildRows is not called here, since a virtual call in a constructor would not reach the
// subclass. The steps build on each other: the frame gives the border width, that gives the inner
// rectangle, and the engine needs both.
FramedComposite::FramedComposite(CGUICompositeObject* parent, ScreenContainerAbs* owner, const CGUIRect& rect,
                                 DialogBase* model, std::unique_ptr<SeparatorLayer> rowLayer,
                                 const VisualProperties& visual, const FrameProperties& frame, uint8_t frameKind,
                                 uint8_t rowHeight, const TableColors& frameSettings)
    : CompositeControl(parent, owner, rect, false, false, false), m_model(model), m_visual(visual), m_frame(frame) {
  // The list takes touches although the control flags are clear.
  SetClickThrough(false);
  SetHitTestable(true);
  // The model's colours are this list's from now on.
  if (m_model) m_model->SetOpener(this, &visual.bytes[8], &visual.bytes[12]);

  if (Layer* layer = CreateFrameLayer(this, frameSettings, frameKind, 0).release()) {
    m_frameLayer = layer;
    m_frameWidth = layer->GetBorderWidth();
    SetFrameLayer(layer);
    AddFrameLayer(layer);
  }
  m_frameMode = frameKind == kFrameRaised ? 0 : frameKind == kFrameOutline ? 1 : 2;
  if (DeSer::U32At(m_frame.bytes.data(), 0) != 0) AddLayer(new ImageLayer(this, m_frameLayer, m_frame, 0));

  ComputeInnerRect();
  const auto font = static_cast<FontResource_t>(m_visual.GetFont());
  m_fontMetric = FontMetric(font, m_visual.GetFontSize());
  // A text 16 pixels high with a metric of 4 gives a text height of 20, so a rowHeight of 0 or
  // 0xFF becomes 22 pixels.
  if (Rnd::TextRenderer::Instance()) {
    Rnd::Fixed w = 0, h = 0;
    Rnd::TextRenderer::GetTextSize(eC_String("0g"), w, h, font);
    m_textHeight = h + m_fontMetric;
  } else {
    m_textHeight = m_fontMetric;
  }
  // A row of its own height holds a line of text (the font's extra line
  // spacing alone, a few pixels, would stack the rows on each other).
  m_rowHeight = rowHeight == 0 || rowHeight == 0xFF ? m_textHeight + eC_FromInt(2) : eC_FromInt(rowHeight);

  if (!rowLayer) rowLayer.reset(new SeparatorLayer(0));
  // The plain pointer has to be taken before release() empties rowLayer below. Attaching comes
  // before the engine exists, so that the painter can already count entries for it.
  m_rowLayer = rowLayer.get();
  m_rowLayer->Attach(*this);
  const eC_Value innerHeight = m_inner.IsValid() ? m_inner.GetHeight() : 0;
  m_helper.reset(new ListBoxHelper(*this, *this, *this, nullptr, m_frameWidth, InnerWidth(), innerHeight, m_rowHeight,
                                   rowLayer.release(), false));
}

// The engine goes before the model, because its row painter reads the model through this object.
FramedComposite::~FramedComposite() {
  StopAnimation();
  m_rows.clear();
  m_helper.reset();
  m_model.reset();
}

// Deletes the old model, so references from GetModel() end here and the current model must not be
// passed in again. Scroll offset and selection are set back because they belong to the old
// entries.
void FramedComposite::ReplaceModel(DialogBase* model) {
  m_model.reset(model);
  if (m_model) m_model->SetOpener(this, &m_visual.bytes[8], &m_visual.bytes[12]);
  m_helper->ScrollToOffset(0);
  m_helper->SetSelectedIndex(0);
  m_rows.clear();
  BuildRows();
  m_needsRedraw = true;
  InvalidateArea();
}

// An area from 100 to 300 with a frame of 3 pixels leaves 103 to 297. Drawing repeats this, as the
// absolute position may change after construction.
void FramedComposite::ComputeInnerRect() {
  const CGUIRect abs = GetAbsRect();
  m_inner = CGUIRect(abs.GetX1() + m_frameWidth, abs.GetY1() + m_frameWidth, abs.GetX2() - m_frameWidth,
                     abs.GetY2() - m_frameWidth);
  if (m_frameWidth >= kOnePixel && !m_inner.IsComprehensive()) m_inner.Invalidate();
}

// The last cell gets no separator, and neither does a cell of width 0. A cell at 1 with width 18,
// in an inner area starting at 103, gives 1 + 18 + 2 + 103 = 124.
std::vector<eC_Value> FramedComposite::SeparatorPositions() const {
  std::vector<eC_Value> positions;
  if (m_rows.empty() || !m_inner.IsValid()) return positions;
  const Row& first = m_rows.front();
  for (std::size_t i = 0; i + 1 < first.size(); ++i) {
    const Cell& cell = *first[i];
    if (cell.width == 0) continue;
    positions.push_back(cell.x + cell.width + kColumnSpacing + m_inner.GetX1());
  }
  return positions;
}

void FramedComposite::BindListTags(int32_t rangeTagId, int32_t positionTagId) {
  m_helper->SetScrollTags(rangeTagId, positionTagId);
  m_helper->UpdateScrollTags();
}

void FramedComposite::OnTagChanged(DataModel::DataAbs* data) {
  CompositeControl::OnTagChanged(data);
  const Value* position = m_helper->GetPositionTag();
  if (position && Concerns(position, data) && m_helper->OnScrollTagChanged(position)) m_needsRedraw = true;
}

eC_Bool FramedComposite::DoDraw() {
  if (!NeedsDrawing(*this, *this)) return false;
  ComputeInnerRect();
  GUIColor_t background = m_visual.GetBackgroundColor();
  if (IsDisabled() && IsConditionStyleColour()) background = GetConditionValue();
  background = ApplyAlpha(background);
  const CGUIRect abs = GetAbsRect();
  if (!Transparent(background)) DrawRenderer::FillRect(abs.GetX1(), abs.GetY1(), abs.GetX2(), abs.GetY2(), background);
  if (!GetStateLayers().empty()) GetStateLayers().front()->Draw();
  if (m_inner.IsComprehensive()) {
    Rnd::Rect previous;
    // The clip keeps rows that are scrolled partly out of view off the frame. It must be set back
    // before the layers are drawn, since the frame lies outside the inner rectangle.
    DrawRenderer::IntersectCliprect(m_inner, previous);
    m_helper->Draw();
    DrawRenderer::SetCliprect(previous);
  }
  Control::DrawLayers();
  m_needsRedraw = false;
  return true;
}

eC_Bool FramedComposite::DoPostDraw() {
  if (!m_frameLayer || !m_inner.IsComprehensive()) return false;
  for (eC_Value x : SeparatorPositions()) m_frameLayer->DrawSeparator(x, m_inner.GetY1(), m_inner.GetY2());
  return true;
}

// The kit sends a click or a button-up for a release, never both: a click
// ends the motion as a button-up does.
eC_Bool FramedComposite::DoClick(const eC_Value& x, const eC_Value& y) {
  m_helper->DoClick(x, y);
  m_helper->DoButtonUp(x, y);
  m_needsRedraw = true;
  return true;
}

eC_Bool FramedComposite::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value& y) {
  m_needsRedraw = true;
  return m_helper->DoDrag(dy, y);
}

eC_Bool FramedComposite::DoButtonDown(const eC_Value& x, const eC_Value& y) { return m_helper->DoButtonDown(x, y); }

eC_Bool FramedComposite::DoButtonUp(const eC_Value& x, const eC_Value& y) { return m_helper->DoButtonUp(x, y); }

void FramedComposite::DoAnimate(const eC_Value&) {
  m_helper->Animate();
  m_needsRedraw = true;
  InvalidateArea();
}

// Without a composite or model the count is 0, which makes DrawRow refuse each index.
int32_t SeparatorLayer::GetItemCount() const {
  return m_composite && m_composite->HasModel() ? static_cast<int32_t>(m_composite->GetModel().GetEntryCount()) : 0;
}

void SeparatorLayer::DrawRow(int32_t index, bool selected, const CGUIRect& row) {
  if (!m_composite || index < 0 || index >= GetItemCount()) return;
  FramedComposite& list = *m_composite;
  const DialogBase& model = list.GetModel();
  GUIColor_t textColour = model.GetTextColour();
  const GUIColor_t background = model.GetBackgroundColour();
  const bool current = index == list.GetHelper().GetSelectedIndex();
  bool filled = false;
  GUIColor_t fill = background;
  // In mode 0 a row has to be both selected and current to be highlighted; current alone gets the
  // model's background as fill. In mode 1 selection alone is enough.
  const bool highlight = selected && (m_mode == 1 || current);
  if (highlight) {
    // Inverse video; a transparent background gives the text's opaque inverse.
    fill = textColour;
    // Text of 0xFF102030 on a transparent background lends its colour to the fill, and the text
    // itself is then drawn in 0xFFEFDFCF.
    textColour = Transparent(background) ? (0xFF000000u | (~textColour & 0x00FFFFFFu)) : background;
    filled = true;
  } else if (m_mode == 0 && current) {
    filled = true;
  }
  if (filled) {
    if (list.IsDisabled() && list.IsConditionStyleColour()) fill = list.GetConditionValue();
    fill = list.ApplyAlpha(fill);
    if (!Transparent(fill)) DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY2(), fill);
  }
  // The rows of the store are the list engine's row pool, in order from the top.
  const int32_t slot = index - list.GetHelper().GetTopIndex();
  // With entry 10 at the top, entry 12 uses slot 2. An entry without a slot still gets its fill
  // and lines, only no text.
  if (slot >= 0 && static_cast<std::size_t>(slot) < list.m_rows.size()) {
    const CGUIRect abs = list.GetAbsRect();
    FramedComposite::Row& cells = list.m_rows[static_cast<std::size_t>(slot)];
    for (std::size_t column = 0; column < cells.size(); ++column) {
      FramedComposite::Cell& cell = *cells[column];
      if (cell.width <= 0) continue;
      // Placed on every draw: the pool's rows take other entries as the
      // list scrolls, and the screen itself may move.
      cell.box.SetRelXPos(abs.GetX1() + cell.x);
      cell.box.SetRelYPos(row.GetY1());
      cell.box.SetWidth(cell.width);
      cell.box.SetHeight(row.GetHeight());
      cell.text.SetColours(textColour, textColour, textColour, textColour);
      cell.text.SetFont(static_cast<FontResource_t>(list.m_visual.GetFont()));
      cell.text.SetText(model.GetEntryText(static_cast<uint32_t>(index), static_cast<uint32_t>(column)));
      // The text fills its cell, which moved.
      cell.text.UpdateLayout();
      cell.text.SetRelayoutNeeded();
      cell.text.DrawObject();
    }
  }
  // The lines take the text colour as the highlight left it, swapped or not. The lower one lies a
  // pixel inside the row: from 40 to 60, the lines are at 40 and 59.
  const bool lines = (m_mode == 0 && selected) || (m_mode == 1 && current);
  if (lines) {
    DrawRenderer::DrawLine(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY1(), textColour, kOnePixel);
    DrawRenderer::DrawLine(row.GetX1(), row.GetY2() - kOnePixel, row.GetX2(), row.GetY2() - kOnePixel, textColour,
                           kOnePixel);
  }
}

}  // namespace Controls
}  // namespace KPN
