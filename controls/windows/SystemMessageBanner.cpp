/*
 * Shows the queued message at the front as a coloured band and moves on when its display time runs
 * out or a press on it ends. The constructor and Update both end in Show, which restarts the timer
 * and offers the message to the history. Timer ticks and button events lead to Next, which fetches
 * the following message from the view model or, with the queue empty, posts a command that has the
 * view model delete the band.
 */
#include "controls/windows/SystemMessageBanner.h"

#include "controls/foundation/Text.h"
#include "controls/windows/RuntimeWindowCommand.h"
#include "controls/windows/RuntimeWindowDrawing.h"

#include <atomic>

namespace SystemMessage {

namespace {

std::atomic<uint64_t> g_serial{0};

// Four times the font size: the default size 12 gives 48, and a parent 480 high then places the
// band at (480 - 48) / 2 = 216.
eC_Value BandHeight(const ViewModel& model) { return eC_FromInt(4 * model.GetFontRequest().size); }

}  // namespace

SystemMessageBanner::SystemMessageBanner(ViewModel& model, const QueuedSystemMessage& message)
    : CGUICompositeObject(message.parent, 0, message.parent ? (message.parent->GetHeight() - BandHeight(model)) / 2 : 0,
                          message.parent ? message.parent->GetWidth() : 0, BandHeight(model)),
      m_model(model),
      m_id(message.id),
      m_level(message.level),
      m_text(message.text),
      m_serial(++g_serial),
      m_guard(new KPN::Controls::VideoOverlayGuard) {
  const eC_Value four = eC_FromInt(4), eight = eC_FromInt(8);
  m_textObject = KPN::Controls::MakeCentredText(
      this, m_text, CGUIRect::FromSize(four, four, GetWidth() - eight, GetHeight() - eight), m_model.GetFont());
  m_textObject->SetSingleLine(false);
  m_textObject->UpdateLayout();
  Show();
}

SystemMessageBanner::~SystemMessageBanner() { StopAnimation(); }

void SystemMessageBanner::Show() {
  StopAnimation();
  StartAnimation(m_model.GetDisplayTimeMs());
  m_model.AddToHistory(m_id, m_text, m_level);
  InvalidateArea();
}

void SystemMessageBanner::Update(const QueuedSystemMessage& message) {
  m_id = message.id;
  m_text = message.text;
  m_level = message.level;
  m_textObject->SetText(m_text);
  Show();
}

void SystemMessageBanner::Next() {
  // The last message stays while there is no screen under the band.
  if (m_model.IsHeldWhileNoScreen() && m_model.GetQueueSize() <= 1) return;
  QueuedSystemMessage next;
  if (m_model.AdvanceQueue(next)) {
    Update(next);
    return;
  }
  // Next can be called again before the posted command runs; one removal is enough.
  if (m_closePending) return;
  m_closePending = true;
  StopAnimation();
  ViewModel* model = &m_model;
  // The band may already be replaced when the command runs, so the command carries its serial and
  // not its pointer.
  const uint64_t serial = m_serial;
  // Not inside the band's own handler: the removal runs as a command.
  std::weak_ptr<bool> alive = m_model.GetAliveFlag();
  KPN::Controls::PostToGui([model, serial, alive] {
    if (!alive.expired()) model->RemoveBanner(serial);
  });
}

eC_Bool SystemMessageBanner::DoDraw() {
  const CGUIRect band = GetAbsRect();
  KPN::Controls::FillAbsRect(band, LevelColour(m_level));
  KPN::Controls::FrameAbsRect(band, 0xFFC0C0C0, eC_FromInt(2));
  const CGUIRect inner = KPN::Controls::Inset(band, eC_FromInt(2));
  KPN::Controls::FrameAbsRect(inner, 0xFF000000, eC_FromInt(1));
  // The insets add up to 2 and then 3, so the frames stay within the margin of 4 that the
  // constructor leaves round the text.
  KPN::Controls::FrameAbsRect(KPN::Controls::Inset(inner, eC_FromInt(1)), 0xFF000000, eC_FromInt(1));
  m_textObject->DrawObject();
  return true;
}

eC_Bool SystemMessageBanner::DoButtonDown(const eC_Value&, const eC_Value&) {
  m_pressed = true;
  return false;
}

eC_Bool SystemMessageBanner::DoButtonUp(const eC_Value&, const eC_Value&) {
  m_pressed = false;
  Next();
  return false;
}

eC_Bool SystemMessageBanner::DoClick(const eC_Value&, const eC_Value&) {
  m_pressed = false;
  Next();
  return false;
}

// A tick during a press is ignored, so the message stays until the release calls Next.
void SystemMessageBanner::DoAnimate(const eC_Value&) {
  if (!m_pressed) Next();
}

}  // namespace SystemMessage
