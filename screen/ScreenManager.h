// The root of what the runtime shows: one kit object over the whole display
// holding every loaded screen as a child (all but the current one hidden).
// It changes the current screen by id with an optional slide or push
// transition, runs the screens' enter and leave scripts, writes the screen
// system values and times each change. Dialogs and keyboards open above the
// current screen on one pop-up stack. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "platform/guikit/CGUIAnimationObserver.h"
#include "controls/foundation/DialogBase.h"
#include "controls/foundation/VideoOverlayGuard.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "controls/keyboards/KeyboardHostAbs.h"
#include "controls/windows/ImageOverlay.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "screen/ScreenManagerAbs.h"
#include "screen/resource/ScreenHostAbs.h"
#include "screen/ScreenManagerEnvironmentAbs.h"

class CGUIAnimationMove;
class ScreenManagerEnvironmentAbs;
class DisplayableValue;
class MediaSuspension;
class Value;

namespace KPN {
namespace Controls {
class ScreenContainerBuildAbs;
class ScreenContainer;
class PopupContainer;
class Keyboard;
class KeyboardTargetAbs;
class Control;
class ModalShade;
class PopupFrame;
}  // namespace Controls
}  // namespace KPN

namespace Resource {
class Manager;
}

namespace Alarm {
class Alarm;
}

// The kinds of a screen transition (and of a slide-in screen): the new
// screen slides in from an edge, the old one slides out to an edge while the
// new one stands in place, or both are pushed, the new one entering from
// the edge named.
enum TransitionKind : int32_t {
  kNoTransition = 0,
  kSlideInFromLeft = 1,
  kSlideInFromRight = 2,
  kSlideInFromTop = 3,
  kSlideInFromBottom = 4,
  kSlideOutToLeft = 5,
  kSlideOutToRight = 6,
  kSlideOutToTop = 7,
  kSlideOutToBottom = 8,
  kPushFromRight = 9,
  kPushFromLeft = 10,
  kPushFromBottom = 11,
  kPushFromTop = 12,
};

class ScreenManager : public CGUICompositeObject,
                      public CGUIAnimationObserver,
                      public ScreenManagerAbs,
                      public Resource::ScreenHostAbs,
                      public KPN::Controls::ScreenContainerHostAbs,
                      public KPN::Controls::KeyboardHostAbs,
                      public KPN::Controls::MediaCoverAbs {
 public:
  using Screen = KPN::Controls::ScreenContainerBuildAbs;
  static constexpr uint16_t kNoScreen = 0xFFFF;
  static constexpr std::size_t kHistorySize = 100;

  // A change's timing mark: 0 start, 1 getting the screen, 2 loaded now,
  // 3 taken from the cache, 4 first drawing.
  struct TimingMark {
    uint32_t phase;
    uint32_t ms;
  };

  // The screen history the change commands fill: the ids left, newest last.
  struct ScreenHistory {
    uint16_t next = 0;
    uint16_t ids[kHistorySize];
    bool restorePositions = false;
    bool savePositions = false;
    ScreenHistory();
    void Push(uint16_t id);
    // Takes the newest entry back (a change that failed).
    void Pop();
    // The position of the newest entry (the one a step back uses).
    uint16_t PreviousIndex() const { return static_cast<uint16_t>(next == 0 ? kHistorySize - 1 : next - 1); }
  };

  // width and height in 16.16; startScreenId -1 for none. The resource
  // manager must be set up by the caller with this manager as its host.
  ScreenManager(CGUICompositeObject* parent, int32_t width, int32_t height, ScreenManagerEnvironmentAbs& environment,
                Resource::Manager& resources, int32_t startScreenId);
  ~ScreenManager() override;

  // The process's manager; null when none lives.
  static ScreenManager* Instance();

  bool ChangeScreen(uint16_t id, int32_t transitionKind, bool withoutScripts, bool keepInactivityTimers);
  bool ReloadCurrentScreen();
  Screen* GetCurrentScreen() override { return m_current; }
  int32_t GetCurrentScreenId() const { return m_currentId; }
  bool IsChangeInProgress() const { return m_previous != nullptr; }
  // A change asked for while another runs: carried out when that one ends
  // (the last one asked wins).
  void SetPendingChange(uint16_t id, int32_t kind);
  void SetScreenTimeout(uint32_t ms, uint16_t targetScreen) override;
  uint16_t GetScreenTimeoutTarget() const { return m_timeoutTarget; }
  void CompleteScreenChangeTiming();
  ScreenHistory& GetHistory() { return m_history; }
  // One screen read from a file for the caller, who owns it: nothing is
  // shown or cached. expectedKind -1 takes any kind; null when the file
  // does not open or read.
  Screen* LoadScreenFile(const std::string& path, uint16_t id, int32_t expectedKind);
  // The pop-up stack (dialogs and keyboards, bottom first).
  using Popup = KPN::Controls::PopupContainer;
  using Keyboard = KPN::Controls::Keyboard;
  bool HasPopups() const { return !m_popups.empty(); }
  bool IsPopupOpen(const KPN::Controls::ScreenContainer* popup) const;
  uint16_t GetPopupCount() const { return uint16_t(m_popups.size()); }
  Popup* GetPopupAt(uint16_t index) const { return index < m_popups.size() ? m_popups[index] : nullptr; }
  Popup* GetTopPopup() const { return m_popups.empty() ? nullptr : m_popups.back(); }
  // The top entry when it is a keyboard.
  Keyboard* GetTopKeyboard() const override;
  // The top dialog, also when a keyboard lies on it.
  Popup* GetTopDialog() const;
  // A dialog read from its screen file; placement bytes: fixed, explicit,
  // with the alignment as the placement argument.
  void OpenPopupScreen(KPN::Controls::Control* owner, uint16_t id, uint32_t alignment, uint8_t fixed,
                       uint8_t explicitPlacement, bool framed, bool replace, uint16_t x, uint16_t y, uint16_t option);
  // The full form: the keyboard of the id for the target's value, from the
  // keyboard cache (or read into existing when one is given), placed and
  // shown on top of the stack.
  // With a list model the keyboard is a pick list for this opening (the
  // keyboard options: the rows' entry kind and the column written).
  void OpenKeyboard(uint16_t keyboardId, uint8_t fixed, uint32_t alignment, uint8_t explicitPlacement,
                    bool systemKeyboardCheck, uint8_t optionA, uint8_t optionB,
                    KPN::Controls::KeyboardTargetAbs* target, DisplayableValue* valueFormat, uint32_t value1,
                    Keyboard* existing, uint8_t keyboardOptionA, uint8_t keyboardOptionB, uint32_t value2,
                    std::unique_ptr<KPN::Controls::DialogBase> list = nullptr);
  // fromTable: the keyboard id and its placement come from the project's
  // table entry of the index; otherwise index is the keyboard id and the
  // project's keyboard defaults place it.
  void OpenKeyboardFromTable(bool fromTable, uint16_t indexOrId, KPN::Controls::KeyboardTargetAbs* target,
                             uint32_t value1, uint32_t value2, bool flag);
  // The same for a control: the keyboard edits the control's keyboard
  // target.
  void OpenKeyboardForControl(bool fromTable, uint16_t indexOrId, KPN::Controls::KeyboardTargetAbs* control,
                              uint32_t value1, uint32_t value2, uint8_t keyboardOptionA, uint8_t keyboardOptionB,
                              std::unique_ptr<KPN::Controls::DialogBase> list = nullptr);
  // A pick list: the keyboard screen of the id shows the model's entries in
  // its input field; the entry the operator touches becomes its text, and
  // Enter writes it into the value (which must outlive the pop-up).
  // anchor: the place of the button that asked (absolute), which the list
  // opens next to; null: placed by the keyboard defaults. kind: the rows'
  // entry kind (1 files, 2 users, 3 lockable users, 4 groups, 5 marked
  // groups); column: the model column written (0xFF all).
  void OpenListPopup(uint16_t screenId, const CGUIRect* anchor, Value* value,
                     std::unique_ptr<KPN::Controls::DialogBase> model, uint8_t kind, uint8_t column);
  // Replaces the top keyboard by the keyboard of the id, keeping its target
  // and current input.
  void SwitchKeyboard(uint16_t id);
  // Key codes: 1051 and 1156 cancel, 1155, 1167 and 1195 accept; script
  // 0xFFFF for none.
  void CloseKeyboard(bool wait, uint16_t keyCode, uint16_t script) override;
  void CloseTopDialog();
  // Closes from the top down; stops at an entry that does not leave.
  void CloseAllPopups();
  // The help screen: one at a time above everything, for the owner that
  // asked for it (owner id 0: none).
  // The help of the screen of the index, else of the active screen.
  void ShowHelpScreen(uint16_t screenIndex, uint32_t ownerId);
  // Nothing for id `kNoScreen` or owner id 0.
  void ShowHelpScreenById(uint16_t id, uint32_t ownerId);
  void CloseHelpScreen();
  Screen* GetHelpScreen() const { return m_helpScreen; }
  // The index of the screen whose help is being shown (0xFFFF: none known);
  // the help screen's controls read it while it loads.
  uint16_t GetHelpScreenIndex() const { return m_helpIndex; }
  uint32_t GetHelpOwner() const { return m_helpOwner; }
  // Writes the "PopUp" line when the pop-up state changed since the last.
  void LogPopupState();
  // The slide-in screen: one at a time over the current screen, entering
  // from an edge (direction 0 left, 1 right, 2 top, 3 bottom); overlay moves
  // it over the screen, otherwise it pushes the screen aside. Behind it a
  // touch area as large as the current screen hides it when touched, and
  // shades the screen when dim is set.
  void ShowSlideInScreen(Screen* screen, uint8_t direction, bool overlay, bool dim, KPN::Controls::Control* owner);
  // Reads the screen of the id for this showing only: it is deleted again
  // when it hides.
  void ShowSlideInScreenById(uint16_t id, uint8_t direction, bool overlay, bool dim, KPN::Controls::Control* owner);
  void HideSlideInScreen(bool animated);
  Screen* GetSlideInScreen() const { return m_slideIn.shown ? m_slideIn.screen : nullptr; }
  int32_t GetSlideInKind() const { return m_slideIn.kind; }
  bool IsSlideInDimmed() const { return m_slideIn.dimmed; }
  bool IsSlideInMoving() const { return m_slideAnimating; }
  // The touch area behind the slide-in screen (null when none is shown).
  KPN::Controls::Control* GetSlideInTouchArea() const { return m_slideIn.dimming; }
  // Null until a dialog or a framed pop-up was first shown.
  KPN::Controls::ModalShade* GetModalShade() const { return m_modalShade.get(); }
  KPN::Controls::PopupFrame* GetPopupFrame() const { return m_popupFrame.get(); }
  Screen* GetActiveScreen() { return m_current; }
  Screen* GetTopScreen() { return m_current; }
  int32_t GetTransitionKind() const { return m_transitionKind; }
  // Screens for an alarm. A screen opened for an alarm is read anew with a
  // copy of the alarm entry as its alarm context, which its controls take
  // while they are made (the help control shows the alarm's text). The
  // context lasts while that screen is the current one: a change to another
  // screen ends it and lets the screen built for the alarm go, so that an
  // ordinary change to it later builds it without an alarm; asking again
  // for the screen shown keeps it. False when the screen cannot be shown.
  bool OpenScreenForAlarm(uint16_t id, const Alarm::Alarm& entry);
  // The help screen of the id for a copy of the entry, owned by the entry's
  // alarm; help screens are read anew each time, so the copy is the alarm
  // context only while this one is read. Nothing for id `kNoScreen`.
  void ShowHelpScreenForAlarm(uint16_t helpId, const Alarm::Alarm& entry);
  // Closes the help screen when it is shown for the alarm of the entry.
  void CloseHelpScreenOfAlarm(const Alarm::Alarm& entry);
  // The alarm the screen of the id is built for; null for none.
  const Alarm::Alarm* GetAlarmContext(uint16_t screenId) const;
  // The help owner of an alarm's help screen: apart from the owner ids that
  // screens and controls use.
  static uint32_t AlarmHelpOwner(const Alarm::Alarm& entry);

  // ScreenManagerAbs
  bool HasPendingStartScreen() const override { return m_startPending; }
  void DropPendingStartScreen() override { m_startPending = false; }
  bool ShowStartScreen() override;
  bool HasMainScreen() const override { return m_current != nullptr; }

  // KPN::Controls::ScreenContainerHostAbs: no header (slide-in) screen;
  // the top pop-up, else the current screen, is the foremost one.
  KPN::Controls::ScreenContainer* GetHeaderScreen() override { return nullptr; }
  KPN::Controls::ScreenContainer* GetForemostScreen() override;
  bool NeedsDrawing(const CGUIObject& object) override { return !object.IsInvisible(); }
  void UpdateBlinkingObjects(KPN::Controls::ScreenContainer&) override {}

  // Resource::ScreenHostAbs
  CGUICompositeObject* GetGuiObject() override { return this; }
  uint16_t GetRequestedScreenId() const override { return m_requestedId; }
  std::vector<uint16_t> GetRecentScreens(std::size_t max) const override;
  bool IsOpenAsPopup(const KPN::Controls::ScreenContainerBuildAbs* object) const override;

  // Kit object: a white background under the screens; timing ends after
  // the first drawing of a change.
  eC_Bool DoDraw() override;
  eC_Bool DoPostDraw() override;
  // Clicks, presses and releases that no screen takes end here.
  eC_Bool DoClick(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoButtonDown(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoButtonUp(const eC_Value& absX, const eC_Value& absY) override;

  void OnAnimationFinished(CGUIAnimation* animation) override;

  // The native media of the current screen while something covers it
  // (pop-ups, the help screen, the banner, image overlays), counted: the
  // first cover deactivates the screen's video player and suspends its HTML
  // viewers, the last one brings them back through GUI requests 6 and 7.
  void Cover() override;
  void Uncover(bool restore) override;
  bool IsMediaCovered() const { return m_coverCount > 0; }
  // The guards of the pop-up stack and of the help screen.
  struct PopupGuard : KPN::Controls::VideoOverlayGuard {};
  struct VideoGuard : KPN::Controls::VideoOverlayGuard {};
  // Closes the dialog screen shown over the current one (the help screen,
  // else the top dialog); the video's cover comes off with it.
  void CloseDialog();
  // GUI request 7: the HTML viewers of the screen suspended or resumed,
  // while that screen is still shown.
  void SetScreenMediaActive(intptr_t screen, bool resume);

  // The busy images over everything while deferred commands run: one
  // overlay per system image number, counted; the last release removes it.
  void ShowImageOverlay(uint16_t imageNumber, const CGUIRect& rect, bool modal) {
    m_imageOverlays.Show(imageNumber, rect, modal);
  }
  void ReleaseImageOverlay(uint16_t imageNumber) { m_imageOverlays.Release(imageNumber); }
  KPN::Controls::ImageOverlays& GetImageOverlays() { return m_imageOverlays; }

 private:
  void FinishScreenChange(bool withoutScripts);
  void StartTransition(Screen* newScreen, CGUIObject* other, int32_t duration);
  void Mark(uint32_t phase);
  void WriteScreenNames();
  void SetIntValue(uint32_t id, int32_t value);

  // Pop-ups.
  struct PopupState {
    uint16_t count = 0;
    uint16_t topId = 0;
    uint16_t helpId = 0;
    uint16_t slideId = 0;
    bool operator==(const PopupState& o) const {
      return count == o.count && topId == o.topId && helpId == o.helpId && slideId == o.slideId;
    }
  };
  void ShowPopup(Popup* popup, bool framed);
  // The pop-ups opened during a transition, in their order.
  void ShowDeferredPopups();
  void PrepareStackForPopup();
  bool RemovePopup(Popup* popup);
  KPN::Controls::ScreenContainer* TopOrCurrent();
  std::vector<Popup*> m_popups;
  std::vector<std::pair<Popup*, bool>> m_deferredPopups;
  std::set<uint16_t> m_closingDialogs;
  PopupState m_loggedPopupState;
  void LoadHelpScreen(uint16_t id, uint32_t ownerId);
  Screen* m_helpScreen = nullptr;
  uint32_t m_helpOwner = 0;
  uint16_t m_helpIndex = 0xFFFF;
  bool m_popupStateLogged = false;
  struct SlideIn {
    Screen* screen = nullptr;
    Screen* covered = nullptr;
    int32_t kind = 0;
    KPN::Controls::Control* dimming = nullptr;
    KPN::Controls::Control* owner = nullptr;
    bool shown = false;
    bool dimmed = false;
    bool ownedHere = false;
    // Push kinds: the container that holds the slide-in screen and the
    // screen it covers side by side, and where the covered screen stood.
    CGUICompositeObject* push = nullptr;
    eC_Value coveredX = 0, coveredY = 0;
  };
  SlideIn m_slideIn;
  // The shade below the top dialog and the frame around the control a
  // framed pop-up belongs to; made on first use.
  std::shared_ptr<KPN::Controls::ModalShade> m_modalShade;
  std::shared_ptr<KPN::Controls::PopupFrame> m_popupFrame;
  // The slide-in screen moves in from its edge and back out on the kit
  // timer; a hide completes when it is out.
  std::unique_ptr<CGUIAnimationMove> m_slideAnimation;
  bool m_slideAnimating = false;
  bool m_slideLeaving = false;
  SlideIn m_leavingSlide;
  eC_Value m_slideToX = 0, m_slideToY = 0;
  void StartSlideMove(CGUIObject* object, eC_Value x, eC_Value y);
  void CompleteSlideInHide(const SlideIn& slide);
  // Push kinds: the container's position before the slide-in screen came in
  // (start) and once it is in (end).
  static void PushPositions(const SlideIn& slide, eC_Value& startX, eC_Value& startY, eC_Value& endX, eC_Value& endY);
  // Push kinds: both screens into their container, or back out of it.
  void BuildPushContainer(SlideIn& slide);
  void DismantlePushContainer(const SlideIn& slide);
  // Ends a running slide-in move at once (a new show, a screen change).
  void FinishSlideMove();
  void OnSlideMoveFinished();
  KPN::Controls::PopupFrame& Frame();
  void ShowFrameOfTop();
  void UpdateModalShade();

  ScreenManagerEnvironmentAbs& m_environment;
  Resource::Manager& m_resources;
  bool m_startPending = false;
  int32_t m_startId = -1;
  Screen* m_current = nullptr;
  Screen* m_previous = nullptr;
  CGUIObject* m_transitionTarget = nullptr;
  int32_t m_transitionKind = 0;
  // The temporary container of a push transition.
  CGUICompositeObject* m_pushContainer = nullptr;
  std::unique_ptr<CGUIAnimationMove> m_animation;
  ScreenHistory m_history;
  int32_t m_currentId = -1;
  uint16_t m_requestedId = kNoScreen;
  int32_t m_pendingId = -1;
  int32_t m_pendingKind = 0;
  uint16_t m_pendingEnterScript = kNoScreen;
  uint16_t m_timeoutTarget = kNoScreen;
  bool m_firstChange = true;
  bool m_scriptsSuppressed = false;
  bool m_timingActive = false;
  std::vector<TimingMark> m_marks;
  std::string m_screenName;
  uint32_t m_timingStart = 0;
  // The alarm context of the screen opened for an alarm, and of the help
  // screen of an alarm while it is read.
  void EndAlarmContext();
  std::unique_ptr<Alarm::Alarm> m_alarmContext;
  uint16_t m_alarmScreenId = kNoScreen;
  std::unique_ptr<Alarm::Alarm> m_helpAlarm;
  uint16_t m_helpAlarmId = kNoScreen;
  int m_coverCount = 0;
  std::unique_ptr<MediaSuspension> m_mediaSuspension;
  std::unique_ptr<PopupGuard> m_popupGuard;
  std::unique_ptr<VideoGuard> m_helpGuard;
  // Last, so that the overlays go before the children list is emptied.
  KPN::Controls::ImageOverlays m_imageOverlays{
      this, [this](uint16_t imageNumber) { return m_environment.GetSystemImage(imageNumber); }};
};
