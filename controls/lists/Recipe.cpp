/*
 * Shows the entries of one recipe as a scrolling list and carries out the operations on them. The
 * constructor leases the recipe data, finds the tags and measures the columns, then creates the
 * helper that keeps the selection, the marked row and the scroll position and draws through
 * DrawRow. A selection made here goes from the helper to the tag and the recipe data in
 * CommitSelection; a tag change comes back through OnTagChanged. Changes to entries mark the other
 * controls in the registry for refresh. Name entry has two steps: Wait stores the operation and
 * opens the keyboard, and the keyboard's end runs or drops it.
 */
#include "controls/lists/Recipe.h"

#include <algorithm>

#include "controls/buttons/ValueActions.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/Layer.h"
#include "controls/lists/ListBoxHelper.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "project/values/Value.h"
#include "project/values/ValueText.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"
#include "render/DrawRenderer.h"
#include "render/TextRenderer.h"
#include "sysmsg/SystemMessage.h"
#include "project/values/ValueStoreAbs.h"
#include "utility/Log.h"

namespace KPN {
namespace Controls {

namespace {

const char* const kTagCreationFailed = "Recipe System string tag creation failed";
const eC_Value kOnePixel = eC_FromInt(1);

// User-log events of the control's own operations.
enum UserEvent { kSaveEvent = 15, kClearEvent = 17, kPasteEvent = 20, kCopyToNextEvent = 21, kRestoreEvent = 25 };

// The top byte is the alpha: 0x00FFFFFF is transparent, 0x01000000 is not.
bool Transparent(uint32_t colour) { return (colour >> 24) == 0; }

// 0 while no renderer is installed.
int32_t TextPixels(const std::string& text, FontResource_t font) {
  if (!Rnd::TextRenderer::Instance()) return 0;
  Rnd::Fixed width = 0, height = 0;
  Rnd::TextRenderer::GetTextSize(text, width, height, font);
  // The width is 16.16 fixed point and the fraction is dropped: 0x000A8000 (10.5) gives 10.
  return int32_t(width >> 16);
}

// Links the helper to the control's row drawing. The item count is the one passed at construction,
// while the control's Count() asks the recipe data each time.
class RecipeRows : public ListBoxItemProvider {
 public:
  explicit RecipeRows(Recipe& control, int32_t count) : m_control(control), m_count(count) {}
  void DrawItem(int32_t index, bool selected, const CGUIRect& row) override { m_control.DrawRow(index, selected, row); }
  void DrawArrow(bool, const CGUIRect&) override {}
  int32_t GetItemCount() const override { return m_count; }

 private:
  Recipe& m_control;
  int32_t m_count;
};

}  // namespace

// Reads from a copy padded to kSize, so a short record is not read past its end. A tag field that
// is cut off becomes 0, which is a tag id here; only -1 means no tag.
RecipeRecord RecipeRecord::Parse(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> b(bytes);
  b.resize(std::max(b.size(), kSize), 0);
  RecipeRecord r;
  r.recipeNumber = DeSer::U16At(b.data(), 0);
  r.noIndicator = (b[2] & 0x02) != 0;
  r.columns = b[3];
  r.selectedTag = int32_t(DeSer::U32At(b.data(), 4));
  r.rangeTag = int32_t(DeSer::U32At(b.data(), 8));
  r.positionTag = int32_t(DeSer::U32At(b.data(), 12));
  r.compositeOption = b[16];
  r.painterOption = b[17];
  return r;
}

Recipe::Recipe(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frameSettings,
               const RecipeRecord& record, const VisualProperties& style, RecipeManager& manager,
               ListPositions* positions, KeyboardOpener openKeyboard)
    : ScreenControl(nullptr, owner, header, true, false, false),
      m_record(record),
      m_style(style),
      m_manager(manager),
      m_openKeyboard(std::move(openKeyboard)),
      m_positions(positions) {
  if (Layer* frame = CreateFrameLayer(this, frameSettings, header ? header[kFrameKindOffset] : 0, 0).release()) {
    SetFrameLayer(frame);
    AddFrameLayer(frame);
    // Clears the fraction so that the list starts on a whole pixel: 0x00028000 becomes 0x00020000.
    m_frameWidth = frame->GetBorderWidth() & ~0xFFFF;
  }
  m_list = CGUIRect(m_frameWidth, m_frameWidth, GetWidth() - m_frameWidth, GetHeight() - m_frameWidth);
  // A number that names no recipe takes no lease: the list stays empty.
  if (m_record.recipeNumber < m_manager.GetRecipeCount()) {
    m_data = m_manager.AcquireRecipeData(m_record.recipeNumber);
    // Data without a definition is given back at once. From here on a non-null m_data means that a
    // lease is held, which Valid() tests and the destructor releases.
    if (m_data && !m_data->GetDefinition()) {
      m_manager.ReleaseRecipeData(m_record.recipeNumber);
      m_data = nullptr;
    }
  }
  // The keyboards edit this local value and not the recipe, so typing alone changes no entry.
  m_name.reset(new DisplayableValue(
      boost::movelib::unique_ptr<Value>(MakeLocalStringValue(255, DataModel::StrEncoding::Utf8).release()), 6, nullptr,
      ValueFormatter::NoConversion, 0));
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  if (m_record.selectedTag != -1) {
    m_selectedTag = store ? store->GetValue(uint32_t(m_record.selectedTag)) : nullptr;
    if (!m_selectedTag) SystemMessage::Error(kTagCreationFailed, SystemMessage::ActionContinue);
  }
  SubscribeTag(m_selectedTag);
  // The position tag is followed only if both scroll tags are configured; with either id at -1 no
  // subscription is made.
  if (store && m_record.positionTag != -1 && m_record.rangeTag != -1) {
    m_positionTag = store->GetValue(uint32_t(m_record.positionTag));
    SubscribeTag(m_positionTag);
  }

  const FontResource_t font = static_cast<FontResource_t>(m_style.GetFont());
  const int64_t size = int64_t(m_style.GetFontSize()) << 16;
  // A row is five quarters of the font size, cut to whole pixels: size 16 gives 20, size 10 gives
  // 12. The minimum of 1 keeps a row from having no height.
  m_rowPixels = std::max(1, int32_t((size * 5 / 4) >> 16));
  int32_t count = 0;
  if (Valid()) {
    count = Count();
    m_name->SetText(m_data->GetCurrentEntryName());
    if (m_record.columns & RecipeRecord::kMarkerColumn) m_markerWidth = TextPixels("*", font) + m_spacing;
    if (m_record.columns & RecipeRecord::kNumberColumn) {
      int digits = 1;
      // Counts the digits of the entry count: 250 goes to 25 and then 2, which makes 3, so the
      // column is as wide as "222" plus the spacing.
      for (int32_t n = count; n >= 10; n /= 10) ++digits;
      m_numberWidth = TextPixels(std::string(std::size_t(digits), '2'), font) + m_spacing;
    }
  } else {
    SystemMessage::RecipeNotFound(m_record.recipeNumber, SystemMessage::ActionContinue);
  }
  // A frame wider than the control would make the list size negative, so both sides stop at 0.
  const eC_Value width = std::max<eC_Value>(0, m_list.GetWidth());
  const eC_Value height = std::max<eC_Value>(0, m_list.GetHeight());
  m_helper.reset(new ListBoxHelper(*this, *this, *this, m_positions, m_frameWidth, width, height,
                                   eC_FromInt(m_rowPixels), new RecipeRows(*this, count), false));
  m_helper->SetScrollTags(m_record.rangeTag, m_record.positionTag);
  m_helper->SetIndicatorHidden(m_record.noIndicator);
  // Sets the helper's index alone. The selected-entry tag is not written until a CommitSelection,
  // such as the one in OnScreenActivated.
  m_helper->SetSelectedIndex(CurrentEntry());
  // Registered once the helper exists, because calls such as Refresh and MarkEntry use m_helper
  // without a check.
  m_manager.GetControlRegistry().Register(*this);
  SetDisabled(false);
}

Recipe::~Recipe() {
  StopAnimation();
  // No longer findable, nor the current one.
  m_manager.GetControlRegistry().Unregister(*this);
  UnsubscribeTag(m_selectedTag);
  UnsubscribeTag(m_positionTag);
  // The helper goes while the lease is still held, since its row provider draws from this control
  // and its recipe data.
  m_helper.reset();
  if (m_data) m_manager.ReleaseRecipeData(m_record.recipeNumber);
}

int32_t Recipe::Count() const { return m_data ? m_data->GetEntryCount() : 0; }

// A current entry past the end counts as none: with 5 entries, 5 gives -1. A negative number from
// the definition is passed on, so test the result for >= 0.
int32_t Recipe::CurrentEntry() const {
  if (!m_data || !m_data->GetDefinition()) return -1;
  const int32_t current = m_data->GetDefinition()->GetCurrentEntry();
  return current < Count() ? current : -1;
}

// A hidden parent hides the control as well, so the whole chain is walked, starting with the
// control itself.
bool Recipe::IsShown() const {
  for (const CGUIObject* object = this; object; object = object->GetParent())
    if (object->IsInvisible()) return false;
  return true;
}

// Checks the helper's index against the present entry count, so callers get a valid entry or -1.
int32_t Recipe::GetSelectedEntry() const {
  if (!Valid()) return -1;
  const int32_t selected = m_helper->GetSelectedIndex();
  return selected >= 0 && selected < Count() ? selected : -1;
}

int32_t Recipe::GetMarkedEntry() const { return m_helper->GetMarkedIndex(); }

std::string Recipe::GetEntry(int32_t index) const { return m_data ? m_data->GetEntryName(index) : std::string(); }

std::string Recipe::GetEnteredName() const { return m_name->GetText(true); }

bool Recipe::ShowsChangedValues() const {
  const int32_t current = CurrentEntry();
  // The order matters: the entry is read first, and the comparison then uses the file that was
  // read. Without a current entry, or if the read fails, nothing counts as changed.
  return current >= 0 && m_data->ReadEntry(current) && m_data->GetFile().AnyDiffersFromTags();
}

std::string Recipe::CellText(int32_t index, int column) const {
  ::Recipe::RecipeEntry entry;
  if (!m_data || !m_data->GetEntry(index, entry)) return std::string();
  // Column 0 is the marker, 1 the number and any other the name. Numbers start at 0, as they are
  // the row index itself.
  if (column == 0) return entry.protection ? "*" : " ";
  if (column == 1) return std::to_string(index);
  return entry.name;
}

void Recipe::SetCurrent() {
  ::Recipe::RecipeControlRegistry& registry = m_manager.GetControlRegistry();
  registry.SetCurrentControl(this);
  registry.SetCurrentRecipe(m_record.recipeNumber);
}

void Recipe::Changed() { InvalidateArea(); }

// With several base classes the object has more than one address. Going through RecipeControlAbs
// first gives the same pointer at each use; a direct cast of this could give another one, and the
// registry would not match it.
const void* Recipe::RegistryKey() const {
  return static_cast<const void*>(static_cast<const ::Recipe::RecipeControlAbs*>(this));
}

void Recipe::MarkOthers() {
  m_manager.GetControlRegistry().MarkOthers(RegistryKey(), m_record.recipeNumber);
  KPN_LOG(kq::Logger::Log::Debug, "Recipe")
      << "Recipe control of recipe " << m_record.recipeNumber << " marked for refresh\n";
}

// Unlike RefreshAfterChange, this keeps the copy mark, so an entry marked for pasting stays marked
// after a save.
void Recipe::OnDataChanged() {
  Changed();
  MarkOthers();
}

// The copy mark lives in two places, the recipe data and the helper, and both are cleared. If the
// data kept it, PasteEntry would still find a source and OnScreenActivated would mark the row
// again.
void Recipe::RefreshAfterChange() {
  if (m_data) m_data->MarkCopied(-1, false);
  m_helper->SetMarkedIndex(-1);
  Changed();
  MarkOthers();
}

void Recipe::Refresh() { RefreshAfterChange(); }

void Recipe::MarkEntry(int32_t index) {
  if (!m_data) return;
  m_data->MarkCopied(index, true);
  m_helper->SetMarkedIndex(index);
  Changed();
}

void Recipe::PublishToTag() {
  if (!m_selectedTag) return;
  m_selectedTag->Set(int64_t(m_helper->GetSelectedIndex()));
  WriteToCommunication(*m_selectedTag);
}

// The helper must already hold the new selection, because both targets are fed from it. The tag's
// own change notice then finds the same index in OnTagChanged and is ignored. Without a tag the
// recipe data is still told.
void Recipe::CommitSelection() {
  if (!Valid()) return;
  PublishToTag();
  m_data->SelectEntry(m_helper->GetSelectedIndex());
}

// An index out of range is ignored without a message. Otherwise the selection also reaches the tag
// and the recipe data.
void Recipe::SelectEntry(int32_t index) {
  if (!Valid() || index < 0 || index >= Count()) return;
  m_helper->SelectItem(index);
  Changed();
  CommitSelection();
}

bool Recipe::ReadRecipe(int32_t index, bool select) {
  bool read = false;
  if (Valid() && m_data->ReadRecipeData(index, true)) {
    // Kept for GetReadEntryText even when the read does not move the selection.
    m_readEntry = index;
    read = true;
    if (select) {
      m_helper->SelectItem(index);
      CommitSelection();
    }
    Changed();
  }
  // Runs after a failed read too. Only the helper's mark is cleared here; the copied entry in the
  // recipe data is left alone.
  m_helper->SetMarkedIndex(-1);
  return read;
}

bool Recipe::SelectLoadedEntry() {
  if (!Valid()) return false;
  const int32_t current = CurrentEntry();
  // The operator's choice, never a remembered position: the screen's
  // restore may still be on long after the screen came back.
  if (current >= 0)
    m_helper->SelectItem(current);
  else
    m_helper->SelectFirstItem();
  m_data->MarkCopied(-1, false);
  m_helper->SetMarkedIndex(-1);
  CommitSelection();
  Changed();
  // False also when the first item was selected for want of a current entry, so a caller can tell
  // the fallback from a loaded entry.
  return current >= 0;
}

namespace {

// The six ids of the recipe scrolling function: a move of the selected
// entry (the function table's ids).
enum RecipeScrollId : uint16_t {
  kScrollPrevious = 0x808,
  kScrollNext = 0x809,
  kScrollPageUp = 0x80A,
  kScrollPageDown = 0x80B,
  kScrollFirst = 0x80C,
  kScrollLast = 0x80D,
};

}  // namespace

bool Recipe::Scroll(uint16_t functionId) {
  if (!Valid()) return false;
  switch (functionId) {
    case kScrollPrevious: m_helper->SelectPreviousItem(); break;
    case kScrollNext: m_helper->SelectNextItem(); break;
    case kScrollPageUp: m_helper->SelectPageUp(); break;
    case kScrollPageDown: m_helper->SelectPageDown(); break;
    case kScrollFirst: m_helper->SelectFirstItem(); break;
    case kScrollLast: m_helper->SelectLastItem(); break;
    // An unknown id leaves before the commit, so nothing is published again.
    default: return false;
  }
  Changed();
  CommitSelection();
  return true;
}

// Keeps the answer for GetNewEntryValue. Without recipe data it stores -1, so an earlier answer
// does not linger.
int32_t Recipe::NewEntry() {
  m_newEntry = Valid() ? m_data->FindFirstEmptyEntry(::Recipe::ActionSaveToNext) : -1;
  return m_newEntry;
}

void Recipe::LogUser(int event, int32_t index) const { m_manager.WriteUserLog(event, GetEntry(index)); }

// The event names the entry as it was before: a cleared entry has no name.
bool Recipe::RewriteEntry(int32_t index, bool clear) {
  const std::string name = GetEntry(index);
  // The manager takes 16-bit entry numbers, so the index must lie between 0 and 65535; -1 would
  // arrive as 65535.
  const uint16_t entry = uint16_t(index);
  if (!Valid() || !(clear ? m_manager.ClearRecipeEntry(m_record.recipeNumber, entry, true)
                          : m_manager.RestoreRecipeEntry(m_record.recipeNumber, entry, true)))
    return false;
  RefreshAfterChange();
  m_manager.WriteUserLog(clear ? kClearEvent : kRestoreEvent, name);
  return true;
}

bool Recipe::ClearEntry(int32_t index) { return RewriteEntry(index, true); }

bool Recipe::RestoreEntry(int32_t index) { return RewriteEntry(index, false); }

// The log and the refresh follow only a successful save.
bool Recipe::SaveEntry(int32_t index) {
  if (!Valid() || !m_manager.SaveRecipe(m_record.recipeNumber, uint16_t(index), true)) return false;
  LogUser(kSaveEvent, index);
  OnDataChanged();
  return true;
}

bool Recipe::CopyToNext(int32_t source, int32_t target) {
  if (!Valid() || !m_data->CopyEntry(source, target)) return false;
  // The name is looked up after the copy, so the log shows the one the target has by then.
  LogUser(kCopyToNextEvent, target);
  Changed();
  MarkOthers();
  return true;
}

bool Recipe::PasteEntry(int32_t target) {
  if (!Valid()) return false;
  // The marked row comes first and the copied entry of the recipe data second: with row 3 marked
  // the source is 3; with no mark and entry 5 copied it is 5.
  int32_t source = m_helper->GetMarkedIndex();
  if (source < 0) source = m_data->GetCopiedEntry();
  const bool pasted = CopyToNext(source, target);
  // Logged whether or not the copy worked. A successful paste therefore logs two events, the copy
  // from CopyToNext and then this one.
  LogUser(kPasteEvent, target);
  return pasted;
}

bool Recipe::RenameEntry(int32_t index, const std::string& name) {
  if (!Valid() || !m_manager.ChangeEntryName(m_record.recipeNumber, uint16_t(index), name, true)) return false;
  RefreshAfterChange();
  return true;
}

bool Recipe::ChangeProtection(int32_t index) {
  if (!Valid() || !m_manager.ChangeRecipeProtection(m_record.recipeNumber, uint16_t(index), true)) return false;
  RefreshAfterChange();
  return true;
}

bool Recipe::SearchRecipeEntry(const std::string& name, bool matchFromBegin) {
  KPN_LOG(kq::Logger::Log::Debug, "Recipe")
      << "KPN::Controls::Recipe::SearchRecipeEntry"
      << " - szName: " << name << ", matchFromBegin: " << (matchFromBegin ? 1 : 0) << "\n";
  if (!Valid() || !m_data->Search(name, matchFromBegin)) return false;
  // A hit is a full selection: it goes to the tag and the recipe data as well as to the list.
  SelectEntry(m_data->GetSearchPosition());
  return true;
}

// Continues the search whose state the recipe data keeps from SearchRecipeEntry. Without a further
// hit the selection stays.
bool Recipe::SearchNext() {
  if (!Valid() || !m_data->SearchNext(false)) return false;
  SelectEntry(m_data->GetSearchPosition());
  return true;
}

void Recipe::SyncName() {
  const std::string name = GetEntry(GetSelectedEntry());
  if (m_name->GetText(true) != name) m_name->SetText(name);
}

// The keyboard starts with the name of the selected entry, even if entry names a different one.
bool Recipe::StartNameEntry(uint8_t code, uint16_t keyboardId, uint16_t functionId, int32_t entry,
                            const SF::Param& first, const SF::Param& second, std::function<void()> entered) {
  if (!Valid()) return false;
  SyncName();
  return Wait(code, keyboardId, functionId, entry, first, second, std::move(entered));
}

bool Recipe::Wait(uint8_t code, uint16_t keyboardId, uint16_t functionId, int32_t entry, const SF::Param& first,
                  const SF::Param& second, std::function<void()> entered) {
  // All of this is stored before the keyboard opens, so an opener that ends the editing at once
  // already finds its operation. A second call replaces the one that was waiting.
  m_pendingOperation = code;
  m_pendingFunction = functionId;
  m_pendingEntry = entry;
  m_pendingFirst = first;
  m_pendingSecond = second;
  m_entered = std::move(entered);
  if (m_openKeyboard) m_openKeyboard(keyboardId, *this);
  return true;
}

bool Recipe::StartSearch(uint16_t keyboardId, uint16_t functionId, uint8_t code, std::function<void()> entered) {
  if (!Valid()) return false;
  SyncName();
  // A search starts with an empty text and has no target entry, hence the -1 below.
  m_name->SetText(std::string());
  return Wait(code, keyboardId, functionId, -1, SF::Param(), SF::Param(), std::move(entered));
}

// The keyboard ends in one of two ways: this one runs the waiting function, CancelEditing drops
// it.
void Recipe::EndEditing() { OnNameEntered(); }

void Recipe::CancelEditing() { DropPendingOperation(); }

void Recipe::OnNameEntered() {
  // 255 stands for no waiting operation, so a late end of editing does nothing.
  if (m_pendingOperation == 255) return;
  // The waiting function asks for its confirmation and carries the
  // operation out (now or once the operator answered).
  if (m_entered) {
    // Runs a copy, because the function may call EndNameEntry, which empties m_entered while the
    // call is still going on.
    const std::function<void()> entered = m_entered;
    entered();
  }
}

// OnNameEntered does not do this itself. Until it is called, GetPendingCode and GetPendingTarget
// still describe the operation.
void Recipe::EndNameEntry() {
  m_pendingOperation = 255;
  m_pendingEntry = -1;
  m_entered = nullptr;
  Changed();
}

void Recipe::DropPendingOperation() { EndNameEntry(); }

int32_t Recipe::GetInfoEntry(int which) const { return which == 0 ? GetSelectedEntry() : GetMarkedEntry(); }

std::string Recipe::GetReadEntryText() const { return std::to_string(m_readEntry); }

void Recipe::DrawRow(int32_t index, bool selected, const CGUIRect& row) {
  uint32_t background = m_style.GetBackgroundColor();
  uint32_t colour = m_style.GetTextColor();
  // The selected row in inverse video; the marked row (a copy) framed.
  if (selected) {
    background = m_style.GetTextColor();
    // A transparent background cannot serve as text colour, so the text colour is inverted and
    // made opaque: white 0xFFFFFFFF gives black 0xFF000000.
    colour = Transparent(m_style.GetBackgroundColor()) ? (0xFF000000u | ~m_style.GetTextColor())
                                                       : m_style.GetBackgroundColor();
  }
  if (!Transparent(background))
    DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY2(), ApplyAlpha(background));
  if (index == m_helper->GetMarkedIndex()) {
    const uint32_t line = ApplyAlpha(m_style.GetTextColor());
    // The frame is two lines, each one pixel high, along the top and bottom edges of the row.
    DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY1() + kOnePixel, line);
    DrawRenderer::FillRect(row.GetX1(), row.GetY2() - kOnePixel, row.GetX2(), row.GetY2(), line);
  }
  const FontResource_t font = static_cast<FontResource_t>(m_style.GetFont());
  const uint32_t ink = ApplyAlpha(colour);
  Rnd::Fixed width = 0, height = 0;
  // The height of a digit is used for each row, so the texts line up whatever letters they hold. A
  // 20 pixel row with 14 pixel text starts 3 pixels down.
  Rnd::TextRenderer::GetTextSize(std::string("2"), width, height, font);
  const eC_Value y = row.GetY1() + (row.GetHeight() - height) / 2;
  eC_Value x = row.GetX1() + eC_FromInt(m_padding);
  // The widths already include the spacing; the name is last and needs none. With widths 12 and 30
  // and the padding of 2, the name starts at 44; with the marker column hidden it starts at 32.
  const struct {
    uint8_t flag;
    int32_t width;
  } columns[] = {{RecipeRecord::kMarkerColumn, m_markerWidth},
                 {RecipeRecord::kNumberColumn, m_numberWidth},
                 {RecipeRecord::kNameColumn, 0}};
  for (int column = 0; column < 3; ++column) {
    if (!(m_record.columns & columns[column].flag)) continue;
    const std::string text = CellText(index, column);
    if (!text.empty()) Rnd::TextRenderer::DrawText(x, y, text, font, ink);
    x += eC_FromInt(columns[column].width);
  }
}

eC_Bool Recipe::DoDraw() {
  if (IsInvisible()) return false;
  const CGUIRect abs = GetAbsRect();
  const CGUIRect list(abs.GetX1() + m_list.GetX1(), abs.GetY1() + m_list.GetY1(), abs.GetX1() + m_list.GetX2(),
                      abs.GetY1() + m_list.GetY2());
  const uint32_t fill = m_style.GetBackgroundColor();
  if (!Transparent(fill))
    DrawRenderer::FillRect(list.GetX1(), list.GetY1(), list.GetX2(), list.GetY2(), ApplyAlpha(fill));
  if (Valid()) {
    Rnd::Rect previous;
    // Rows scrolled partly out of view are cut at the list's edge. The old clip rectangle is put
    // back before the layers are drawn, or the frame around the list would be cut off too.
    DrawRenderer::IntersectCliprect(list, previous);
    m_helper->Draw();
    DrawRenderer::SetCliprect(previous);
  }
  DrawLayers();
  return true;
}

eC_Bool Recipe::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  if (!Valid() || IsDisabled()) return false;
  m_helper->DoButtonDown(x, y);
  return true;
}

eC_Bool Recipe::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value& y) {
  return Valid() && !IsDisabled() && m_helper->DoDrag(dy, y);
}

// The kit sends a click or a button-up for a release, never both.
eC_Bool Recipe::DoClick(const eC_Value& x, const eC_Value& y) {
  if (!Valid() || IsDisabled()) return false;
  const bool selected = m_helper->DoClick(x, y);
  // Ends the press that DoButtonDown began, since no separate button-up follows. The commit comes
  // last and only if the click selected a row.
  m_helper->DoButtonUp(x, y);
  if (selected) CommitSelection();
  return true;
}

eC_Bool Recipe::DoButtonUp(const eC_Value& x, const eC_Value& y) {
  return Valid() && !IsDisabled() && m_helper->DoButtonUp(x, y);
}

void Recipe::DoAnimate(const eC_Value&) { m_helper->Animate(); }

void Recipe::OnTagChanged(DataModel::DataAbs* data) {
  if (m_positionTag && Concerns(m_positionTag, data) && m_helper->OnScrollTagChanged(m_positionTag)) Changed();
  // The selected-entry tag moves the selection (its own write changes nothing).
  if (Valid() && m_selectedTag && Concerns(m_selectedTag, data)) {
    const int64_t index = m_selectedTag->GetInt64();
    // Stops the echo of the control's own write: after a move to 4 the tag reports 4, which the
    // helper already holds. Values outside the list are ignored.
    if (index >= 0 && index < Count() && index != m_helper->GetSelectedIndex()) {
      m_helper->SelectItem(int32_t(index));
      // Tells the recipe data directly instead of using CommitSelection, which would write the
      // value back to the tag it came from.
      m_data->SelectEntry(int32_t(index));
      Changed();
    }
  }
  ScreenControl::OnTagChanged(data);
}

void Recipe::OnScreenActivated() {
  if (!Valid()) return;
  // The mark is taken from the recipe data, so a copy made while this control was not on screen
  // shows up here.
  const int32_t marked = m_data->GetCopiedEntry();
  m_helper->SetMarkedIndex(marked);
  m_helper->SetSelectedIndex(CurrentEntry());
  CommitSelection();
  Changed();
  ::Recipe::RecipeControlRegistry& registry = m_manager.GetControlRegistry();
  if (registry.NeedsRefresh(RegistryKey())) {
    Changed();
    // Cleared once served, so the next activation does not refresh again without a new change.
    registry.ClearRefresh(RegistryKey());
    KPN_LOG(kq::Logger::Log::Debug, "Recipe")
        << "Recipe control of recipe " << m_record.recipeNumber << " refreshed after a change\n";
  }
}

void Recipe::OnScreenLeft() { m_helper->SavePosition(); }

}  // namespace Controls
}  // namespace KPN
