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

int LineHeight(ViewModel& model) {
    ViewEnvironmentAbs* environment = model.GetEnvironment();
    if (!environment) return kFallbackLineHeight;
    FontRequest plain;
    plain.index = model.GetFontRequest().index;
    const int height = environment->GetLineHeight(environment->GetFont(plain));
    return height > 0 ? height : kFallbackLineHeight;
}

FontResource_t ButtonFont(ViewModel& model) {
    ViewEnvironmentAbs* environment = model.GetEnvironment();
    return environment ? environment->GetFont(FontRequest()) : FNT_DEFAULT;
}

// Column 0: the message in black on its level's colour.
class MessageCellGenerator : public CGUIViewItemGenerator {
public:
    explicit MessageCellGenerator(SystemMessageListWindow& window) : window_(window) {}
    CGUIObject* CreateViewItem(CGUICompositeObject* parent, const CGUIModelItem& item, unsigned row, unsigned,
                               const eC_Value& x, const eC_Value& y, const eC_Value& width,
                               const eC_Value& height) override {
        CGUIViewItemGeneratorText cell(0xFF000000, LevelColour(window_.GetRowLevel(row)));
        return cell.CreateViewItem(parent, item, row, 0, x, y, width, height);
    }

private:
    SystemMessageListWindow& window_;
};

// Column 1: the row's confirm button. The table rebuilds its cells when a
// row is hidden, so the button asks for it in a later command.
class ConfirmCellGenerator : public CGUIViewItemGenerator {
public:
    ConfirmCellGenerator(SystemMessageListWindow& window, std::weak_ptr<bool> alive, FontResource_t font)
        : window_(window), alive_(std::move(alive)), font_(font) {}
    CGUIObject* CreateViewItem(CGUICompositeObject* parent, const CGUIModelItem&, unsigned row, unsigned,
                               const eC_Value& x, const eC_Value& y, const eC_Value& width,
                               const eC_Value& height) override {
        SystemMessageListWindow* window = &window_;
        std::weak_ptr<bool> alive = alive_;
        return new RuntimeWindowButton(parent, x, y, width, height, "OK", font_, kButtonColour, [window, alive, row] {
            KPN::Controls::PostToGui([window, alive, row] {
                if (!alive.expired()) window->ConfirmRow(row);
            });
        });
    }

private:
    SystemMessageListWindow& window_;
    std::weak_ptr<bool> alive_;
    FontResource_t font_;
};

}  // namespace

FocusKeeper::FocusKeeper() : focus_(CGUI::Instance() ? CGUI::Instance()->GetFocussedObject() : nullptr) {}

FocusKeeper::~FocusKeeper() {
    if (CGUI* gui = CGUI::Instance())
        if (focus_ && gui->IsAncestorOf(focus_)) gui->SetFocus(focus_);
}

SystemMessageFatalWindow::SystemMessageFatalWindow(ViewModel& model, CGUICompositeObject* parent, uint16_t id,
                                                   const std::string& text)
    : CGUICompositeObject(nullptr, parent->GetWidth() / 8, 0, parent->GetWidth() / 8 * 6, 0), model_(model),
      id_(id), text_(text), lineHeight_(LineHeight(model)) {
    const eC_Value ht = eC_FromInt(lineHeight_);
    const eC_Value height = eC_FromInt(40) + 6 * ht;
    SetHeight(height);
    SetRelYPos(parent->GetHeight() / 2 - height / 2);
    const FontResource_t font = model_.GetFont();
    message_ = KPN::Controls::MakeCentredText(this, text_, CGUIRect::FromSize(0, 2 * ht, GetWidth(), 4 * ht), font);
    message_->SetSingleLine(false);
    message_->UpdateLayout();
    caption_ = KPN::Controls::MakeCentredText(this, "Fatal Error", CGUIRect::FromSize(0, 0, GetWidth(), 2 * ht), font);
    ViewModel* owner = &model_;
    ok_ = new RuntimeWindowButton(this, (GetWidth() - eC_FromInt(50)) / 2, height - eC_FromInt(35), eC_FromInt(50),
                                  eC_FromInt(30), "OK", ButtonFont(model_), kButtonColour, [owner] {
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
    FillAbsRect(CGUIRect(window.GetX1(), window.GetY1(), window.GetX2(), window.GetY1() + eC_FromInt(2 * lineHeight_)),
                0xFFFF0000);
    caption_->DrawObject();
    message_->DrawObject();
    return true;
}

eC_Bool SystemMessageFatalWindow::DoPostDraw() {
    FrameAbsRect(GetAbsRect(), 0xFF000000, eC_FromInt(kFrameWidth));
    return true;
}

SystemMessageListWindow::SystemMessageListWindow(ViewModel& model, CGUICompositeObject* parent)
    : CGUICompositeObject(nullptr, eC_FromInt(5), parent->GetHeight() / 6, parent->GetWidth() - eC_FromInt(10),
                          parent->GetHeight() / 3 * 2),
      model_(model), table_(2) {
    const eC_Value w = GetWidth(), h = GetHeight();
    const eC_Value m = eC_FromInt(kFrameWidth + 5);
    view_ = new CGUITableView(this, m, m, w - 2 * m, h - 4 * m - eC_FromInt(40), &table_);
    view_->SetColumnWidth(0, (w - 2 * m) - eC_FromInt(56), eC_FromInt(10));
    view_->SetColumnWidth(1, eC_FromInt(50), eC_FromInt(10));
    const FontResource_t font = ButtonFont(model_);
    view_->SetColumnGenerator(0, std::make_shared<MessageCellGenerator>(*this));
    view_->SetColumnGenerator(1, std::make_shared<ConfirmCellGenerator>(*this, alive_, font));

    SystemMessageListWindow* self = this;
    std::weak_ptr<bool> alive = alive_;
    // The window is not deleted inside its own button's handler.
    close_ = new RuntimeWindowButton(this, m + eC_FromInt(2), h - m - eC_FromInt(30), eC_FromInt(50), eC_FromInt(30),
                                     "Close", font, kButtonColour, [self, alive] {
                                         KPN::Controls::PostToGui([self, alive] {
                                             if (!alive.expired()) self->Close();
                                         });
                                     });
    confirmAll_ = new RuntimeWindowButton(this, w - m - eC_FromInt(52), h - m - eC_FromInt(30), eC_FromInt(50),
                                          eC_FromInt(30), "All", font, kButtonColour, [self] { self->ConfirmAll(); });

    table_.SetHeaderText(0, "Message");
    table_.SetHeaderText(1, "Confirm");
    std::string text;
    uint32_t level = 0;
    for (std::size_t i = 0; model_.GetHistoryEntry(i, text, level); ++i) InsertRow(text, level, false);

    view_->SetHeaderHeight(0);
    view_->SetHeaderColor(0xFFFFFFFF);
    view_->SetRowHeight(eC_FromInt(30));
    view_->SetGridLines(true, true, 0xFF808080, eC_FromInt(2));
    view_->SetSelectionMode(1);
    parent->AddObject(this);
}

SystemMessageListWindow::~SystemMessageListWindow() {
    *alive_ = false;
    model_.ListWindowClosed(this);
}

void SystemMessageListWindow::InsertRow(const std::string& text, uint32_t level, bool atTop) {
    // Throws for an unknown level before the row exists.
    LevelColour(level);
    const unsigned row = atTop ? 0 : table_.GetRowCount();
    if (atTop) {
        // Confirmed rows keep their confirmation as they move down.
        std::vector<unsigned> confirmed;
        for (unsigned r = 0; r < table_.GetRowCount(); ++r)
            if (view_->IsRowHidden(r)) confirmed.push_back(r);
        for (unsigned r : confirmed) view_->HideRow(r, false);
        for (unsigned r : confirmed) view_->HideRow(r + 1, true);
    }
    levels_.insert(levels_.begin() + row, level);
    table_.InsertRow(row);
    table_.SetItemText(row, 0, text.c_str());
    table_.SetItemText(row, 1, "");
    InvalidateArea();
}

void SystemMessageListWindow::RemoveLastRow() {
    if (table_.GetRowCount() == 0) return;
    const unsigned row = table_.GetRowCount() - 1;
    view_->HideRow(row, false);
    levels_.pop_back();
    table_.RemoveRow(row);
    InvalidateArea();
}

void SystemMessageListWindow::ConfirmRow(unsigned row) {
    if (row < table_.GetRowCount()) view_->HideRow(row, true);
}

void SystemMessageListWindow::ConfirmAll() {
    for (unsigned row = 0; row < table_.GetRowCount(); ++row) view_->HideRow(row, true);
}

bool SystemMessageListWindow::IsRowConfirmed(unsigned row) const { return view_->IsRowHidden(row); }

std::string SystemMessageListWindow::GetRowText(unsigned row) {
    CGUIModelItem* item = table_.GetItem(row, 0);
    return item ? std::string(item->text.ToUTF8()) : std::string();
}

void SystemMessageListWindow::Close() {
    for (unsigned row = table_.GetRowCount(); row-- > 0;)
        if (view_->IsRowHidden(row)) model_.RemoveHistoryEntry(row);
    InvalidateArea();
    delete this;
}

eC_Bool SystemMessageListWindow::DoDraw() {
    FillAbsRect(GetAbsRect(), kWindowColour);
    FillAbsRect(view_->GetAbsRect(), 0xFFC0C0C0);
    return true;
}

eC_Bool SystemMessageListWindow::DoPostDraw() {
    FrameAbsRect(GetAbsRect(), 0xFF000000, eC_FromInt(kFrameWidth));
    return true;
}

eC_Bool SystemMessageListWindow::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value& absX,
                                        const eC_Value& absY) {
    if (IsPointInside(absX, absY)) view_->SetScrollPos(view_->GetScrollPos() - eC_ToInt(dy));
    return true;
}

}  // namespace SystemMessage
