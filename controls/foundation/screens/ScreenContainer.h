// A screen container: the kit composite that owns the controls of one
// screen, pop-up, keyboard or print page, knows them by screen object type,
// keeps the tag subscriptions of all of them and is switched as a whole
// between hidden (nothing subscribed, notifications deferred) and shown
// (everything subscribed, notifications delivered). Screen adds the
// project screen's two inactivity time-outs. GUI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "render/ScreenObject.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/foundation/screens/Subscriptions.h"
#include "platform/guikit/CGUICompositeObject.h"

class ProjectAbs;

namespace KPN {
namespace Controls {

class ScreenContainerHostAbs;
class ScreenContainer;

// The controls of a container by screen object type id, in registration
// order. The value controls (1004, 1005) are filed together under 9001.
// Owns no control.
class ControlsByType {
 public:
  static constexpr uint16_t kValueControls = 9001;
  static uint16_t KeyOf(uint16_t typeId);

  explicit ControlsByType(ScreenContainer* owner) : m_owner(owner) {}
  void Register(Control* control);
  // Null when the type has no control.
  const std::deque<Control*>* Find(uint16_t typeId) const;
  // The first control of the type whose item index is the given one.
  Control* FindByIndex(uint16_t typeId, int32_t index) const;
  template <class F>
  void ForEach(F f) const {
    for (const auto& entry : m_map)
      for (Control* control : entry.second) f(*control);
  }
  void Clear() { m_map.clear(); }
  bool IsEmpty() const { return m_map.empty(); }
  ScreenContainer* GetOwner() const { return m_owner; }

 private:
  ScreenContainer* m_owner;
  std::unordered_map<uint16_t, std::deque<Control*>> m_map;
};

// Things a caller keeps with a container under an index.
struct ContainerEntry {
  struct Owned {
    virtual ~Owned() = default;
  };
  std::vector<boost::shared_ptr<void>> handles;
  std::vector<std::string> texts;
  std::vector<std::unique_ptr<Owned>> objects;
};

class ScreenContainer : public ScreenContainerBuildAbs, public ScreenObject, public CGUICompositeObject {
 public:
  static constexpr uint16_t kNoScreen = 0xFFFF;
  // Kind codes with behaviour of their own.
  enum Kind : uint16_t { KindPrintPage = 1, KindNested = 34 };

  // parent: the kit parent (null for a top-level container); environment
  // and host may be null; rect in 16.16 relative to the parent;
  // parentContainer: the kit object that holds a nested container. Starts
  // invisible unless it is a print page or nested.
  ScreenContainer(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                  const CGUIRect& rect, uint16_t screenNumber, uint16_t kind, CGUIObject* parentContainer);
  // Runs the close steps when Close did not.
  ~ScreenContainer() override;
  ScreenContainer(const ScreenContainer&) = delete;
  ScreenContainer& operator=(const ScreenContainer&) = delete;

  // ScreenObject
  bool GetFlag() const override { return m_flag; }
  uint16_t GetTypeId() const override { return 0; }
  int32_t GetIndex() const override { return -1; }
  // CGUIObject
  // Fills the container with its background colour; nothing for a
  // transparent one.
  eC_Bool DoDraw() override;

  // Accessors of the screen record's properties.
  ProjectAbs* GetRuntimeEnvironment() const { return m_environment; }
  ScreenContainerHostAbs* GetHost() const { return m_host; }
  const std::string& GetName() const { return m_name; }
  uint32_t GetBackgroundColour() const { return m_backgroundColour; }
  bool IsTranslucent() const { return (m_backgroundColour >> 24) != 0xFF; }
  Control* GetAttachedControl() const { return m_attachedControl; }
  virtual bool IsKeyboard() const { return false; }
  virtual bool IsDialog() const { return false; }
  virtual bool IsTopPopupCandidate() const { return false; }
  bool IsPrintPage() const { return m_kind == KindPrintPage; }
  virtual bool IsMovable() const { return false; }
  uint16_t GetScreenReference1() const { return m_references[0]; }
  uint16_t GetScreenReference2() const { return m_references[1]; }
  uint16_t GetScreenReference3() const { return m_references[2]; }
  uint16_t GetScreenReference4() const { return m_references[3]; }
  uint16_t GetKind() const { return m_kind; }
  uint16_t GetScreenNumber() const { return m_screenNumber; }
  bool GetOptionB() const { return m_optionB; }
  bool HasOptionA() const { return m_optionA; }
  bool GetOptionA() const { return m_optionA; }
  virtual uint32_t GetScreenTimeout() const { return 0; }
  virtual uint16_t GetTimeoutScreen() const { return 0; }
  virtual uint32_t GetSecondTimeout() const { return 0; }
  std::vector<std::pair<uint16_t, uint16_t>>& GetPairs() { return m_pairs; }
  std::pair<uint16_t, uint16_t>& GetPair(std::size_t i) { return m_pairs[i]; }
  void SetBackgroundColour(uint32_t colour) { m_backgroundColour = colour; }
  void SetAttachedControl(Control* control) { m_attachedControl = control; }
  void SetFlag(bool on) { m_flag = on; }
  void SetScreenReference1(uint16_t id) { m_references[0] = id; }
  void SetScreenReference2(uint16_t id) { m_references[1] = id; }
  void SetScreenReference3(uint16_t id) { m_references[2] = id; }
  void SetScreenReference4(uint16_t id) { m_references[3] = id; }
  void SetScreenNumber(uint16_t id) { m_screenNumber = id; }
  void SetOptionB(bool on) { m_optionB = on; }
  void SetOptionA(bool on) { m_optionA = on; }
  void ResizePairs(std::size_t n) { m_pairs.resize(n, std::make_pair(uint16_t(0), uint16_t(0))); }
  uint16_t GetEnterScript() const { return m_enterScript; }
  uint16_t GetLeaveScript() const { return m_leaveScript; }
  uint16_t GetHelpScreenId() const { return m_helpScreen; }
  uint16_t GetPropertyA() const { return m_propertyA; }
  uint16_t GetPropertyB() const { return m_propertyB; }
  uint32_t GetOptionWord() const { return m_optionWord; }
  // The screen manager sets it while the container is its slide-in screen.
  void SetShowFlag(bool on) { m_showFlag = on; }
  bool GetShowFlag() const { return m_showFlag; }
  // The kit parent given at construction.
  CGUICompositeObject* GetOwnerObject() const { return m_ownerObject; }

  // Inactivity time-outs: the screen hands them to the screen manager and
  // the runtime environment when it is shown (the base has none).
  virtual void StartScreenTimeout() {}
  virtual void StartSecondTimeout() {}
  virtual void SetScreenTimeoutMinutes(uint16_t) {}
  virtual void SetTimeoutScreen(uint16_t) {}
  virtual void SetSecondTimeoutMinutes(uint16_t) {}

  // Per-type look-ups; the header screen is asked first where noted.
  Control* FindAlarmList();                   // header first
  Control* FindParameterList(int32_t index);  // header first
  Control* FindListBox(int32_t index);
  Control* FindControl1015(int32_t index);
  Control* FindHtmlViewer(int32_t index);   // 0xFFFF: the first
  Control* FindControl1021(int32_t index);  // 0xFFFF: the first
  Control* FindScrollableView(int32_t index);
  Control* FindGraph(int32_t index);  // header first
  // Among the value controls: a control whose previous value source is the
  // tag's, else the first whose source is (with marked set: a marked one
  // first). Header first.
  Control* FindValueControl(uint32_t tagId, bool marked);
  Control* FindControl1010(uint32_t tagId, bool marked);  // header first
  void CollectControls(uint16_t typeId, std::vector<Control*>& out) const;
  void CollectControls1000(std::vector<Control*>& out) const { CollectControls(1000, out); }
  void CollectScrollableViews(std::vector<Control*>& out) const { CollectControls(1020, out); }
  void CollectControls1001(std::vector<Control*>& out) const { CollectControls(1001, out); }
  // The registered controls of a type (the screen manager's name).
  void GetControlsOfType(uint16_t typeId, std::vector<Control*>& out) const { CollectControls(typeId, out); }
  const ControlsByType& GetControlsByType() const { return m_controls; }

  void NotifyControls52();
  void NotifyControls53();
  void NotifyControls49();
  // Deletes every child, then empties the registry.
  void DeleteAllControls();
  // Tells the buttons with a screen-change action whether their screen is
  // the foremost one and re-applies their state conditions.
  void UpdateControls1000();
  // Every control's tag observer opens / closes one deferral section.
  void BeginControlUpdates();
  void EndControlUpdates();
  // Every shown control takes its value again.
  void RefreshControlValues();
  // Takes the kit objects of the list (and their children) out of the
  // process's blink manager.
  void RemoveFromBlinking(const CGUICompositeObject& objects);
  // all: clears the whole blink manager; otherwise only this container's
  // objects.
  void StopBlinking(bool all);

  // The life cycle.
  // Shown: activates, stamps the runner's date and time, invalidates.
  void OnShown();
  // ScreenContainerAbs: the container's subscriptions.
  void SubscribeTag(Value* tag, UpdateObserver* observer) override;
  void UnsubscribeTag(Value* tag, UpdateObserver* observer) override;
  uint16_t GetMaxLineWidth() const override;
  // False (and nothing done) when the subscriptions may not activate.
  bool Activate();
  bool DeactivateContainer();
  void ReadAllTags();
  virtual void OnShowing();
  virtual void OnHiding();
  void SetEntry(std::size_t index, ContainerEntry& entry);
  virtual void BringToFront(CGUIObject* child);
  // Throws std::out_of_range beyond the last entry.
  ContainerEntry& GetEntry(std::size_t index);
  boost::shared_ptr<ActivateRestrictedDataModelAccess> ActivateRestrictedAccess();
  void ResubscribeAll();
  void ReleaseAll();
  void DisconnectAll();
  // Once: deactivates, disconnects the observers, drains the work queue,
  // stops the children's blinking and deletes the children; the type
  // registry is emptied with them. A second call does nothing.
  void Close();
  bool IsClosed() const { return m_closed; }
  void ReleaseAttachedControl();
  const Subscriptions& GetSubscriptions() const { return m_subscriptions; }

  // The screen manager's names of the show and hide steps.
  // Makes the kit object visible.
  void BeginShow();
  // OnShown.
  void EndShow();
  // After a show, a pop-up's opening or a keyboard switch.
  void UpdateShown();
  void ActivateControls() { Activate(); }
  void ArmInactivityTimeout() { StartScreenTimeout(); }
  void ArmSecondTimeout() { StartSecondTimeout(); }
  void SuspendTagUpdates() { BeginControlUpdates(); }
  void ResumeTagUpdates() { EndControlUpdates(); }
  void RefreshValues() { RefreshControlValues(); }
  // A pop-up above it closed.
  void Refresh();
  // The once-only hiding of a screen that is left.
  void DeactivateOnce() { OnHiding(); }
  // Pop-up steps; a plain container does nothing.
  virtual void OnOpened() {}
  virtual void OnClosing() {}
  virtual void OnClosed() {}
  virtual bool OutlivesStack() const { return false; }
  virtual bool IsFramed() const { return false; }
  virtual bool CanClose(bool wait) { return (void)wait, true; }
  virtual bool ClosesOnOtherPopup() const { return false; }

  // The value-text templates of the screen.
  const std::vector<ValueTextTemplate>& GetValueTexts() const { return m_valueTexts; }
  // The template of a value-text index; null when there is none.
  const ValueTextTemplate* GetEmbeddedValueSources(uint32_t index) const override;

  // ScreenContainerBuildAbs
  CGUICompositeObject* GetComposite() override { return this; }
  uint16_t GetScreenId() const override { return m_screenNumber; }
  eC_Value GetHomeX() const override { return m_homeX; }
  eC_Value GetHomeY() const override { return m_homeY; }
  void SetPropertyA(uint16_t value) override { m_propertyA = value; }
  void SetPropertyB(uint16_t value) override { m_propertyB = value; }
  void SetOptionWord(uint32_t value) override { m_optionWord = value; }
  void SetEnterScript(uint16_t index) override { m_enterScript = index; }
  void SetLeaveScript(uint16_t index) override { m_leaveScript = index; }
  void SetInactivityTimeout(uint16_t minutes) override { SetScreenTimeoutMinutes(minutes); }
  void SetSecondTimeout(uint16_t minutes) override { SetSecondTimeoutMinutes(minutes); }
  void SetHelpScreenId(uint16_t id) override { m_helpScreen = id; }
  void SetFlagBit(bool on) override { m_flag = on; }
  void SetName(const std::string& name) override { m_name = name; }
  void SetValueText(std::size_t index, const ValueTextTemplate& text) override;
  void ResizePrefetchList(std::size_t count) override { m_prefetch.resize(count); }
  PrefetchEntry& GetPrefetchEntry(std::size_t index) override { return m_prefetch.at(index); }
  const std::vector<PrefetchEntry>& GetPrefetchList() const override { return m_prefetch; }
  void SetKeepPriority(uint8_t priority) override { m_keepPriority = priority; }
  uint8_t GetKeepPriority() const override { return m_keepPriority; }
  void AddChild(CGUIObject* child) override { AddObject(child); }
  void RegisterControl(Control* control) override { m_controls.Register(control); }
  void Deactivate() override { DeactivateContainer(); }

 protected:
  // The first control of the type found by index, asking the header
  // screen first when headerFirst.
  Control* FindByIndex(uint16_t typeId, int32_t index, bool headerFirst, bool firstForAll);
  ScreenContainer* HeaderScreen() const;

 private:
  Control* FindByTag(uint16_t typeId, uint32_t tagId, bool marked);

  bool m_closed = false;
  Subscriptions m_subscriptions;
  ProjectAbs* m_environment;
  ScreenContainerHostAbs* m_host;
  CGUICompositeObject* m_ownerObject;
  std::string m_name;
  uint32_t m_backgroundColour = 0;
  uint16_t m_screenNumber;
  eC_Value m_homeX;
  eC_Value m_homeY;
  uint16_t m_references[4] = {kNoScreen, kNoScreen, kNoScreen, kNoScreen};
  uint16_t m_kind;
  bool m_flag = false;
  bool m_hiddenNotified = false;
  bool m_showFlag = false;
  Control* m_attachedControl = nullptr;
  std::vector<std::pair<uint16_t, uint16_t>> m_pairs;
  bool m_optionA = false;
  bool m_optionB = false;
  ControlsByType m_controls;
  std::vector<ContainerEntry> m_entries;
  // The screen record's properties.
  uint16_t m_propertyA = 0;
  uint16_t m_propertyB = 0;
  uint32_t m_optionWord = 0;
  uint16_t m_enterScript = kNoScreen;
  uint16_t m_leaveScript = kNoScreen;
  uint16_t m_helpScreen = kNoScreen;
  std::vector<ValueTextTemplate> m_valueTexts;
  std::vector<PrefetchEntry> m_prefetch;
  uint8_t m_keepPriority = 0;
};

// A project screen: a container with the screen's inactivity time-out and
// time-out screen and a second time-out, given in minutes and kept in
// milliseconds.
class Screen : public ScreenContainer {
 public:
  using ScreenContainer::ScreenContainer;

  uint32_t GetScreenTimeout() const override { return m_screenTimeout; }
  uint16_t GetTimeoutScreen() const override { return m_timeoutScreen; }
  uint32_t GetSecondTimeout() const override { return m_secondTimeout; }
  // To the screen manager's inactivity timer.
  void StartScreenTimeout() override;
  // To the runtime environment's second inactivity timer.
  void StartSecondTimeout() override;
  void SetScreenTimeoutMinutes(uint16_t minutes) override { m_screenTimeout = uint32_t(minutes) * 60000u; }
  void SetTimeoutScreen(uint16_t screen) override { m_timeoutScreen = screen; }
  void SetSecondTimeoutMinutes(uint16_t minutes) override { m_secondTimeout = uint32_t(minutes) * 60000u; }

 private:
  uint32_t m_screenTimeout = 0;
  uint16_t m_timeoutScreen = 0;
  uint32_t m_secondTimeout = 0;
};

// Makes the project screens that the screen deserializers read.
class ScreenContainerMaker : public ScreenContainerMakerAbs {
 public:
  ScreenContainerMaker(ProjectAbs* environment, ScreenContainerHostAbs* host)
      : m_environment(environment), m_host(host) {}
  std::unique_ptr<ScreenContainerBuildAbs> MakeScreen(CGUICompositeObject* owner, const CGUIRect& rect,
                                                      uint16_t screenId, uint8_t kind,
                                                      CGUICompositeObject* parent) override;
  void SetHost(ScreenContainerHostAbs* host) { m_host = host; }

 private:
  ProjectAbs* m_environment;
  ScreenContainerHostAbs* m_host;
};

}  // namespace Controls
}  // namespace KPN
