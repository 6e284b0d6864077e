/*
 * Builds and runs the fatal window and the list window on the kit's table and button classes. The
 * fatal window offers one button, which asks the environment to shut the runtime down. The list
 * window copies the history into its table row by row, and the order must stay the same in both,
 * because Close uses the row number as the history index. Confirming a row just hides it; the
 * history changes when Close runs. Actions that delete the window or rebuild its cells are posted
 * as commands guarded by m_alive, so they do not run inside the handler of a button they destroy.
 */
#include "controls/windows/SystemMessageWindows.h"

#include "controls/foundation/Text.h"
#include "controls/windows/RuntimeWindowCommand.h"
#include "controls/windows/RuntimeWindowDrawing.h"
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUITableView.h"

namespace SystemMessage {

using KPN::Controls::FillAbsRect;
using KPN::Controls::FrameAbsRect;
using KPN::Controls::RuntimeWindowButton;

namespace {

constexpr GUIColor_t kWindowColour = 0xFFA0A0A0;
constexpr GUIColor_t kButtonColour = 0xFFC0C0C0;
// The frame the windows draw on their edge.
constexpr int kFrameWidth = 1;
// Without a measured font the windows still get their proportions.
constexpr int kFallbackLineHeight = 16;

// Measures the project font at the default size and without style flags, so a larger message font
// does not enlarge the window. A height of zero or less falls back to 16.
int LineHeight(ViewModel& model) {
  ViewEnvironmentAbs* environment = model.GetEnvironment();
  if (!environment) return kFallbackLineHeight;
  FontRequest plain;
  plain.index = model.GetFontRequest().index;
  const int height = environment->GetLineHeight(environment->GetFont(plain));
  return height > 0 ? height : kFallbackLineHeight;
}

// Uses the default request, font index -1 and size 12, and not the project's message font.
FontResource_t ButtonFont(ViewModel& model) {
  ViewEnvironmentAbs* environment = model.GetEnvironment();
  return environment ? environment->GetFont(FontRequest()) : FNT_DEFAULT;
}

// Column 0: the message in black on its level's colour.
class MessageCellGenerator : public CGUIViewItemGenerator {
 public:
  explicit MessageCellGenerator(SystemMessageListWindow& window) : m_window(window) {}
  CGUIObject* CreateViewItem(CGUICompositeObject* parent, const CGUIModelItem& item, unsigned row, unsigned,
                             const eC_Value& x, const eC_Value& y, const eC_Value& width,
                             const eC_Value& height) override {
    // The text generator takes its colours when it is made, so a fresh one is built for the cell
    // with the level of its row.
    CGUIViewItemGeneratorText cell(0xFF000000, LevelColour(m_window.GetRowLevel(row)));
    return cell.CreateViewItem(parent, item, row, 0, x, y, width, height);
  }

 private:
  SystemMessageListWindow& m_window;
};

// Column 1: the row's confirm button. The table rebuilds its cells when a
// row is hidden, so the button asks for it in a later command.
class ConfirmCellGenerator : public CGUIViewItemGenerator {
 public:
  ConfirmCellGenerator(SystemMessageListWindow& window, std::weak_ptr<bool> alive, FontResource_t font)
      : m_window(window), m_alive(std::move(alive)), m_font(font) {}
  CGUIObject* CreateViewItem(CGUICompositeObject* parent, const CGUIModelItem&, unsigned row, unsigned,
                             const eC_Value& x, const eC_Value& y, const eC_Value& width,
                             const eC_Value& height) override {
    SystemMessageListWindow* window = &m_window;
    std::weak_ptr<bool> alive = m_alive;
    // The row number is captured by value when the cell is built. The outer function runs in the
    // button's handler and just posts; the inner one does the work later if the window still
    // exists.
    return new RuntimeWindowButton(parent, x, y, width, height, "OK", m_font, kButtonColour, [window, alive, row] {
      KPN::Controls::PostToGui([window, alive, row] {
        if (!alive.expired()) window->ConfirmRow(row);
      });
    });
  }

 private:
  SystemMessageListWindow& m_window;
  std::weak_ptr<bool> m_alive;
  FontResource_t m_font;
};

}  // namespace

// FocusKeeper is the first base of both windows, so this runs before the window is built or made
// modal and still sees the earlier focus. For the same reason its destructor runs last, after the
// window's own parts are gone.
FocusKeeper::FocusKeeper() : m_focus(CGUI::Instance() ? CGUI::Instance()->GetFocussedObject() : nullptr) {}

FocusKeeper::~FocusKeeper() {
  // The remembered object may have left the GUI while the window was open; focus goes back only if
  // it is still found there.
  if (CGUI* gui = CGUI::Instance())
    if (m_focus && gui->IsAncestorOf(m_focus)) gui->SetFocus(m_focus);
}

SystemMessageFatalWindow::SystemMessageFatalWindow(ViewModel& model, CGUICompositeObject* parent, uint16_t id,
                                                   const std::string& text)
    : CGUICompositeObject(nullptr, parent->GetWidth() / 8, 0, parent->GetWidth() / 8 * 6, 0),
      m_model(model),
      m_id(id),
      m_text(text),
      m_lineHeight(LineHeight(model)) {
  // The base was given height 0 because the line height is measured after it. With a line height
  // of 16 the window is 40 + 6 * 16 = 136 high, and in a parent 480 high it starts at 240 - 68 =
  // 172. The caption takes 0 to 32, the message 32 to 96, and the button 101 to 131.
  const eC_Value ht = eC_FromInt(m_lineHeight);
  const eC_Value height = eC_FromInt(40) + 6 * ht;
  SetHeight(height);
  SetRelYPos(parent->GetHeight() / 2 - height / 2);
  const FontResource_t font = m_model.GetFont();
  m_message = KPN::Controls::MakeCentredText(this, m_text, CGUIRect::FromSize(0, 2 * ht, GetWidth(), 4 * ht), font);
  m_message->SetSingleLine(false);
  m_message->UpdateLayout();
  m_caption = KPN::Controls::MakeCentredText(this, "Fatal Error", CGUIRect::FromSize(0, 0, GetWidth(), 2 * ht), font);
  // The handler needs just the view model. It looks up the environment at the press, and does
  // nothing when none is set; the window itself stays open.
  ViewModel* owner = &m_model;
  m_ok = new RuntimeWindowButton(this, (GetWidth() - eC_FromInt(50)) / 2, height - eC_FromInt(35), eC_FromInt(50),
                                 eC_FromInt(30), "OK", ButtonFont(m_model), kButtonColour, [owner] {
                                   if (ViewEnvironmentAbs* environment = owner->GetEnvironment())
                                     environment->Shutdown();
                                 });
  if (CGUI* gui = CGUI::Instance()) gui->PushModal(this);
  parent->AddObject(this);
}

SystemMessageFatalWindow::~SystemMessageFatalWindow() = default;

eC_Bool SystemMessageFatalWindow::DoDraw() {
  const CGUIRect window = GetAbsRect();
  FillAbsRect(window, kWindowColour);
  // The red bar is two text lines high, the same height as the caption's rectangle, and is filled
  // before the caption is drawn over it.
  FillAbsRect(CGUIRect(window.GetX1(), window.GetY1(), window.GetX2(), window.GetY1() + eC_FromInt(2 * m_lineHeight)),
              0xFFFF0000);
  m_caption->DrawObject();
  m_message->DrawObject();
  return true;
}

eC_Bool SystemMessageFatalWindow::DoPostDraw() {
  FrameAbsRect(GetAbsRect(), 0xFF000000, eC_FromInt(kFrameWidth));
  return true;
}

SystemMessageListWindow::SystemMessageListWindow(ViewModel& model, CGUICompositeObject* parent)
    : CGUICompositeObject(nullptr, eC_FromInt(5), parent->GetHeight() / 6, parent->GetWidth() - eC_FromInt(10),
                          parent->GetHeight() / 3 * 2),
      m_model(model),
      m_table(2) {
  const eC_Value w = GetWidth(), h = GetHeight();
  // The margin is 1 + 5 = 6. In a parent of 800 by 480 the window is 790 by 320, and the table 778
  // wide and 320 - 24 - 40 = 256 high, ending at 262; the buttons start at 284. The columns take
  // 722 and 50, which leaves 6 free.
  const eC_Value m = eC_FromInt(kFrameWidth + 5);
  m_view = new CGUITableView(this, m, m, w - 2 * m, h - 4 * m - eC_FromInt(40), &m_table);
  m_view->SetColumnWidth(0, (w - 2 * m) - eC_FromInt(56), eC_FromInt(10));
  m_view->SetColumnWidth(1, eC_FromInt(50), eC_FromInt(10));
  const FontResource_t font = ButtonFont(m_model);
  m_view->SetColumnGenerator(0, std::make_shared<MessageCellGenerator>(*this));
  m_view->SetColumnGenerator(1, std::make_shared<ConfirmCellGenerator>(*this, m_alive, font));

  SystemMessageListWindow* self = this;
  std::weak_ptr<bool> alive = m_alive;
  // The window is not deleted inside its own button's handler.
  m_close = new RuntimeWindowButton(this, m + eC_FromInt(2), h - m - eC_FromInt(30), eC_FromInt(50), eC_FromInt(30),
                                    "Close", font, kButtonColour, [self, alive] {
                                      KPN::Controls::PostToGui([self, alive] {
                                        if (!alive.expired()) self->Close();
                                      });
                                    });
  // Hiding rows deletes neither this button nor the window, so ConfirmAll runs directly, without a
  // posted command.
  m_confirmAll = new RuntimeWindowButton(this, w - m - eC_FromInt(52), h - m - eC_FromInt(30), eC_FromInt(50),
                                         eC_FromInt(30), "All", font, kButtonColour, [self] { self->ConfirmAll(); });

  m_table.SetHeaderText(0, "Message");
  m_table.SetHeaderText(1, "Confirm");
  std::string text;
  uint32_t level = 0;
  // The history holds the newest entry first, and appending keeps that order, so row i shows
  // history entry i.
  for (std::size_t i = 0; m_model.GetHistoryEntry(i, text, level); ++i) InsertRow(text, level, false);

  m_view->SetHeaderHeight(0);
  m_view->SetHeaderColor(0xFFFFFFFF);
  m_view->SetRowHeight(eC_FromInt(30));
  m_view->SetGridLines(true, true, 0xFF808080, eC_FromInt(2));
  m_view->SetSelectionMode(1);
  parent->AddObject(this);
}

// Posted commands test whether the flag has expired, which happens when m_alive is destroyed with
// the members. The view model must forget the window here, or AddToHistory would call a deleted
// object.
SystemMessageListWindow::~SystemMessageListWindow() {
  *m_alive = false;
  m_model.ListWindowClosed(this);
}

void SystemMessageListWindow::InsertRow(const std::string& text, uint32_t level, bool atTop) {
  // Throws for an unknown level before the row exists.
  LevelColour(level);
  const unsigned row = atTop ? 0 : m_table.GetRowCount();
  if (atTop) {
    // Confirmed rows keep their confirmation as they move down.
    std::vector<unsigned> confirmed;
    for (unsigned r = 0; r < m_table.GetRowCount(); ++r)
      if (m_view->IsRowHidden(r)) confirmed.push_back(r);
    // Two passes are needed for neighbouring rows. With rows 1 and 2 confirmed, both are shown
    // first and then 2 and 3 hidden; in a single pass, row 2 would be hidden for row 1 and shown
    // again at once.
    for (unsigned r : confirmed) m_view->HideRow(r, false);
    for (unsigned r : confirmed) m_view->HideRow(r + 1, true);
  }
  // The level goes in before the table row, so a cell built for the new row finds the right colour
  // through GetRowLevel.
  m_levels.insert(m_levels.begin() + row, level);
  m_table.InsertRow(row);
  m_table.SetItemText(row, 0, text.c_str());
  m_table.SetItemText(row, 1, "");
  InvalidateArea();
}

void SystemMessageListWindow::RemoveLastRow() {
  // The count is unsigned, so without this test an empty table would give a huge row number below.
  if (m_table.GetRowCount() == 0) return;
  const unsigned row = m_table.GetRowCount() - 1;
  // The hidden mark is taken off first, so that a row added later at this number does not start
  // out confirmed.
  m_view->HideRow(row, false);
  m_levels.pop_back();
  m_table.RemoveRow(row);
  InvalidateArea();
}

void SystemMessageListWindow::ConfirmRow(unsigned row) {
  // The call comes from a posted command, and the table may have lost rows since the button was
  // pressed.
  if (row < m_table.GetRowCount()) m_view->HideRow(row, true);
}

void SystemMessageListWindow::ConfirmAll() {
  for (unsigned row = 0; row < m_table.GetRowCount(); ++row) m_view->HideRow(row, true);
}

bool SystemMessageListWindow::IsRowConfirmed(unsigned row) const { return m_view->IsRowHidden(row); }

std::string SystemMessageListWindow::GetRowText(unsigned row) {
  CGUIModelItem* item = m_table.GetItem(row, 0);
  return item ? std::string(item->text.ToUTF8()) : std::string();
}

void SystemMessageListWindow::Close() {
  // Goes from the last row down, because each removal moves later history entries up. With rows 1
  // and 3 confirmed, 3 goes first and index 1 is still right; upwards, removing 1 would make index
  // 3 point at the former entry 4. An empty table skips the loop.
  for (unsigned row = m_table.GetRowCount(); row-- > 0;)
    if (m_view->IsRowHidden(row)) m_model.RemoveHistoryEntry(row);
  InvalidateArea();
  // Must stay the last statement, since no member may be touched after it. The destructor also
  // tells the view model that the window is gone.
  delete this;
}

eC_Bool SystemMessageListWindow::DoDraw() {
  FillAbsRect(GetAbsRect(), kWindowColour);
  FillAbsRect(m_view->GetAbsRect(), 0xFFC0C0C0);
  return true;
}

eC_Bool SystemMessageListWindow::DoPostDraw() {
  FrameAbsRect(GetAbsRect(), 0xFF000000, eC_FromInt(kFrameWidth));
  return true;
}

eC_Bool SystemMessageListWindow::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value& absX,
                                        const eC_Value& absY) {
  // The content follows the pointer: at scroll position 50, a drag down by 20 gives 30. A drag
  // outside the window scrolls nothing but still returns true.
  if (IsPointInside(absX, absY)) m_view->SetScrollPos(m_view->GetScrollPos() - eC_ToInt(dy));
  return true;
}

}  // namespace SystemMessage
