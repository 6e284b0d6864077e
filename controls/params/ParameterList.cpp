/*
 * Shows one list of parameter entries as rows, lets the list helper select and scroll them, and
 * links the selection and filter to tags. Drawing runs from DoDraw through the helper to the item
 * provider, which calls back into RowEntry and DrawRow. A tag change goes through OnTagChanged and
 * Post to the shared request list, comes back through HandleRequest, and ends in RunRequest. The
 * registry of living controls, the request list and the keyboard and help callbacks are static and
 * shared by all controls. After construction, FinishCreation must run to build and subscribe the
 * rows.
 */
#include "controls/params/ParameterList.h"

#include <algorithm>
#include <set>

#include "controls/buttons/ValueActions.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/Layer.h"
#include "controls/lists/ListBoxHelper.h"
#include "device/GuiRequestList.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "project/tables/FontStyleTable.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"
#include "render/TextRenderer.h"
#include "tags/store/ValueManager.h"

namespace KPN {
namespace Controls {

namespace {

// eC_Value lengths are 16.16 fixed point, so whole pixels go through eC_FromInt, and a bare 1
// would be 1/65536 of a pixel.
const eC_Value kOnePixel = eC_FromInt(1);
const eC_Value kCellPadding = eC_FromInt(1);
const uint32_t kNoTag = 0xFFFFFFFFu;
const uint16_t kNoKeyboard = 0xFFFF;

// Looks at the alpha byte alone: 0x00FFFFFF is transparent, while 0x01000000 still counts as
// visible.
bool Transparent(uint32_t colour) { return (colour >> 24) == 0; }

// The constructor enters each control and the destructor takes it out, so a queued address can be
// checked before it is used.
std::set<const ParameterList*>& Live() {
  static std::set<const ParameterList*> live;
  return live;
}

// Held as a plain pointer that each control's destructor uses again, so the list must stay valid
// until it is replaced or set to null.
Utility::GuiRequestList*& Requests() {
  static Utility::GuiRequestList* requests = nullptr;
  return requests;
}

ParameterList::EditorOpener& Opener() {
  static ParameterList::EditorOpener opener;
  return opener;
}

ParameterList::HelpLookup& Lookup() {
  static ParameterList::HelpLookup lookup;
  return lookup;
}

ParameterList::HelpOpener& HelpShower() {
  static ParameterList::HelpOpener opener;
  return opener;
}

// Without a header no touch mode is on, and the control reacts to no touch.
Control::TouchMode TouchModeOfHeader(const uint8_t* header) {
  return header ? Control::TouchModeOf(header[Control::kTouchModeOffset]) : Control::TouchMode{false, false, false};
}

// Gives null when there is no store or the record names no tag; the users of the result take null
// as "not configured". No subscription is made here, unlike for the filter text tag.
Value* StoreValue(uint32_t id) {
  ValueManager* store = ValueManager::Instance();
  return store && id != kNoTag ? store->GetValue(id) : nullptr;
}

// Counts the list's visible rows and draws them; a row continues the
// search for the next visible entry where the one before it stopped.
class ParameterListItemProvider : public ListBoxItemProvider {
 public:
  explicit ParameterListItemProvider(ParameterList& list) : m_list(list) {}
  void BeginDraw() override { m_list.BeginRows(); }
  void DrawItem(int32_t index, bool selected, const CGUIRect& row) override {
    // An index without a visible entry draws nothing.
    if (ParameterEntry* entry = m_list.RowEntry(index)) m_list.DrawRow(*entry, selected, row);
  }
  void DrawArrow(bool, const CGUIRect&) override {}
  int32_t GetItemCount() const override { return int32_t(m_list.GetData().GetVisibleCount(m_list.GetListId())); }

 private:
  ParameterList& m_list;
};

}  // namespace

// Works on a copy padded to at least kSize, so the fixed offsets below stay inside the buffer even
// for a short or empty record.
ParameterListRecord ParameterListRecord::Parse(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> b(bytes);
  b.resize(std::max(b.size(), kSize), 0);
  ParameterListRecord r;
  r.selectionMarking = b[4];
  for (int i = 0; i < 4; ++i) r.widths[i] = DeSer::U16At(b.data(), 6 + 2 * i);
  r.columnFlags = b[14];
  r.options = b[15];
  r.rowHeight = b[16];
  const char* mask = reinterpret_cast<const char*>(b.data() + 20);
  // The mask fills at most 20 bytes, 20 to 39. It ends at the first zero byte, or after all 20
  // characters when there is none.
  r.idMask.assign(mask, std::find(mask, mask + 20, '\0'));
  r.selectedIdTag = DeSer::U32At(b.data(), 40);
  r.rangeTag = DeSer::U32At(b.data(), 44);
  r.positionTag = DeSer::U32At(b.data(), 48);
  r.filterTextTag = DeSer::U32At(b.data(), 52);
  r.filterStateTag = DeSer::U32At(b.data(), 56);
  r.background = DeSer::U32At(b.data(), 60);
  return r;
}

ParameterList::ParameterList(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frameSettings,
                             const ParameterListRecord& record, const std::vector<uint16_t>& groups,
                             const VisualProperties& normal, const VisualProperties& locked, ParameterListData& data,
                             const FontStyleTable* inputSettings, ListPositions* positions)
    : ScreenControl(nullptr, owner, header, TouchModeOfHeader(header).operable, TouchModeOfHeader(header).longClick,
                    TouchModeOfHeader(header).doubleClick),
      m_data(data),
      m_inputSettings(inputSettings),
      m_idMask(record.idMask),
      m_groups(groups),
      m_normal(normal),
      m_locked(locked),
      m_background(record.background),
      m_selectionMarking(record.selectionMarking),
      m_valueWithUnit((record.columnFlags & 0x10) != 0),
      m_dragEnabled((record.options & 0x01) != 0),
      m_autoRowHeight(record.rowHeight == 0 || record.rowHeight == 255),
      m_anchor(nullptr, 0, 0, 0, 0) {
  SetTypeId(kTypeId);
  // The index doubles as the list ID through GetListId, so it has to be set before the first use
  // of m_data below.
  if (header) SetIndex(int32_t(DeSer::U32At(header, kIndexOffset)));
  if (Layer* frame = CreateFrameLayer(this, frameSettings, header ? header[kFrameKindOffset] : 0, 0).release()) {
    SetFrameLayer(frame);
    AddFrameLayer(frame);
    // Cuts the border to whole pixels: 2.5 becomes 2.
    m_frameWidth = frame->GetBorderWidth() & ~0xFFFF;
  }
  // The lower bound keeps the client area from turning inside out in a control smaller than its
  // frame. With width 3 and frame 2, right would be 1 and becomes 2, which leaves an empty area.
  const eC_Value right = std::max(m_frameWidth, GetWidth() - m_frameWidth);
  const eC_Value bottom = std::max(m_frameWidth, GetHeight() - m_frameWidth);
  m_clientRect = CGUIRect(m_frameWidth, m_frameWidth, right, bottom);
  // Shown columns lie side by side from the left; the last one takes the
  // rest of the row.
  eC_Value x = 0;
  // Hidden columns take no space. With flags 0x0D and widths 20, 60, 100, 80, column 0 spans 0 to
  // 20, column 2 spans 20 to 120, and column 3 starts at 120 and is then stretched to the client
  // width.
  for (int i = 0; i < 4; ++i) {
    Column& c = m_columns[i];
    if (record.columnFlags & (1 << i)) {
      c.xStart = x;
      c.xEnd = x + eC_FromInt(record.widths[i]);
      x = c.xEnd;
      m_lastColumn = i;
    } else {
      c.shown = 0;
    }
  }
  // m_lastColumn stays 4 when no column is shown, which would index past the array.
  if (m_lastColumn < 4) m_columns[m_lastColumn].xEnd = m_clientRect.GetWidth();
  m_normalLineHeight = LineHeight(m_normal);
  m_lockedLineHeight = LineHeight(m_locked);
  // A record height of 0 or 255 asks for automatic height: the taller of the two styles' lines
  // plus 2 pixels, so that a row keeps its height when its entry becomes locked.
  m_rowHeight =
      m_autoRowHeight ? std::max(m_normalLineHeight, m_lockedLineHeight) + eC_FromInt(2) : eC_FromInt(record.rowHeight);
  m_rowHeight = std::max(m_rowHeight, kOnePixel);
  m_selectedIdTag = StoreValue(record.selectedIdTag);
  Live().insert(this);
  // The helper receives the client size and the row height, so both must be final by now.
  m_helper.reset(new ListBoxHelper(*this, *this, *this, positions, m_frameWidth, m_clientRect.GetWidth(),
                                   m_clientRect.GetHeight(), m_rowHeight, new ParameterListItemProvider(*this), false));
  const uint32_t listId = GetListId();
  // Asked before AddList, because afterwards the list would exist in any case; FinishCreation uses
  // the answer to decide on the sort flags.
  m_newList = !m_data.HasList(listId);
  m_data.AddList(listId);
  // Paired with Detach in the destructor.
  m_data.Attach(listId);
  m_helper->SetScrollTags(record.rangeTag == kNoTag ? -1 : int32_t(record.rangeTag),
                          record.positionTag == kNoTag ? -1 : int32_t(record.positionTag));
  m_helper->SetIndicatorHidden((record.options & 0x02) != 0);
  m_filterTextTag = record.filterTextTag == kNoTag ? nullptr : GetAndSubscribeTag(record.filterTextTag);
  m_filterStateTag = StoreValue(record.filterStateTag);
  // The position tag is followed only when the record also names a range tag.
  if (record.rangeTag != kNoTag) m_positionTag = StoreValue(record.positionTag);
  // Comes after the helper is created, because it corrects the helper's selection.
  RefreshVisibility();
  SetDisabled(false);
}

// The order matters: the control leaves the registry first, the rows are unsubscribed while they
// still exist, and the scroll position is saved before the helper goes.
ParameterList::~ParameterList() {
  StopAnimation();
  Live().erase(this);
  UnsubscribeTag(m_filterTextTag);
  // Queued requests carry this object's address. The registry alone would not be enough, since a
  // new list could be created at the same address and receive them.
  if (Utility::GuiRequestList* requests = Requests()) {
    requests->Remove(Utility::GuiRequestList::kParameterListUpdate, reinterpret_cast<intptr_t>(this), 0);
    requests->Remove(Utility::GuiRequestList::kParameterListReload, reinterpret_cast<intptr_t>(this), 0);
  }
  const uint32_t listId = GetListId();
  m_data.UnsubscribeRows(*this, listId);
  m_data.Detach(listId);
  m_data.ClearRows(listId, false);
  if (m_helper) m_helper->SavePosition();
  m_helper.reset();
}

// The sort flags are set before the rows are built, the subscription needs the built rows, and the
// height comes last because it is measured from the rows' descriptions.
void ParameterList::FinishCreation(uint8_t sortFlags) {
  const uint32_t listId = GetListId();
  // The record's order is the list's first one; a list shown again keeps
  // the order its keys chose.
  if (m_newList) m_data.SetSortFlags(listId, sortFlags);
  m_data.BuildRows(*this, listId, false);
  m_data.SubscribeRows(*this, listId);
  AdjustRowHeight();
}

eC_Value ParameterList::LineHeight(const VisualProperties& style) const {
  // Without a text renderer the style's font size, taken as pixels, stands in for the measured
  // height.
  if (Rnd::TextRenderer::Instance())
    return Rnd::TextRenderer::GetFontHeight(static_cast<FontResource_t>(style.GetFont()));
  return eC_FromInt(style.GetFontSize());
}

bool ParameterList::IsEntryLocked(const ParameterEntry& entry) const {
  // fontStyle serves here as an index into the input settings, not as a font. Without a table, or
  // with an index beyond its end, only the entry's own lock counts.
  if (entry.IsLocked()) return true;
  // An entry whose input settings name no keyboard cannot be edited either.
  return m_inputSettings && entry.fontStyle < m_inputSettings->GetIndexCount() &&
         m_inputSettings->GetFontId(entry.fontStyle) == kNoKeyboard;
}

// Avoids searching from the first row for each row drawn. After index 5 was found, a request for 6
// resumes at m_cursorRow, while a request for 3 starts again at row 0. A miss resets the cursor.
// Each draw must also reset it, because rows may have been hidden, shown or sorted since.
ParameterEntry* ParameterList::RowEntry(int32_t index) {
  const uint32_t listId = GetListId();
  int32_t next = 0;
  ParameterEntry* entry = (m_cursorIndex >= 0 && index == m_cursorIndex + 1)
                              ? m_data.FindVisibleEntry(listId, m_cursorRow, m_cursorRow, &next)
                              : m_data.FindVisibleEntry(listId, 0, index, &next);
  m_cursorIndex = entry ? index : -1;
  m_cursorRow = next;
  return entry;
}

// Searches from row 0 and leaves the drawing cursor alone. The result is null when no visible
// entry stands at the selected index, for example in an empty list.
ParameterEntry* ParameterList::GetSelectedEntry() const {
  return m_helper ? m_data.FindVisibleEntry(GetListId(), 0, m_helper->GetSelectedIndex()) : nullptr;
}

// Returns whether an entry is selected. With editor set, the keyboard opens only if the selected
// index equals the previous one, so the first tap on a row selects it and a second one edits it.
// The ID tag is written in either case.
bool ParameterList::UpdateSelectedRow(bool editor) {
  ParameterEntry* entry = GetSelectedEntry();
  if (!entry) return false;
  if (editor && !IsEntryLocked(*entry) && m_helper->GetSelectedIndex() == m_helper->GetPreviousIndex()) {
    // The keyboard opens beside the row; the anchor stands for it.
    const CGUIRect abs = GetAbsRect();
    // The offset moves the rows within the client area: with offset -40 and rows of 30 pixels, row
    // 3 starts at -40 + 90 = 50 pixels below the client top.
    const int32_t rowTop = m_helper->GetOffset() + m_helper->GetSelectedIndex() * m_helper->ItemPixels();
    const eC_Value y = abs.GetY1() + m_clientRect.GetY1() + eC_FromInt(rowTop);
    m_anchor.SetRelXPos(abs.GetX1() + m_clientRect.GetX1());
    m_anchor.SetRelYPos(y);
    m_anchor.SetWidth(m_clientRect.GetWidth());
    m_anchor.SetHeight(eC_FromInt(m_helper->ItemPixels()));
    // Set before the opener runs, so that the keyboard can already ask for the value and the
    // anchor of this row.
    m_edited = entry;
    if (Opener()) Opener()(*this, entry->fontStyle);
  }
  if (m_selectedIdTag) {
    m_selectedIdTag->Set(uint64_t(entry->id));
    WriteToCommunication(*m_selectedIdTag);
  }
  return true;
}

// Only compares the address of m_edited until it is found among the list's rows. An entry dropped
// since the keyboard opened is therefore never dereferenced, and the caller gets null.
DisplayableValue* ParameterList::GetKeyboardValue() {
  // Only an entry still shown in this list may be edited.
  if (!m_edited) return nullptr;
  for (uint32_t row = 0, n = m_data.GetRowCount(GetListId()); row < n; ++row)
    if (m_data.GetEntry(GetListId(), row) == m_edited) return m_edited->formatter.get();
  return nullptr;
}

void ParameterList::WriteFilterState(bool on) {
  if (!m_filterStateTag) return;
  m_filterStateTag->Set(on);
  WriteToCommunication(*m_filterStateTag);
}

void ParameterList::ShowHelp() {
  ParameterEntry* entry = GetSelectedEntry();
  if (!entry || !Lookup() || !HelpShower()) return;
  // An entry without a formatter passes null, so the lookup function has to accept that.
  const uint16_t help = Lookup()(entry->formatter ? entry->formatter->GetValue() : nullptr);
  if (help != 0xFFFF) HelpShower()(help);
}

// Keeps the selection within the visible rows: if entry 7 is selected and only 4 rows remain, the
// last one is selected instead. With no rows left the index becomes 0, for which GetSelectedEntry
// finds nothing.
void ParameterList::RefreshVisibility() {
  m_data.UpdateVisibility(GetListId());
  AdjustRowHeight();
  if (!m_helper) return;
  const int32_t count = int32_t(m_data.GetVisibleCount(GetListId()));
  if (m_helper->GetSelectedIndex() >= count) {
    if (count > 0)
      m_helper->SelectLastItem();
    else
      m_helper->SetSelectedIndex(0);
  }
}

// All rows share one height, so the visible description with the most line feeds decides it. A
// fixed height from the record is left alone.
void ParameterList::AdjustRowHeight() {
  if (!m_autoRowHeight || !m_helper) return;
  std::size_t lines = 0;
  const uint32_t listId = GetListId();
  for (uint32_t row = 0, n = m_data.GetRowCount(listId); row < n; ++row) {
    ParameterEntry* e = m_data.GetEntry(listId, row);
    if (!e || !e->IsVisible()) continue;
    const std::string text = m_data.GetDescription(*e);
    lines = std::max<std::size_t>(lines, std::count(text.begin(), text.end(), '\n'));
  }
  // m_rowHeight remains the height of a one-line row, so repeated calls do not add up. With 22
  // pixels and two line feeds the rows become 20 * 3 + 2 = 62 pixels high.
  m_helper->SetItemHeight((m_rowHeight - eC_FromInt(2)) * eC_Value(lines + 1) + eC_FromInt(2));
}

void ParameterList::SetRequestList(Utility::GuiRequestList* requests) { Requests() = requests; }
void ParameterList::SetEditorOpener(EditorOpener opener) { Opener() = std::move(opener); }
void ParameterList::SetHelp(HelpLookup lookup, HelpOpener opener) {
  Lookup() = std::move(lookup);
  HelpShower() = std::move(opener);
}

bool ParameterList::IsLive(const ParameterList* control) { return Live().count(control) != 0; }

// The address is only compared until the registry confirms it; a request for a destroyed control
// returns false.
bool ParameterList::HandleRequest(int kind, intptr_t control) {
  auto* list = reinterpret_cast<ParameterList*>(control);
  if (!Live().count(list)) return false;
  list->RunRequest(kind);
  return true;
}

// Each kind has its own pending flag, so a burst of tag changes queues one request until
// RunRequest clears the flag. Without a request list the work runs inside this call and the flag
// is never set.
void ParameterList::Post(int kind) {
  const bool redraw = kind == Utility::GuiRequestList::kParameterListUpdate;
  bool& pending = redraw ? m_redrawRequestPending : m_visibilityRequestPending;
  if (pending) return;
  Utility::GuiRequestList* requests = Requests();
  if (!requests) {
    RunRequest(kind);
    return;
  }
  pending = true;
  (redraw ? m_redrawRequestIndex : m_visibilityRequestIndex) =
      requests->Add(kind, 0, reinterpret_cast<intptr_t>(this), 0);
}

// A reload does everything a redraw does and refreshes the visibility first, so it also settles a
// pending redraw.
void ParameterList::RunRequest(int kind) {
  const bool reload = kind == Utility::GuiRequestList::kParameterListReload;
  // Without a request list the pending flag is never set, so the test on Requests() lets an
  // immediate redraw through.
  if (!reload && !m_redrawRequestPending && Requests()) return;  // already done by a reload
  if (reload && m_visibilityDirty) RefreshVisibility();
  UpdateSelectedRow(false);
  InvalidateArea();
  m_redrawRequestPending = false;
  m_redrawRequestIndex = -1;
  if (!reload) return;
  // The reload has already invalidated the area, so a redraw still in the queue has nothing left
  // to do.
  if (Utility::GuiRequestList* requests = Requests())
    requests->Remove(Utility::GuiRequestList::kParameterListUpdate, reinterpret_cast<intptr_t>(this), 0);
  m_visibilityRequestPending = false;
  m_visibilityRequestIndex = -1;
  m_visibilityDirty = false;
  // The number of visible rows may have changed, and with it the scroll range.
  if (m_helper) m_helper->UpdateScrollTags();
}

void ParameterList::OnTagChanged(DataModel::DataAbs* data) {
  const uint32_t listId = GetListId();
  if (Concerns(m_filterTextTag, data)) m_data.UpdateFilter(this, 2);
  bool redraw = false;
  if (m_helper) {
    // Only rows on screen can need a redraw for a changed value or edit condition; the first match
    // is enough, as the whole area is redrawn.
    for (int32_t i = m_helper->GetTopIndex(), last = m_helper->GetLastVisibleIndex(); i <= last && !redraw; ++i) {
      ParameterEntry* e = m_data.FindVisibleEntry(listId, 0, i);
      if (!e) break;
      redraw = e->UsesValueTag(data) || e->HasEditConditionOnTag(data);
    }
  }
  // Asked for the whole list, because a hidden row may have to appear. Once the flag is set, the
  // search is skipped until a reload clears it.
  if (!m_visibilityDirty) m_visibilityDirty = m_data.AnyVisibilityConditionOnTag(listId, data);
  if (m_visibilityDirty) Post(Utility::GuiRequestList::kParameterListReload);
  if (redraw) Post(Utility::GuiRequestList::kParameterListUpdate);
  // The PLC scrolls the list through its scroll-position tag.
  if (m_helper && Concerns(m_positionTag, data)) m_helper->OnScrollTagChanged(m_positionTag);
  ScreenControl::OnTagChanged(data);
}

void ParameterList::OnScreenActivated() {
  if (!m_helper) return;
  m_helper->SetSelectedIndex(-1);
  UpdateSelectedRow(false);
  m_helper->UpdateScrollTags();
  m_data.UpdateFilter(this, 2);
}

void ParameterList::OnScreenLeft() {
  // Saved here as well as in the destructor, so the position is kept even if the control outlives
  // the visit to the screen.
  if (m_helper) m_helper->SavePosition();
}

void ParameterList::DrawCellText(const std::string& text, const VisualProperties& style, uint32_t colour,
                                 const CGUIRect& cell, eC_Value textTop) {
  // The padding can use up a narrow column: at 2 pixels wide, its cell is empty and gets no text.
  if (text.empty() || cell.GetX2() <= cell.GetX1() || !Rnd::TextRenderer::Instance()) return;
  Rnd::Rect previous;
  // Text wider than its column is cut at the cell's edge. The previous clip must be put back, or
  // the following cells would be clipped to this one.
  DrawRenderer::IntersectCliprect(cell, previous);
  Rnd::TextRenderer::DrawText(cell.GetX1(), textTop, eC_String(text), static_cast<FontResource_t>(style.GetFont()),
                              colour);
  DrawRenderer::SetCliprect(previous);
}

void ParameterList::DrawRow(ParameterEntry& entry, bool selected, const CGUIRect& row) {
  const bool locked = IsEntryLocked(entry);
  const VisualProperties& style = locked ? m_locked : m_normal;
  const eC_Value lineHeight = locked ? m_lockedLineHeight : m_normalLineHeight;
  // Centres one line and rounds to the nearest whole pixel: a 25-pixel row with a 20-pixel line
  // gives 2.5, so the text starts 3 pixels down.
  const eC_Value textTop = row.GetY1() + eC_FromInt(((row.GetHeight() - lineHeight) / 2 + 0x8000) >> 16);
  uint32_t text = ApplyAlpha(style.GetTextColor());
  uint32_t background = style.GetBackgroundColor();
  if (IsDisabled() && IsConditionStyleColour()) background = GetConditionValue();
  background = ApplyAlpha(background);
  // Marking 1 swaps text and background colours. If the background was transparent, the swapped
  // text would vanish, so it takes the opaque inverse of the old text colour: black text becomes
  // white on a black bar.
  if (selected && m_selectionMarking == 1) {
    const uint32_t oldText = text;
    text = background;
    background = oldText;
    if (Transparent(text)) text = 0xFF000000u | ~oldText;
  }
  if (!Transparent(background)) DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY2(), background);
  auto cell = [&](int column) {
    const Column& c = m_columns[column];
    return CGUIRect(row.GetX1() + c.xStart + kCellPadding, row.GetY1(), row.GetX1() + c.xEnd - kCellPadding,
                    row.GetY2());
  };
  // The image fills the whole column without the cell padding. A column of zero width is left out.
  if (m_columns[0].shown && m_columns[0].xEnd > m_columns[0].xStart) {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    const ImageResource_t image = runner ? runner->GetImage(entry.imageIndex, false) : ImageResource_t();
    if (image) {
      const Column& c = m_columns[0];
      const uint8_t alpha = IsConditionStyleTranslucent() ? 128 : 255;
      DrawRenderer::BlitImageInRect(
          image, CGUIRect(row.GetX1() + c.xStart, row.GetY1(), row.GetX1() + c.xEnd, row.GetY2()), false, alpha);
    }
  }
  if (m_columns[1].shown) DrawCellText(FormatParameterId(entry.id, m_idMask), style, text, cell(1), textTop);
  if (m_columns[2].shown) {
    const std::string description = m_data.GetDescription(entry);
    const eC_Value fontHeight = LineHeight(style);
    const long feeds = std::count(description.begin(), description.end(), '\n');
    // Moves the first line up by half a line per line feed, so the block stays centred. With two
    // feeds and a 20-pixel font the lines start at -20, 0 and +20 pixels from textTop.
    eC_Value y = textTop - eC_Value(feeds) * (fontHeight / 2);
    std::size_t start = 0;
    // Runs once more after the last line feed to draw the remaining text. An empty line draws
    // nothing but still moves y down.
    for (;;) {
      const std::size_t end = description.find('\n', start);
      DrawCellText(description.substr(start, end == std::string::npos ? std::string::npos : end - start), style, text,
                   cell(2), y);
      if (end == std::string::npos) break;
      start = end + 1;
      y += fontHeight;
    }
  }
  if (m_columns[3].shown) {
    DisplayableValue* formatter = m_valueWithUnit ? entry.formatterWithUnit.get() : entry.formatter.get();
    std::string value;
    // An entry without the chosen formatter leaves the text empty, and its cell stays blank.
    if (formatter) formatter->GetDisplayText(value);
    DrawCellText(value, style, text, cell(3), textTop);
  }
  // Marking 0 frames the row with a line at its top and one ending a pixel above its bottom edge.
  // Values other than 0 and 1 leave the selection unmarked.
  if (selected && m_selectionMarking == 0) {
    DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY1() + kOnePixel, text);
    DrawRenderer::FillRect(row.GetX1(), row.GetY2() - 2 * kOnePixel, row.GetX2(), row.GetY2() - kOnePixel, text);
  }
}

// Paints from back to front: background, rows, layers, then separators, which therefore lie over
// the rows.
eC_Bool ParameterList::DoDraw() {
  if (IsInvisible()) return false;
  const CGUIRect abs = GetAbsRect();
  const CGUIRect client(abs.GetX1() + m_clientRect.GetX1(), abs.GetY1() + m_clientRect.GetY1(),
                        abs.GetX1() + m_clientRect.GetX2(), abs.GetY1() + m_clientRect.GetY2());
  const uint32_t fill = ApplyAlpha(m_background);
  if (!Transparent(fill)) DrawRenderer::FillRect(client.GetX1(), client.GetY1(), client.GetX2(), client.GetY2(), fill);
  if (m_helper) {
    Rnd::Rect previous;
    DrawRenderer::IntersectCliprect(client, previous);
    m_cursorIndex = -1;
    m_helper->Draw();
    // Restored before the layers are drawn, since the frame lies outside the client area and would
    // be clipped away.
    DrawRenderer::SetCliprect(previous);
  }
  DrawLayers();
  // The column separators.
  const uint32_t line = ApplyAlpha(m_normal.GetTextColor());
  for (int i = 0; i < 4; ++i) {
    const Column& c = m_columns[i];
    // The last shown column ends at the client edge and needs no separator.
    if (!c.shown || i == m_lastColumn || c.xEnd <= c.xStart) continue;
    const eC_Value x = client.GetX1() + c.xEnd;
    DrawRenderer::FillRect(x, client.GetY1(), x + kOnePixel, client.GetY2(), line);
  }
  return true;
}

eC_Bool ParameterList::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  if (!m_helper || IsDisabled()) return false;
  m_helper->DoButtonDown(x, y);
  return true;
}

eC_Bool ParameterList::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value& y) {
  // Only the vertical movement is passed on, so a drag never scrolls sideways.
  return m_dragEnabled && m_helper && !IsDisabled() && m_helper->DoDrag(dy, y);
}

// A list in hold or double-tap mode takes a row only from a press that
// gave that confirmation; the kit's hold and double-click events give them.
eC_Bool ParameterList::DoLongClick(const eC_Value&, const eC_Value&) {
  if (!IsLongClickMode()) return false;
  // Stays armed until the release, where DoClick or DoButtonUp clears it.
  SetLongClickArmed(true);
  return true;
}

// The double tap's second press is still a press of the list.
eC_Bool ParameterList::DoDoubleClick(const eC_Value& x, const eC_Value& y) {
  if (!IsDoubleClickMode()) return false;
  SetDoubleClickArmed(true);
  return DoButtonDown(x, y);
}

bool ParameterList::IsPressConfirmed() const {
  // A mode that is off asks for nothing, so a plain list is always confirmed; if both modes were
  // on, both confirmations would be needed.
  return !(IsLongClickMode() && !IsLongClickArmed()) && !(IsDoubleClickMode() && !IsDoubleClickArmed());
}

void ParameterList::ClearPressConfirmations() {
  SetLongClickArmed(false);
  SetDoubleClickArmed(false);
}

// The kit sends a click or a button-up for a release, never both. The
// release ends the press, and with it the confirmations it gave, whatever
// the click becomes: a later press must give its own.
eC_Bool ParameterList::DoClick(const eC_Value& x, const eC_Value& y) {
  if (!m_helper || IsDisabled()) {
    ClearPressConfirmations();
    return false;
  }
  const bool hit = m_helper->DoClick(x, y);
  // No separate button-up follows a click, so the helper is told of the release here.
  m_helper->DoButtonUp(x, y);
  // Read before the flags are cleared, or a list in hold or double-tap mode would never count as
  // confirmed.
  const bool confirmed = IsPressConfirmed();
  ClearPressConfirmations();
  // A click that hits no row still counts as handled.
  if (!hit) return true;
  if (!confirmed) return false;
  return UpdateSelectedRow(true);
}

eC_Bool ParameterList::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  // Cleared even when the list is disabled, so that no confirmation carries over to a later press.
  ClearPressConfirmations();
  return m_helper && !IsDisabled() && m_helper->DoButtonUp(x, y);
}

void ParameterList::DoAnimate(const eC_Value&) {
  if (m_helper) m_helper->Animate();
}

}  // namespace Controls
}  // namespace KPN
