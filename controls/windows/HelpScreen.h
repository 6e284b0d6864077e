// The help screen control (item `ItemType::HelpScreen`) on a help screen: the help the
// project keeps for a screen or an alarm, inside the control's frame. Kinds
// 0 and 1 are the screen's two help texts, 2 its help image with an
// optional marker, 3 the alarm's text, 4 and 5 the screen's video and HTML
// page (shown by the media controls; without them the content stays
// empty). A text longer than the content area scrolls by dragging, with a
// scroll bar at the right where the record asks for one; a touch anywhere
// but on that bar closes the help (special function 0xFFFE).
#pragma once

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/foundation/VisualProperties.h"
#include "project/tables/ScreenInfoTable.h"

#include <cstdint>
#include <memory>
#include <string>

class RunnerGUI;
namespace Alarm {
class Alarm;
class ServiceAbs;
}  // namespace Alarm

namespace KPN {
namespace Controls {

class Text;

// The media content of help kinds 4 (a video) and 5 (an HTML page), made
// by the media controls; rect is absolute (16.16). Null: none.
class HelpMediaMakerAbs {
 public:
  virtual ~HelpMediaMakerAbs() = default;
  virtual std::unique_ptr<Control> MakeVideo(const CGUIRect& rect, uint16_t videoIndex) = 0;
  virtual std::unique_ptr<Control> MakeHtml(const CGUIRect& rect, uint32_t pageValue) = 0;
};

class HelpScreen : public ScreenControl {
 public:
  static constexpr uint16_t kTypeId = 1013;
  static constexpr uint16_t kCloseHelp = 0xFFFE;
  static constexpr int kScrollBarWidth = 16;

  // helpRecord: u16 kind, byte 3 the shrink-for-scroll-bar flag. info: the
  // screen information entry of the screen whose help is shown (null:
  // none); alarm: the alarm whose help is shown (null: none), read only
  // here; alarms: the service its text comes from, in the language in use
  // (null: the text stays empty).
  HelpScreen(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frames, const VisualProperties& text,
             const uint8_t* helpRecord, const ScreenInfo* info, const Alarm::Alarm* alarm,
             const Alarm::ServiceAbs* alarms, RunnerGUI* runner);
  ~HelpScreen() override;

  eC_Bool DoDraw() override;
  eC_Bool DoClick(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& absX, const eC_Value& absY) override;

  uint16_t GetKind() const { return m_kind; }
  bool IsInvalid() const { return m_invalid; }
  const std::string& GetHelpText() const { return m_helpText; }
  // The content area, relative to the control.
  const CGUIRect& GetContentRect() const { return m_content; }
  bool HasScrollBar() const { return m_scrollBar; }
  // Absolute.
  CGUIRect GetScrollBarRect() const;
  int GetScrollOffset() const { return m_scroll; }
  int GetTextHeight() const { return m_textHeight; }
  // The marker of the help image in absolute pixels (empty without one).
  CGUIRect GetMarkerRect() const;
  // The video or page of kinds 4 and 5 (null for the others or without one).
  Control* GetMediaControl() const { return m_media.get(); }
  // The process's maker of that content (null: kinds 4 and 5 stay empty).
  static void SetMediaMaker(HelpMediaMakerAbs* maker);

 private:
  void BuildText(const std::string& text);
  void DrawImage();
  void MakeMedia(ScreenContainerAbs* owner);
  // The media content's place: the control's inner rectangle, absolute.
  CGUIRect MediaRect() const;

  RunnerGUI* m_runner;
  uint16_t m_kind;
  uint8_t m_shrink;
  VisualProperties m_text;
  const ScreenInfo* m_info;
  bool m_invalid = false;
  std::string m_helpText;
  std::unique_ptr<Text> m_textObject;
  CGUIRect m_content;
  eC_Value m_inset = 0;
  bool m_scrollBar = false;
  int m_scroll = 0;
  int m_textHeight = 0;
  std::unique_ptr<Control> m_media;
};

}  // namespace Controls
}  // namespace KPN
