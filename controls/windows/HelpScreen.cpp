/*
 * Prepares one kind of help content in the constructor and draws it inside the control's frame.
 * The frame's border width comes first, because the content area and the media's place are both
 * derived from it. BuildText wraps, measures and places a text, and DoDrag runs it again with a
 * new scroll offset; the image and its marker are worked out at each draw. Video and HTML content
 * comes from a process-wide maker, which has to be set before the control is constructed.
 */
#include "controls/windows/HelpScreen.h"
#include "controls/foundation/ScreenContainerAbs.h"

#include "alarm/Alarm.h"
#include "alarm/ServiceAbs.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/Text.h"
#include "platform/guikit/CFntWrap.h"
#include "platform/guikit/CGUIText.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUI.h"
#include "render/SpecialFunctionsAbs.h"
#include "sysmsg/SystemMessage.h"

#include <algorithm>

namespace KPN {
namespace Controls {

namespace {

enum Kind : uint16_t { kText1 = 0, kText2 = 1, kImage = 2, kAlarmText = 3, kVideo = 4, kHtml = 5 };

// The text id of an alarm without text.
constexpr uint32_t kNoText = 0xFFFFFFFF;

// Bit 7 of the text properties' byte 21 (the text's own flags, beside the
// blink bits; byte 22 holds the turns and offsets): several lines.
constexpr uint8_t kSeveralLines = VisualProperties::kWordWrap;

const std::string* TableText(RunnerGUI* runner, uint32_t id) { return runner ? runner->GetTextOfTable2(id) : nullptr; }

// Borrowed, not owned: it has to stay valid while help screens are constructed, the only time it
// is used.
HelpMediaMakerAbs* g_mediaMaker = nullptr;

}  // namespace

void HelpScreen::SetMediaMaker(HelpMediaMakerAbs* maker) { g_mediaMaker = maker; }

// Worked out when the media is made and again at each draw. Without a parent, a control at 10,20
// on a screen at 100,50 starts at 110,70 before the inset.
CGUIRect HelpScreen::MediaRect() const {
  CGUIRect abs = GetAbsRect();
  // Not yet in the screen manager's tree: the help screen's own place.
  if (!GetParent())
    if (const CGUIObject* screen = dynamic_cast<const CGUIObject*>(GetOwner()))
      abs = CGUIRect::FromSize(abs.GetX1() + screen->GetAbsXPos(), abs.GetY1() + screen->GetAbsYPos(), abs.GetWidth(),
                               abs.GetHeight());
  const CGUIRect inner(abs.GetX1() + m_inset, abs.GetY1() + m_inset, abs.GetX2() - m_inset, abs.GetY2() - m_inset);
  return inner.GetX1() < inner.GetX2() && inner.GetY1() < inner.GetY2() ? inner : CGUIRect();
}

void HelpScreen::MakeMedia(ScreenContainerAbs*) {
  if (!g_mediaMaker || !m_info) return;
  if (m_kind == kVideo && m_info->wordC != 0xFFFF) m_media = g_mediaMaker->MakeVideo(MediaRect(), m_info->wordC);
  if (m_kind == kHtml) m_media = g_mediaMaker->MakeHtml(MediaRect(), m_info->wordE);
}

HelpScreen::HelpScreen(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frames,
                       const VisualProperties& text, const uint8_t* helpRecord, const ScreenInfo* info,
                       const Alarm::Alarm* alarm, const Alarm::ServiceAbs* alarms, RunnerGUI* runner)
    : ScreenControl(nullptr, owner, header, true, false, false),
      m_runner(runner),
      m_kind(static_cast<uint16_t>(helpRecord[0] | (helpRecord[1] << 8))),
      m_shrink(helpRecord[3]),
      m_text(text),
      m_info(info) {
  Layer* frame = CreateFrameLayer(this, frames, header ? header[kFrameKindOffset] : 0, 1).release();
  if (frame) {
    SetFrameLayer(frame);
    AddFrameLayer(frame);
    m_inset = frame->GetBorderWidth();
  }
  // Kinds 0 to 2 need the screen's information, which the text branch below then uses without a
  // check, and kind 3 an alarm with a text. Kinds 4 and 5 are not refused, only empty when m_info
  // is null.
  m_invalid = (m_kind < kAlarmText && !m_info) || (m_kind == kAlarmText && (!alarm || alarm->GetTextId() == kNoText));
  if (m_invalid) {
    SystemMessage::Error("No valid information for help screen found!", SystemMessage::ActionContinue);
    return;
  }
  // Half a pixel in 16.16: width 100 with inset 2 leaves 100 - 2 * 2.5 = 95 pixels.
  const eC_Value half = 0x8000;
  m_content =
      CGUIRect::FromSize(m_inset, m_inset, GetWidth() - 2 * (m_inset + half), GetHeight() - 2 * (m_inset + half));
  if (m_kind == kAlarmText) {
    BuildText(alarms ? alarms->GetText(*alarm) : std::string());
  } else if (m_kind == kText1 || m_kind == kText2) {
    const std::string* found = TableText(m_runner, m_kind == kText1 ? m_info->wordA : m_info->wordB);
    BuildText(found ? *found : std::string());
  } else if (m_kind == kVideo || m_kind == kHtml) {
    MakeMedia(owner);
  }
}

// The media content goes first: a video still active is deactivated.
HelpScreen::~HelpScreen() { m_media.reset(); }

void HelpScreen::BuildText(const std::string& text) {
  m_helpText = text;
  // Starts from the full content area each time, so a rebuild by DoDrag does not narrow the text
  // twice.
  CGUIRect box = m_content;
  CFntWrap* fonts = CFntWrap::Instance();
  const bool severalLines = (m_text.GetBlinkFlags() & kSeveralLines) != 0;
  // Height in whole pixels: 12 wrapped lines of 20 give 240; without a font wrapper it is 0.
  auto measure = [&](const eC_Value& width) {
    if (!fonts) return 0;
    fonts->SetFont(static_cast<FontResource_t>(m_text.GetFont()));
    const std::size_t lines = fonts->WrapText(eC_String(text), width, severalLines).size();
    return static_cast<int>(lines) * eC_ToInt(fonts->GetLineHeight());
  };
  m_textHeight = measure(box.GetX2() - box.GetX1());
  const int contentHeight = eC_ToInt(box.GetY2() - box.GetY1());
  // Text counts as too long two insets early: with 200 pixels and inset 4, from 193 on.
  if (m_textHeight > contentHeight - 2 * eC_ToInt(m_inset)) {
    // A permanent bar where the record asks for it and three bar widths
    // fit; the text then gets narrower.
    if (m_shrink == 1 && contentHeight >= 3 * kScrollBarWidth) {
      m_scrollBar = true;
      // Leaves room for the bar and a gap: 300 pixels with inset 4 become 300 - 10 - 16 = 274.
      box = CGUIRect(box.GetX1(), box.GetY1(),
                     box.GetX2() - 2 * (m_inset + eC_FromInt(1)) - eC_FromInt(kScrollBarWidth), box.GetY2());
      // Narrower lines may wrap more often, so the height is measured again.
      m_textHeight = measure(box.GetX2() - box.GetX1());
    }
  }
  // The text object is as tall as its text when that exceeds the area, and sits higher by the
  // scroll offset; DoDraw clips it to the content area.
  const eC_Value height = std::max(box.GetY2() - box.GetY1(), eC_FromInt(m_textHeight));
  const CGUIRect placed =
      CGUIRect::FromSize(box.GetX1(), box.GetY1() - eC_FromInt(m_scroll), box.GetX2() - box.GetX1(), height);
  m_textObject.reset(new Text(this, text, &placed, 0, 0, 0, false));
  m_textObject->SetFont(static_cast<FontResource_t>(m_text.GetFont()));
  const GUIColor_t colour = m_text.GetTextColor();
  m_textObject->SetColours(colour, colour, colour, colour);
  m_textObject->SetAlignment(CGUIText::ALIGN_TOP, m_text.GetHorizontalAlignment());
  m_textObject->SetSingleLine(!severalLines);
  m_textObject->UpdateLayout();
}

CGUIRect HelpScreen::GetScrollBarRect() const {
  if (!m_scrollBar) return CGUIRect();
  const CGUIRect abs = GetAbsRect();
  const eC_Value right = abs.GetX1() + m_content.GetX2();
  return CGUIRect(right - eC_FromInt(kScrollBarWidth), abs.GetY1() + m_content.GetY1(), right,
                  abs.GetY1() + m_content.GetY2());
}

CGUIRect HelpScreen::GetMarkerRect() const {
  if (m_kind != kImage || !m_info || !m_info->byteH) return CGUIRect();
  const CGUIRect abs = GetAbsRect();
  const eC_Value width = m_content.GetX2() - m_content.GetX1(), height = m_content.GetY2() - m_content.GetY1();
  const eC_Value referenceWidth = m_info->x, referenceHeight = m_info->y;
  eC_Value x = m_info->rect[0], y = m_info->rect[1], w = m_info->rect[2], h = m_info->rect[3];
  // An x of 50 against a reference width of 400 and a content width of 200 becomes 25. A zero
  // reference skips the divisions.
  if (m_info->byteG == 1 && referenceWidth != 0 && referenceHeight != 0) {
    // Scaled: the marker scales with the picture.
    x = eC_Div(eC_Mul(x, width), referenceWidth);
    w = eC_Div(eC_Mul(w, width), referenceWidth);
    y = eC_Div(eC_Mul(y, height), referenceHeight);
    h = eC_Div(eC_Mul(h, height), referenceHeight);
  } else if (m_info->byteG == 0) {
    // Centred: the marker moves with the centred picture.
    if (width >= referenceWidth) x += (width - referenceWidth) / 2;
    // Content of 300 against a reference of 200 shifts the marker by 50; a larger reference shifts
    // nothing.
    if (height >= referenceHeight) y += (height - referenceHeight) / 2;
  }
  const eC_Value left = abs.GetX1() + m_content.GetX1(), top = abs.GetY1() + m_content.GetY1();
  // Rounds to the nearest whole pixel: 10.5 becomes 11, 10.25 becomes 10.
  auto whole = [](eC_Value v) { return (v + 0x8000) & ~0xFFFF; };
  return CGUIRect(whole(left + x), whole(top + y), whole(left + x + w), whole(top + y + h));
}

void HelpScreen::DrawImage() {
  const CGUIRect abs = GetAbsRect();
  const CGUIRect content(abs.GetX1() + m_content.GetX1(), abs.GetY1() + m_content.GetY1(),
                         abs.GetX1() + m_content.GetX2(), abs.GetY1() + m_content.GetY2());
  if ((m_info->wordF >> 24) != 0)
    DrawRenderer::FillRect(content.GetX1(), content.GetY1(), content.GetX2(), content.GetY2(), m_info->wordF);
  const ImageResource_t image = m_runner ? m_runner->GetImage(m_info->wordD, true) : 0;
  if (image) DrawRenderer::BlitImageInRect(image, content, m_info->byteG != 0, 0xFF);
  const CGUIRect marker = GetMarkerRect();
  if (marker.GetX2() <= marker.GetX1()) return;
  // The fraction is dropped, so 2.75 gives 2, while 0.5 would give 0 and is raised to 1.
  eC_Value lineWidth = m_info->value & ~0xFFFF;
  if (lineWidth == 0) lineWidth = eC_FromInt(1);
  if (m_info->byteI == 0)
    DrawRenderer::DrawFilledEllipse(marker, lineWidth, 0, m_info->wordJ);
  else
    DrawRenderer::DrawRect(marker.GetX1(), marker.GetY1(), marker.GetX2(), marker.GetY2(), m_info->wordJ, lineWidth);
}

eC_Bool HelpScreen::DoDraw() {
  if (m_invalid) return false;
  // Without a renderer (the control is built but not shown) only the
  // layers' own checks run.
  if (!DrawRenderer::Instance()) {
    DrawLayers();
    return true;
  }
  const CGUIRect abs = GetAbsRect();
  switch (m_kind) {
    case kText1:
    case kText2:
    case kAlarmText:
      // The alarm's text is drawn as the screen's texts are.
      if ((m_text.GetBackgroundColor() >> 24) != 0)
        DrawRenderer::FillRect(abs.GetX1(), abs.GetY1(), abs.GetX2(), abs.GetY2(), m_text.GetBackgroundColor());
      if (m_textObject) {
        // The text object can be taller than the area. The earlier clip rectangle is put back
        // afterwards, or the bar and the layers would be cut as well.
        Rnd::Rect previous;
        DrawRenderer::IntersectCliprect(CGUIRect(abs.GetX1() + m_content.GetX1(), abs.GetY1() + m_content.GetY1(),
                                                 abs.GetX1() + m_content.GetX2(), abs.GetY1() + m_content.GetY2()),
                                        previous);
        m_textObject->DrawObject();
        DrawRenderer::SetCliprect(previous);
      }
      if (m_scrollBar) {
        const CGUIRect bar = GetScrollBarRect();
        DrawRenderer::FillRect(bar.GetX1(), bar.GetY1(), bar.GetX2(), bar.GetY2(), 0xFFC0C0C0);
        const int visible = eC_ToInt(bar.GetY2() - bar.GetY1());
        if (m_textHeight > 0) {
          const int thumbTop = visible * m_scroll / m_textHeight;
          // The thumb's share of the bar is the visible share of the text: a bar of 100 for a text
          // of 400 at offset 200 gives top 50 and length 25. Very long texts keep a thumb of 8
          // pixels, cut off at the bar's lower end.
          const int thumb = std::max(8, visible * visible / std::max(m_textHeight, 1));
          DrawRenderer::FillRect(bar.GetX1() + eC_FromInt(2), bar.GetY1() + eC_FromInt(thumbTop),
                                 bar.GetX2() - eC_FromInt(2),
                                 std::min(bar.GetY2(), bar.GetY1() + eC_FromInt(thumbTop + thumb)), 0xFF606060);
        }
      }
      break;
    case kImage:
      if (m_info) DrawImage();
      break;
    case kVideo:
    case kHtml:
      if (CGUIObject* media = m_media ? m_media->GetKitObject() : nullptr) {
        const CGUIRect place = MediaRect();
        // Placed again at each draw, so the media follows a control that has moved since it was
        // made.
        media->SetRelXYPos(place.GetX1(), place.GetY1());
        media->DoDraw();
      }
      break;
    default: break;
  }
  // Drawn after the content, so the frame lies over anything that reaches its border.
  DrawLayers();
  return true;
}

// On the bar the result is false and the help stays open; elsewhere the touch is taken, even when
// there is no runner to close the help.
eC_Bool HelpScreen::DoClick(const eC_Value& absX, const eC_Value& absY) {
  if (m_scrollBar && GetScrollBarRect().Contains(absX, absY)) return false;
  if (m_runner)
    if (SF::SpecialFunctionsAbs* functions = m_runner->GetSpecialFunctions())
      functions->Execute(kCloseHelp, SF::Param(), SF::Param(), nullptr, SF::Caller::Screen, 0);
  return true;
}

eC_Bool HelpScreen::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value&) {
  if (!m_textObject) return false;
  // The offset runs from 0 to the part of the text that does not fit: height 400 in an area of 100
  // gives 300. Dragging up by 40 from offset 0 scrolls to 40. This works without a scroll bar too.
  const int room = std::max(0, m_textHeight - eC_ToInt(m_content.GetY2() - m_content.GetY1()));
  const int scroll = std::min(room, std::max(0, m_scroll - eC_ToInt(dy)));
  // BuildText wraps and lays out the whole text again, so it runs only when the offset has
  // changed.
  if (scroll != m_scroll) {
    m_scroll = scroll;
    BuildText(m_helpText);
    InvalidateArea();
  }
  return true;
}

}  // namespace Controls
}  // namespace KPN
