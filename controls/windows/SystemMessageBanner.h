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

  uint16_t GetId() const { return m_id; }
  uint32_t GetLevel() const { return m_level; }
  const std::string& GetText() const { return m_text; }
  bool IsPressed() const { return m_pressed; }
  bool IsClosePending() const { return m_closePending; }
  uint64_t GetSerial() const { return m_serial; }
  // The media the band covers are not brought back when it goes (the
  // screen they belong to is being left).
  void SetNoRestore() { m_guard->SetNoRestore(); }

 private:
  void Show();

  ViewModel& m_model;
  std::unique_ptr<KPN::Controls::Text> m_textObject;
  uint16_t m_id;
  uint32_t m_level;
  std::string m_text;
  bool m_pressed = false;
  bool m_closePending = false;
  uint64_t m_serial;
  // The screen's native media keep out of the band's way while it shows.
  std::unique_ptr<KPN::Controls::VideoOverlayGuard> m_guard;
};

}  // namespace SystemMessage
