#include "platform/guikit/CGUIMultiLineEdit.h"

CGUIMultiLineEdit::CGUIMultiLineEdit(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y,
                                     const eC_Value& width, const eC_Value& height, const eC_String& text,
                                     ObjectHandle_t id)
    : CGUIObject(parent, x, y, width, height, id), m_text(this, text, eC_FromInt(3), eC_FromInt(2)) {
    m_text.SetWordWrap(true);
    SetFocussable(true);
}

void CGUIMultiLineEdit::SetEditable(bool on) {
    m_editable = on;
    SetFocussable(on);
}

int64_t CGUIMultiLineEdit::MaxScroll() const {
    const int64_t content =
        int64_t(m_text.GetLineHeight()) * static_cast<int64_t>(m_text.GetLines().size()) + eC_FromInt(4);
    return content > GetHeight() ? content - GetHeight() : 0;
}

void CGUIMultiLineEdit::SetText(const eC_String& text) {
    m_text.SetTextString(text);
    m_scroll = 0;
    InvalidateArea();
}

void CGUIMultiLineEdit::AppendText(const eC_String& text) {
    m_text.SetTextString(m_text.GetText() + text);
    ScrollToEnd();
}

void CGUIMultiLineEdit::ScrollToEnd() {
    m_scroll = MaxScroll();
    InvalidateArea();
}

eC_Bool CGUIMultiLineEdit::DoDraw() {
    DrawFilledRect(0xFFFFFFFF);
    m_text.DoDraw(IsGrayedOut() ? CGUIText::STATE_GRAYED_OUT : CGUIText::STATE_STANDARD, m_scroll);
    return true;
}

eC_Bool CGUIMultiLineEdit::DoButtonDown(const eC_Value&, const eC_Value&) { return true; }

eC_Bool CGUIMultiLineEdit::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value&) {
    int64_t scroll = m_scroll - dy;
    const int64_t most = MaxScroll();
    if (scroll > most) scroll = most;
    if (scroll < 0) scroll = 0;
    if (scroll != m_scroll) {
        m_scroll = scroll;
        InvalidateArea();
    }
    return true;
}

eC_Bool CGUIMultiLineEdit::DoChar(char32_t character) {
    if (!m_editable) return false;
    m_text.InsertCharacter(character);
    return true;
}
