#include "controls/windows/SystemMessageBanner.h"

#include "controls/foundation/Text.h"
#include "controls/windows/RuntimeWindowCommand.h"
#include "controls/windows/RuntimeWindowDrawing.h"

#include <atomic>

namespace SystemMessage {

namespace {

std::atomic<uint64_t> g_serial{0};

eC_Value BandHeight(const ViewModel& model) { return eC_FromInt(4 * model.GetFontRequest().size); }

}  // namespace

SystemMessageBanner::SystemMessageBanner(ViewModel& model, const QueuedSystemMessage& message)
    : CGUICompositeObject(message.parent, 0,
                          message.parent ? (message.parent->GetHeight() - BandHeight(model)) / 2 : 0,
                          message.parent ? message.parent->GetWidth() : 0, BandHeight(model)),
      model_(model), id_(message.id), level_(message.level), text_(message.text), serial_(++g_serial),
      guard_(new KPN::Controls::VideoOverlayGuard) {
    const eC_Value four = eC_FromInt(4), eight = eC_FromInt(8);
    textObject_ = KPN::Controls::MakeCentredText(
        this, text_, CGUIRect::FromSize(four, four, GetWidth() - eight, GetHeight() - eight), model_.GetFont());
    textObject_->SetSingleLine(false);
    textObject_->UpdateLayout();
    Show();
}

SystemMessageBanner::~SystemMessageBanner() { StopAnimation(); }

void SystemMessageBanner::Show() {
    StopAnimation();
    StartAnimation(model_.GetDisplayTimeMs());
    model_.AddToHistory(id_, text_, level_);
    InvalidateArea();
}

void SystemMessageBanner::Update(const QueuedSystemMessage& message) {
    id_ = message.id;
    text_ = message.text;
    level_ = message.level;
    textObject_->SetText(text_);
    Show();
}

void SystemMessageBanner::Next() {
    // The last message stays while there is no screen under the band.
    if (model_.IsHeldWhileNoScreen() && model_.GetQueueSize() <= 1) return;
    QueuedSystemMessage next;
    if (model_.AdvanceQueue(next)) {
        Update(next);
        return;
    }
    if (closePending_) return;
    closePending_ = true;
    StopAnimation();
    ViewModel* model = &model_;
    const uint64_t serial = serial_;
    // Not inside the band's own handler: the removal runs as a command.
    std::weak_ptr<bool> alive = model_.GetAliveFlag();
    KPN::Controls::PostToGui([model, serial, alive] {
        if (!alive.expired()) model->RemoveBanner(serial);
    });
}

eC_Bool SystemMessageBanner::DoDraw() {
    const CGUIRect band = GetAbsRect();
    KPN::Controls::FillAbsRect(band, LevelColour(level_));
    KPN::Controls::FrameAbsRect(band, 0xFFC0C0C0, eC_FromInt(2));
    const CGUIRect inner = KPN::Controls::Inset(band, eC_FromInt(2));
    KPN::Controls::FrameAbsRect(inner, 0xFF000000, eC_FromInt(1));
    KPN::Controls::FrameAbsRect(KPN::Controls::Inset(inner, eC_FromInt(1)), 0xFF000000, eC_FromInt(1));
    textObject_->DrawObject();
    return true;
}

eC_Bool SystemMessageBanner::DoButtonDown(const eC_Value&, const eC_Value&) {
    pressed_ = true;
    return false;
}

eC_Bool SystemMessageBanner::DoButtonUp(const eC_Value&, const eC_Value&) {
    pressed_ = false;
    Next();
    return false;
}

eC_Bool SystemMessageBanner::DoClick(const eC_Value&, const eC_Value&) {
    pressed_ = false;
    Next();
    return false;
}

void SystemMessageBanner::DoAnimate(const eC_Value&) {
    if (!pressed_) Next();
}

}  // namespace SystemMessage
