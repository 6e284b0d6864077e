// The band across the middle of the main window that shows the queued
// system message at the front, filled with its level's colour, for the
// display time or until the operator lets go of it. GUI thread only.
#pragma once

#include "controls/foundation/VideoOverlayGuard.h"
#include "render/ScreenObject.h"
#include "controls/windows/SystemMessageViewModel.h"
#include "platform/guikit/CGUICompositeObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace KPN {
namespace Controls {
class Text;
}
}  // namespace KPN

namespace SystemMessage {

class SystemMessageBanner : public CGUICompositeObject, public KPN::Controls::ScreenObject {
public:
    static constexpr uint16_t kTypeId = 9002;

    // Adds itself to the message's parent and shows the message.
    SystemMessageBanner(ViewModel& model, const QueuedSystemMessage& message);
    ~SystemMessageBanner() override;

    // Shows another message: its text and level, a fresh display time.
    void Update(const QueuedSystemMessage& message);
    // Drops the message shown and shows the next one; with none left the
    // band is removed by a later kit command.
    void Next();

    eC_Bool DoDraw() override;
    eC_Bool DoButtonDown(const eC_Value& absX, const eC_Value& absY) override;
    eC_Bool DoButtonUp(const eC_Value& absX, const eC_Value& absY) override;
    eC_Bool DoClick(const eC_Value& absX, const eC_Value& absY) override;
    void DoAnimate(const eC_Value& times) override;

    bool GetFlag() const override { return true; }
    uint16_t GetTypeId() const override { return kTypeId; }
    int32_t GetIndex() const override { return -1; }

    uint16_t GetId() const { return id_; }
    uint32_t GetLevel() const { return level_; }
    const std::string& GetText() const { return text_; }
    bool IsPressed() const { return pressed_; }
    bool IsClosePending() const { return closePending_; }
    uint64_t GetSerial() const { return serial_; }
    // The media the band covers are not brought back when it goes (the
    // screen they belong to is being left).
    void SetNoRestore() { guard_->SetNoRestore(); }

private:
    void Show();

    ViewModel& model_;
    std::unique_ptr<KPN::Controls::Text> textObject_;
    uint16_t id_;
    uint32_t level_;
    std::string text_;
    bool pressed_ = false;
    bool closePending_ = false;
    uint64_t serial_;
    // The screen's native media keep out of the band's way while it shows.
    std::unique_ptr<KPN::Controls::VideoOverlayGuard> guard_;
};

}  // namespace SystemMessage
