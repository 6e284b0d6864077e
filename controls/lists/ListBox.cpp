/*
 * Keeps a fixed set of entries, gives their count and drawing to a ListBoxHelper through an item
 * source, and copies the helper's selection to the tags. The entries must be added before
 * FinishEntries, which builds the helper; until then nothing can be selected or published. A touch
 * or an index tag change alters the selection in the helper first, and PublishSelection passes it
 * on afterwards. In drop-down mode this object draws and handles the face only, while a list part
 * and an outside area join the screen on opening, and both share the one helper and its selection.
 */
#include "controls/lists/ListBox.h"

#include <algorithm>
#include <sstream>

#include "controls/buttons/ValueActions.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/ImageServices.h"
#include "controls/foundation/Layer.h"
#include "controls/foundation/ScreenContainerAbs.h"
#include "controls/foundation/Text.h"
#include "controls/lists/ListBoxDropDown.h"
#include "controls/lists/ListBoxHelper.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"
#include "render/TextRenderer.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"

namespace KPN {
namespace Controls {

namespace {

const char* const kOutOfRange = "Selected index tag in listbox is out of range";
const char* const kNoSpace = "Not enough space to open dropdown listbox";
const uint32_t kArrowFill = 0xFFC0C0C0u;
const eC_Value kOnePixel = eC_FromInt(1);

// The top byte is alpha, and only 0 counts as transparent: 0x01FFFFFF is still drawn.
bool Transparent(uint32_t colour) { return (colour >> 24) == 0; }

// The list box's item source: the entries it was finished with.
class ListBoxItemSource : public ListBoxItemProvider {
 public:
  // The count is fixed here, so an entry added later is not seen by the helper until a new source
  // is built.
  ListBoxItemSource(ListBox& list, int32_t count) : m_list(list), m_count(count) {}
  void BeginDraw() override {}
  void DrawItem(int32_t index, bool selected, const CGUIRect& row) override { m_list.DrawEntry(index, selected, row); }
  void DrawArrow(bool up, const CGUIRect& area) override { m_list.DrawArrowRow(up, area); }
  int32_t GetItemCount() const override { return m_count; }

 private:
  ListBox& m_list;
  int32_t m_count;
};

}  // namespace

ListBoxRecord ListBoxRecord::Parse(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> b(bytes);
  // Padding to the full size lets the fixed offsets below be read without a check each. Bytes past
  // the record's size are kept in the copy but not read.
  b.resize(std::max(b.size(), kSize), 0);
  ListBoxRecord r;
  r.indexTag = int32_t(DeSer::U32At(b.data(), 0));
  r.valueTag = int32_t(DeSer::U32At(b.data(), 4));
  r.background = DeSer::U32At(b.data(), 8);
  r.flags = b[12];
  r.dropDownRows = b[13];
  r.drawMode = b[14];
  r.itemHeight = b[15];
  r.initialIndex = DeSer::U16At(b.data(), 16);
  r.count = DeSer::U16At(b.data(), 18);
  return r;
}

ListBox::ListBox(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frameSettings,
                 const ListBoxRecord& record, const std::vector<VisualProperties>& styles, ListPositions* positions)
    : ScreenControl(nullptr, owner, header, true, false, false),
      m_record(record),
      m_styles(styles),
      m_positions(positions) {
  // Styles 0 to 3 are indexed without a check from here on: a shorter list is filled up with
  // default styles, a longer one is cut.
  m_styles.resize(4);
  if (Layer* frame = CreateFrameLayer(this, frameSettings, header ? header[kFrameKindOffset] : 0, 0).release()) {
    SetFrameLayer(frame);
    AddFrameLayer(frame);
    // Coordinates carry 16 fraction bits. Clearing them rounds the border down to whole pixels:
    // 2.5 (0x28000) becomes 2 (0x20000).
    m_frameWidth = frame->GetBorderWidth() & ~0xFFFF;
  }
  m_list = CGUIRect(m_frameWidth, m_frameWidth, GetWidth() - m_frameWidth, GetHeight() - m_frameWidth);
  if (m_record.itemHeight != 0) {
    m_itemHeightPixels = m_record.itemHeight;
  } else {
    // Without a height in the record a row is five quarters of the font size, rounded down: size
    // 13 gives 16.25 and so 16 pixels. The 64-bit type keeps the multiplication from overflowing.
    const int64_t size = int64_t(m_styles[0].GetFontSize()) << 16;
    m_itemHeightPixels = int32_t((size * 5 / 4) >> 16);
  }
  m_dropDown = (m_record.flags & ListBoxRecord::kDropDown) != 0;
  if (m_dropDown) {
    // The open list's rows are as high as the normal font, or the selected
    // one's where that is higher.
    if (m_record.itemHeight == 0 && Rnd::TextRenderer::Instance()) {
      eC_Value height = Rnd::TextRenderer::GetFontHeight(static_cast<Rnd::FontId>(m_styles[0].GetFont()));
      if (m_record.drawMode == 2)
        height = std::max(height, Rnd::TextRenderer::GetFontHeight(static_cast<Rnd::FontId>(m_styles[2].GetFont())));
      m_itemHeightPixels = height >> 16;
    }
    m_face.reset(new ListBoxDropDownButton(header ? header[kFrameKindOffset] : 0, m_frameWidth,
                                           (m_record.flags & ListBoxRecord::kNoArrow) != 0));
    m_listFrameWidth = (m_record.flags & ListBoxRecord::kNoDropDownFrame) ? 0 : kOnePixel;
    // Placement of the open list is measured against this size, which stays 0 by 0 if the owner is
    // not a CGUIObject.
    if (const CGUIObject* screen = dynamic_cast<const CGUIObject*>(owner)) {
      m_screenWidth = screen->GetWidth() >> 16;
      m_screenHeight = screen->GetHeight() >> 16;
    }
  }
  // A height of 0 (no height and a font size of 0) is taken as one pixel.
  m_itemHeightPixels = std::max(1, m_itemHeightPixels);
  ValueManager* store = ValueManager::Instance();
  // A tag number of -1 means that no tag is bound; the pointer then stays null, which the later
  // code tests.
  if (store && m_record.indexTag != -1) m_indexTag = store->GetValue(uint32_t(m_record.indexTag));
  if (store && m_record.valueTag != -1) m_valueTag = store->GetValue(uint32_t(m_record.valueTag));
  // Only the index tag is followed. The value tag is just written, so a change to it from
  // elsewhere does not move the selection.
  SubscribeTag(m_indexTag);
  SetDisabled(false);
}

ListBox::~ListBox() {
  StopAnimation();
  UnsubscribeTag(m_indexTag);
  // The helper was built with references to the list part and to this object, so it goes before
  // either of them.
  m_helper.reset();
  // Parts the screen has not deleted yet go with the list box.
  for (CGUIObject* part : {static_cast<CGUIObject*>(m_listPart), static_cast<CGUIObject*>(m_outside)}) {
    // A part that the screen deleted earlier has cleared its pointer through DropDownPartGone, so
    // it is not deleted a second time.
    if (!part) continue;
    if (auto* list = dynamic_cast<ListBoxDropDownList*>(part)) list->Detach();
    if (auto* area = dynamic_cast<ListBoxOutsideArea*>(part)) area->Detach();
    delete part;
  }
}

// Default formatting keeps six significant digits and drops trailing zeros: 2.50 reads "2.5" and
// 1234567 reads "1.23457e+06".
std::string ListBox::NumberText(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

void ListBox::AddEntry(double value) {
  // Values and texts grow together, one of each per call, so one index serves both.
  m_values.push_back(value);
  if (m_record.flags & ListBoxRecord::kNumbers) {
    m_texts.push_back(NumberText(value));
    return;
  }
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  // The number is a text id here. It passes through int32_t because converting a negative double
  // straight to uint32_t is undefined.
  const std::string* text = runner ? runner->GetText(uint32_t(int32_t(value))) : nullptr;
  // An unknown text gives an empty entry instead of none, so the indexes of the entries after it
  // do not shift.
  m_texts.push_back(text ? *text : std::string());
}

void ListBox::FinishEntries() {
  if (m_dropDown) {
    FinishDropDown();
    return;
  }
  auto* source = new ListBoxItemSource(*this, int32_t(m_texts.size()));
  const eC_Value width = std::max<eC_Value>(0, m_list.GetWidth());
  const eC_Value height = std::max<eC_Value>(0, m_list.GetHeight());
  m_helper.reset(new ListBoxHelper(*this, *this, *this, m_positions, m_frameWidth, width, height,
                                   eC_FromInt(m_itemHeightPixels), source, false));
  // With an index tag its value decides the first selection and the record's initial index is not
  // used.
  if (m_indexTag) {
    SelectIndexChecked(m_indexTag->GetInt64(), true);
  } else {
    m_helper->SetSelectedIndex(m_record.initialIndex);
    PublishSelection();
  }
}

// Works in whole pixels: the face's rectangle, the screen size and the wanted size go in, and the
// rectangle and row count that Place settles on come out. Nothing of this object changes on a
// failure with keepOnFailure set; without it the result is taken over regardless, so that the
// helper has a rectangle to be built with.
bool ListBox::PlaceDropDown(bool keepOnFailure) {
  const int32_t count = int32_t(m_texts.size());
  DropDownPlacement place;
  place.x1 = GetRelXPos() >> 16, place.y1 = GetRelYPos() >> 16;
  place.x2 = place.x1 + (GetWidth() >> 16), place.y2 = place.y1 + (GetHeight() >> 16);
  place.screenWidth = m_screenWidth, place.screenHeight = m_screenHeight;
  place.neededWidth = MeasureWidestEntry();
  place.frameWidth = m_listFrameWidth >> 16;
  place.itemHeight = m_itemHeightPixels;
  // Never more rows than entries: with 10 entries and a setting of 3 the list gets 5 rows, while
  // with 4 entries and the same setting it gets 4.
  place.rows = m_record.dropDownRows < count - 1 ? m_record.dropDownRows + 2 : count;
  const bool placed = place.Place();
  if (!placed && keepOnFailure) return false;
  m_dropDownRows = place.rows;
  m_placed = CGUIRect(eC_FromInt(place.x1), eC_FromInt(place.y1), eC_FromInt(place.x2), eC_FromInt(place.y2));
  // Relative to the placed rectangle, not to the screen: the area left inside the list's own
  // frame.
  m_list = CGUIRect(m_listFrameWidth, m_listFrameWidth, m_placed.GetWidth() - m_listFrameWidth,
                    m_placed.GetHeight() - m_listFrameWidth);
  if (m_listPart) {
    m_listPart->SetRelXPos(m_placed.GetX1());
    m_listPart->SetRelYPos(m_placed.GetY1());
    m_listPart->SetWidth(m_placed.GetWidth());
    m_listPart->SetHeight(m_placed.GetHeight());
  }
  return placed;
}

void ListBox::FinishDropDown() {
  // Both parts come before the placement and the helper, since PlaceDropDown sizes the list part
  // and the helper takes a reference to it. They start hidden and disabled, and join the screen
  // only when the list is opened.
  m_listPart = new ListBoxDropDownList(*this);
  m_outside = new ListBoxOutsideArea(*this);
  for (CGUIObject* part : {static_cast<CGUIObject*>(m_listPart), static_cast<CGUIObject*>(m_outside)}) {
    part->SetInvisible(true);
    part->SetDisabled(true);
  }
  m_noSpace = !PlaceDropDown(false);
  auto* source = new ListBoxItemSource(*this, int32_t(m_texts.size()));
  // Built even when there is no room for the list, because the face reads the selected entry from
  // the helper.
  m_helper.reset(new ListBoxHelper(*this, *m_listPart, *this, m_positions, m_listFrameWidth,
                                   std::max<eC_Value>(0, m_list.GetWidth()), std::max<eC_Value>(0, m_list.GetHeight()),
                                   eC_FromInt(m_itemHeightPixels), source, !m_noSpace));
  if (m_indexTag) {
    SelectIndexChecked(m_indexTag->GetInt64(), true);
  } else {
    m_helper->SetSelectedIndex(m_record.initialIndex);
    PublishSelection();
  }
}

void ListBox::OnGeometryChanged() {
  // Whether the list can open at all was decided with the entries; a list
  // box that moves places its list again where it now fits.
  if (!m_dropDown || m_noSpace || !m_helper || !m_listPart) return;
  // Where it fits nowhere now, it stays where it was.
  if (!PlaceDropDown(true)) return;
  // Resized first, because whether the selected entry is in view depends on the new height.
  m_helper->Resize(m_list);
  m_helper->EnsureSelectedVisible();
  m_listPart->InvalidateArea();
}

// With a face 100 pixels wide and a list frame of 1, the margins are 6: a text of 150 gives 156,
// one of 230 gives 236 and is cut to 200, and one of 50 leaves the face's 100.
int32_t ListBox::MeasureWidestEntry() const {
  const int32_t field = GetWidth() >> 16;
  const int32_t margins = 2 * ((m_listFrameWidth >> 16) + 2);
  int32_t widest = field;
  if (Rnd::TextRenderer::Instance()) {
    const Rnd::FontId font = static_cast<Rnd::FontId>(m_styles[0].GetFont());
    for (const std::string& text : m_texts) {
      // A multi-line entry is as wide as its widest line.
      std::size_t start = 0;
      // For "A\nBB" the passes start at 0 and 2, and the next start, 5, lies past the size of 4
      // and ends the loop. The last line has no line break, so its end is the text's size.
      while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        widest =
            std::max(widest, int32_t(Rnd::TextRenderer::GetTextWidth(font, Rnd::Text(line.c_str())) >> 16) + margins);
        start = end + 1;
      }
    }
  }
  return std::min(widest, 2 * field);
}

void ListBox::SetDropDownOpen(bool open) {
  if (!m_dropDown) return;
  // A list box without room never reaches the assignment of m_open, so it stays closed however
  // often it is touched.
  if (m_noSpace) {
    SystemMessage::Error(kNoSpace, SystemMessage::ActionContinue);
    return;
  }
  if (!m_listPart || !m_outside) return;
  m_open = open;
  if (open) {
    if (CGUICompositeObject* screen = GetParent()) {
      // The outside area goes in before the list, which has to lie above it to receive its own
      // touches.
      screen->AddObject(m_outside);
      screen->AddObject(m_listPart);
      m_outside->SetWidth(screen->GetWidth());
      m_outside->SetHeight(screen->GetHeight());
    }
    // The selection may have moved while the list was closed.
    if (m_helper) m_helper->EnsureSelectedVisible();
  } else {
    StopAnimation();
  }
  for (CGUIObject* part : {static_cast<CGUIObject*>(m_listPart), static_cast<CGUIObject*>(m_outside)}) {
    part->SetInvisible(!open);
    part->SetDisabled(!open);
  }
  // Both are redrawn: the list appears or vanishes, and the face switches between its open and
  // closed style.
  m_listPart->InvalidateArea();
  InvalidateArea();
}

void ListBox::BringDropDownToFront() {
  CGUICompositeObject* screen = GetParent();
  if (!screen || !m_outside || !m_listPart) return;
  // The same order as on opening: raising the outside area last would put it over the list.
  screen->BringToFront(m_outside);
  if (m_open) screen->BringToFront(m_listPart);
}

void ListBox::DropDownPartGone(CGUIObject* part) {
  if (part == m_listPart) {
    m_listPart = nullptr;
    // The engine draws and measures through the list: it goes with it.
    StopAnimation();
    m_helper.reset();
  }
  if (part == m_outside) m_outside = nullptr;
  // With either part gone the list counts as closed, and SetDropDownOpen returns before it touches
  // the missing one.
  m_open = false;
}

bool ListBox::DrawDropDownList() {
  if (!m_helper || !m_listPart) return false;
  const CGUIRect abs = m_listPart->GetAbsRect();
  const CGUIRect list(abs.GetX1() + m_list.GetX1(), abs.GetY1() + m_list.GetY1(), abs.GetX1() + m_list.GetX2(),
                      abs.GetY1() + m_list.GetY2());
  Rnd::Rect previous;
  // The rows are clipped to the area inside the frame, together with any clipping already in
  // force, which is kept in previous.
  DrawRenderer::IntersectCliprect(list, previous);
  m_rowTexts.Restart();
  m_helper->Draw();
  // Restored before the frame is drawn, as the frame lies outside the rows' area and would be
  // clipped away.
  DrawRenderer::SetCliprect(previous);
  if (m_listFrameWidth > 0) {
    const uint32_t ink = ApplyAlpha(m_styles[0].GetTextColor());
    const eC_Value w = m_listFrameWidth;
    DrawRenderer::FillRect(abs.GetX1(), abs.GetY1(), abs.GetX2(), abs.GetY1() + w, ink);
    DrawRenderer::FillRect(abs.GetX1(), abs.GetY2() - w, abs.GetX2(), abs.GetY2(), ink);
    DrawRenderer::FillRect(abs.GetX1(), abs.GetY1(), abs.GetX1() + w, abs.GetY2(), ink);
    DrawRenderer::FillRect(abs.GetX2() - w, abs.GetY1(), abs.GetX2(), abs.GetY2(), ink);
  }
  return true;
}

bool ListBox::ListButtonDown(const eC_Value& x, const eC_Value& y) {
  if (m_helper && m_open) m_helper->DoButtonDown(x, y);
  return m_open;
}

bool ListBox::ListDrag(const eC_Value& dy, const eC_Value& y) { return m_helper && m_open && m_helper->DoDrag(dy, y); }

bool ListBox::ListClick(const eC_Value& x, const eC_Value& y) {
  if (!m_helper || !m_open) return false;
  // The result is kept while DoButtonUp ends the motion in the helper; only after that may the
  // list close. A touch that selects nothing leaves the list open but still counts as handled.
  const bool selected = m_helper->DoClick(x, y);
  m_helper->DoButtonUp(x, y);
  if (selected && m_helper->GetPreviousIndex() != -1) {
    // Closed before the choice is published.
    SetDropDownOpen(false);
    PublishSelection();
  }
  return true;
}

bool ListBox::ListButtonUp(const eC_Value& x, const eC_Value& y) {
  return m_helper && m_open && m_helper->DoButtonUp(x, y);
}

bool ListBox::ListDoubleClick(const eC_Value&, const eC_Value& y) {
  if (!m_helper || !m_open) return false;
  if (m_helper->SelectAtOrStepArrow(y) && m_helper->GetPreviousIndex() != -1) {
    SetDropDownOpen(false);
    PublishSelection();
  }
  return true;
}

// Draws from back to front: image or fill, selected text, frame, arrow. A condition colour on a
// disabled list box replaces both the image and the style's fill. An image that cannot be had
// falls back to the fill, and a transparent fill leaves what is behind the face.
void ListBox::DrawFace() {
  const CGUIRect face = GetAbsRect();
  const VisualProperties& style = m_styles[m_open ? 3 : 1];
  uint32_t fill = style.GetBackgroundColor();
  const bool stateColour = IsDisabled() && IsConditionStyleColour();
  if (stateColour) fill = GetConditionValue();
  const ImageResource_t image = m_appearances.size() == 4
                                    ? ImageResource_t(DeSer::U32At(m_appearances[m_open ? 3 : 1].bytes.data(), 0))
                                    : DUMMY_IMAGE;
  if (!stateColour && image != DUMMY_IMAGE && ImageServicesAbs::Instance().RequestImage(image))
    DrawRenderer::BlitImageInRect(image, face, true, GetAlpha());
  else if (!Transparent(fill))
    DrawRenderer::FillRect(face.GetX1(), face.GetY1(), face.GetX2(), face.GetY2(), ApplyAlpha(fill));
  const uint32_t ink = ApplyAlpha(style.GetTextColor());
  if (m_helper) {
    m_rowTexts.Restart();
    m_rowTexts.Draw(m_face->TextArea(face), GetEntryText(m_helper->GetSelectedIndex()), style, ink);
  }
  const bool pressed = IsFacePressed();
  if (pressed)
    DrawRenderer::DrawFrame(face, 2);
  else
    DrawLayers();
  m_face->DrawArrow(face, ink, pressed ? GetFrameLayer() : nullptr);
}

// The press is recorded for faces of every frame kind, but only kind 0 shows it.
bool ListBox::IsFacePressed() const { return m_dropDown && m_facePressed && m_face && m_face->GetFrameKind() == 0; }

void ListBox::SetFacePressed(bool pressed) {
  if (m_facePressed == pressed) return;
  m_facePressed = pressed;
  InvalidateArea();
}

const std::string& ListBox::GetEntryText(int32_t index) const {
  // Returns a reference, so the fallback has to be a member: a temporary empty string would be
  // gone by the time the caller reads it.
  return index >= 0 && std::size_t(index) < m_texts.size() ? m_texts[std::size_t(index)] : m_emptyText;
}

// With the number entries 10, 20, 30 and index 1 selected, the index tag gets 1 and the value tag
// 20. The value tag is written even when the index tag is left out, as it must follow a selection
// that came from there.
void ListBox::PublishSelection(bool toIndexTag) {
  if (!m_helper) return;
  const int32_t selected = m_helper->GetSelectedIndex();
  if (m_indexTag && toIndexTag) {
    m_indexTag->Set(int64_t(selected));
    WriteToCommunication(*m_indexTag);
  }
  if (m_valueTag) {
    if (m_record.flags & ListBoxRecord::kNumbers) {
      // An index outside the entries writes 0 as a number, or an empty text in the other branch.
      const bool inRange = selected >= 0 && std::size_t(selected) < m_values.size();
      m_valueTag->Set(inRange ? m_values[std::size_t(selected)] : 0.0);
    } else {
      m_valueTag->Set(GetEntryText(selected));
    }
    WriteToCommunication(*m_valueTag);
  }
}

bool ListBox::SelectIndexChecked(int64_t index, bool fromIndexTag) {
  // Compared in 64 bits before the cast below: a tag value of 4294967296 would otherwise be cut to
  // 0 and select the first entry.
  if (!m_helper || index < 0 || index >= int64_t(m_texts.size())) {
    SystemMessage::Error(kOutOfRange, SystemMessage::ActionContinue);
    return false;
  }
  m_helper->SelectItem(int32_t(index));
  if (m_dropDown) m_helper->EnsureSelectedVisible();
  // A selection taken from the index tag is not written back: before the
  // tag is first read that would overwrite the PLC's value.
  PublishSelection(!fromIndexTag);
  InvalidateArea();
  return true;
}

// The helper already holds the new index when PublishSelection writes it, so the returning change
// finds both equal and stops there. Selecting after the write would make the list box answer
// itself.
void ListBox::OnTagChanged(DataModel::DataAbs* data) {
  // The list box's own write comes back as a change: that is no new choice.
  if (m_indexTag && m_helper && Concerns(m_indexTag, data) &&
      m_indexTag->GetInt64() != int64_t(m_helper->GetSelectedIndex()))
    SelectIndexChecked(m_indexTag->GetInt64(), true);
  // Called before the test below, so a state that the base class changes here closes the list
  // within the same notification.
  ScreenControl::OnTagChanged(data);
  // A list box that its conditions hide or disable takes its open list along.
  if (m_open && (IsInvisible() || IsDisabled())) SetDropDownOpen(false);
}

void ListBox::OnScreenActivated() {
  if (!m_helper) return;
  if (m_indexTag) {
    SelectIndexChecked(m_indexTag->GetInt64(), true);
  } else {
    // Selects the current entry again and publishes it, so the value tag is up to date each time
    // the screen appears.
    m_helper->SetSelectedIndex(m_helper->GetSelectedIndex());
    PublishSelection();
  }
}

void ListBox::OnScreenLeft() {
  // With an index tag there is no need to save: the tag decides the selection on the next
  // activation.
  if (m_helper && !m_indexTag) m_helper->SavePosition();
}

// The draw mode sets the look of the selected row: 0 adds a line above and below, 1 swaps the
// colours, and other values use the selected style as it is.
void ListBox::DrawEntry(int32_t index, bool selected, const CGUIRect& row) {
  const VisualProperties& style = m_styles[selected ? 2 : 0];
  const VisualProperties& normal = m_styles[0];
  uint32_t background = style.GetBackgroundColor();
  uint32_t colour = style.GetTextColor();
  if (selected && m_record.drawMode == 1) {
    // Inverse video; a transparent background gives the text's opaque inverse.
    background = style.GetTextColor();
    // Black text (0xFF000000) on a transparent background gives a black row with white text
    // (0xFFFFFFFF). The OR forces full alpha, which the inversion would have turned to 0.
    colour =
        Transparent(style.GetBackgroundColor()) ? (0xFF000000u | ~style.GetTextColor()) : style.GetBackgroundColor();
  }
  if (!Transparent(background))
    DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY2(), ApplyAlpha(background));
  if (selected && m_record.drawMode == 0) {
    const uint32_t line = ApplyAlpha(normal.GetTextColor());
    DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY1() + kOnePixel, line);
    DrawRenderer::FillRect(row.GetX1(), row.GetY2() - kOnePixel, row.GetX2(), row.GetY2(), line);
  }
  m_rowTexts.Draw(row, GetEntryText(index), style, ApplyAlpha(colour));
}

void ListBox::DrawArrowRow(bool up, const CGUIRect& area) {
  const VisualProperties& normal = m_styles[0];
  // An arrow row is filled even if the style is transparent, with a grey of its own.
  const uint32_t fill = Transparent(normal.GetBackgroundColor()) ? kArrowFill : normal.GetBackgroundColor();
  const uint32_t ink = ApplyAlpha(normal.GetTextColor());
  DrawRenderer::FillRect(area.GetX1(), area.GetY1(), area.GetX2(), area.GetY2(), ApplyAlpha(fill));
  // The separating line is on the side of the entries: at the bottom of the upper arrow row, at
  // the top of the lower one.
  const eC_Value lineY = up ? area.GetY2() - kOnePixel : area.GetY1();
  DrawRenderer::FillRect(area.GetX1(), lineY, area.GetX2(), lineY + kOnePixel, ink);
  // A triangle 8 pixels wide and 4 high, centred: one line per pixel row.
  const int32_t cx = (area.GetX1() + area.GetX2()) / 2 >> 16;
  const int32_t top = ((area.GetY1() + area.GetY2()) / 2 >> 16) - 2;
  for (int32_t i = 0; i < 4; ++i) {
    // Half widths run 1, 2, 3, 4 for the upward arrow and 4, 3, 2, 1 for the downward one.
    const int32_t half = up ? i + 1 : 4 - i;
    const eC_Value y = eC_FromInt(top + i);
    DrawRenderer::FillRect(eC_FromInt(cx - half), y, eC_FromInt(cx + half), y + kOnePixel, ink);
  }
}

eC_Bool ListBox::DoDraw() {
  if (IsInvisible()) return false;
  // Only the face is drawn here; the open list is drawn by its own part through DrawDropDownList.
  if (m_dropDown) {
    DrawFace();
    return true;
  }
  const CGUIRect abs = GetAbsRect();
  const CGUIRect list(abs.GetX1() + m_list.GetX1(), abs.GetY1() + m_list.GetY1(), abs.GetX1() + m_list.GetX2(),
                      abs.GetY1() + m_list.GetY2());
  uint32_t fill = m_record.background;
  if (IsDisabled() && IsConditionStyleColour()) fill = GetConditionValue();
  if (!Transparent(fill))
    DrawRenderer::FillRect(list.GetX1(), list.GetY1(), list.GetX2(), list.GetY2(), ApplyAlpha(fill));
  if (m_helper) {
    Rnd::Rect previous;
    DrawRenderer::IntersectCliprect(list, previous);
    m_rowTexts.Restart();
    m_helper->Draw();
    DrawRenderer::SetCliprect(previous);
  }
  // Drawn last and with the clipping restored, so the frame is not cut to the rows' area.
  DrawLayers();
  return true;
}

// True only with a helper present, so callers use m_helper after it without a test of their own.
// It is false in drop-down mode, where the open list's touches arrive through the List methods
// instead.
bool ListBox::Touchable() const { return m_helper && !IsDisabled() && !m_dropDown; }

eC_Bool ListBox::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  if (m_dropDown) {
    if (!IsDisabled()) SetFacePressed(true);
    return true;
  }
  if (Touchable()) m_helper->DoButtonDown(x, y);
  return Touchable();
}

eC_Bool ListBox::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value& x, const eC_Value& y) {
  (void)x;
  return Touchable() && m_helper->DoDrag(dy, y);
}

// The kit sends a click or a button-up for a release, never both: a click
// ends the motion as a button-up does.
eC_Bool ListBox::DoClick(const eC_Value& x, const eC_Value& y) {
  if (m_dropDown) {
    // The face: opens or closes the list.
    SetFacePressed(false);
    ToggleDropDown();
    BringDropDownToFront();
    return true;
  }
  if (!Touchable()) return false;
  const bool selected = m_helper->DoClick(x, y);
  m_helper->DoButtonUp(x, y);
  // Published after DoButtonUp, once the motion has ended in the helper.
  if (selected && m_helper->GetPreviousIndex() != -1) PublishSelection();
  return true;
}

eC_Bool ListBox::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  // A finger that leaves the face lets it go without opening the list.
  if (m_dropDown) SetFacePressed(false);
  return Touchable() && m_helper->DoButtonUp(x, y);
}

eC_Bool ListBox::DoDoubleClick(const eC_Value&, const eC_Value& y) {
  if (!Touchable()) return false;
  if (m_helper->SelectAtOrStepArrow(y) && m_helper->GetPreviousIndex() != -1) PublishSelection();
  return true;
}

void ListBox::DoAnimate(const eC_Value&) {
  if (m_helper) m_helper->Animate();
}

}  // namespace Controls
}  // namespace KPN
