/*
 * Runs the life of one screen: it keeps the controls by type, answers look-ups, and passes showing
 * and hiding on to the controls. Some look-ups ask the host's header screen first and fall back to
 * the container's own controls. Tag subscriptions are switched on after the controds have been
 * told of activation and off before they are told of leaving. Closing follows a fixed order,
 * deactivate, disconnect, drain the work queue, stop blinking, delete, so that the controls still
 * exist during the earlier steps.
 */
#include "controls/foundation/screens/ScreenContainer.h"

#include <stdexcept>

#include "controls/foundation/Control.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "project/ProjectAbs.h"
#include "render/BlinkManager.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"
#include "tags/store/ValueManager.h"
#include "utility/WorkQueue.h"

namespace KPN {
namespace Controls {

namespace {
// Index 65535 stands for the first registered control, but only in look-ups that pass firstForAll;
// elsewhere it is compared like an ordinary index.
const int32_t kFirstOfType = 0xFFFF;
}

// Types 1004 and 1005 share one list, so asking for either finds controls of both, in the order
// they were registered.
uint16_t ControlsByType::KeyOf(uint16_t typeId) { return typeId == 1004 || typeId == 1005 ? kValueControls : typeId; }

void ControlsByType::Register(Control* control) {
  if (control) m_map[KeyOf(control->GetTypeId())].push_back(control);
}

const std::deque<Control*>* ControlsByType::Find(uint16_t typeId) const {
  const auto it = m_map.find(KeyOf(typeId));
  return it == m_map.end() ? nullptr : &it->second;
}

// If two controls in a list share an index, the one registered first is returned.
Control* ControlsByType::FindByIndex(uint16_t typeId, int32_t index) const {
  if (const std::deque<Control*>* controls = Find(typeId))
    for (Control* control : *controls)
      if (control->GetIndex() == index) return control;
  return nullptr;
}

ScreenContainer::ScreenContainer(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                                 const CGUIRect& rect, uint16_t screenNumber, uint16_t kind,
                                 CGUIObject* parentContainer)
    : CGUICompositeObject(parent, rect.GetX1(), rect.GetY1(), rect.GetWidth(), rect.GetHeight()),
      m_subscriptions(this, kind == KindPrintPage, parentContainer),
      m_environment(environment),
      m_host(host),
      m_ownerObject(parent),
      m_screenNumber(screenNumber),
      m_homeX(rect.GetX1()),
      m_homeY(rect.GetY1()),
      m_kind(kind),
      m_controls(this) {
  // A container without a parent container starts hidden until BeginShow; nested ones and print
  // pages are not hidden here.
  if (!parentContainer && kind != KindPrintPage) SetInvisible(true);
}

ScreenContainer::~ScreenContainer() { Close(); }

eC_Bool ScreenContainer::DoDraw() {
  if ((m_backgroundColour >> 24) == 0) return false;
  if (m_host && !m_host->NeedsDrawing(*this)) return false;
  const CGUIRect r = GetAbsRect();
  DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), m_backgroundColour);
  return true;
}

// The header gets null when it asks for its own header, which ends the recursion in FindAlarmList
// and FindByTag after one step.
ScreenContainer* ScreenContainer::HeaderScreen() const {
  ScreenContainer* header = m_host ? m_host->GetHeaderScreen() : nullptr;
  return header == this ? nullptr : header;
}

Control* ScreenContainer::FindByIndex(uint16_t typeId, int32_t index, bool headerFirst, bool firstForAll) {
  // The inner call passes headerFirst as false, so the header searches only its own controls; a
  // miss there continues below.
  if (headerFirst)
    if (ScreenContainer* header = HeaderScreen())
      if (Control* found = header->FindByIndex(typeId, index, false, firstForAll)) return found;
  if (firstForAll && index == kFirstOfType) {
    const std::deque<Control*>* controls = m_controls.Find(typeId);
    return controls && !controls->empty() ? controls->front() : nullptr;
  }
  return m_controls.FindByIndex(typeId, index);
}

Control* ScreenContainer::FindAlarmList() {
  if (ScreenContainer* header = HeaderScreen())
    if (Control* found = header->FindAlarmList()) return found;
  const std::deque<Control*>* controls = m_controls.Find(1009);
  return controls && !controls->empty() ? controls->front() : nullptr;
}

// The flags differ by type: parameter lists and graphs are sought in the header first, while index
// 65535 means the first control only for HTML viewers and type 1021.
Control* ScreenContainer::FindParameterList(int32_t index) { return FindByIndex(1014, index, true, false); }
Control* ScreenContainer::FindListBox(int32_t index) { return FindByIndex(1022, index, false, false); }
Control* ScreenContainer::FindControl1015(int32_t index) { return FindByIndex(1015, index, false, false); }
Control* ScreenContainer::FindHtmlViewer(int32_t index) { return FindByIndex(1023, index, false, true); }
Control* ScreenContainer::FindControl1021(int32_t index) { return FindByIndex(1021, index, false, true); }
Control* ScreenContainer::FindScrollableView(int32_t index) { return FindByIndex(1020, index, false, false); }
Control* ScreenContainer::FindGraph(int32_t index) { return FindByIndex(1007, index, true, false); }

Control* ScreenContainer::FindByTag(uint16_t typeId, uint32_t tagId, bool marked) {
  if (ScreenContainer* header = HeaderScreen())
    if (Control* found = header->FindByTag(typeId, tagId, marked)) return found;
  const std::deque<Control*>* controls = m_controls.Find(typeId);
  ValueManager* values = ValueManager::Instance();
  Value* tag = values ? values->GetValue(tagId) : nullptr;
  // An unknown tag must end here: as a null pointer it would equal the tag of a source that has
  // none.
  if (!controls || !tag) return nullptr;
  auto refersTo = [tag](const ValueSourceAbs* source) { return source && source->GetTag() == tag; };
  // Previous value sources are tried over the whole list before current ones. If the first control
  // shows the tag now and the third has it as its previous source, the third is returned.
  for (Control* control : *controls) {
    const ValueControl* value = dynamic_cast<const ValueControl*>(control);
    if (value && refersTo(value->GetPreviousValueSource())) return control;
  }
  // The value controls keep no marked byte yet: the first one that shows
  // the tag answers either way.
  (void)marked;
  for (Control* control : *controls)
    if (refersTo(control->GetValueSource())) return control;
  return nullptr;
}

Control* ScreenContainer::FindValueControl(uint32_t tagId, bool marked) {
  return FindByTag(ControlsByType::kValueControls, tagId, marked);
}

Control* ScreenContainer::FindControl1010(uint32_t tagId, bool marked) { return FindByTag(1010, tagId, marked); }

// Appends to what out already holds. Asking for 1004 and then 1005 adds the same controls twice,
// since they share a list.
void ScreenContainer::CollectControls(uint16_t typeId, std::vector<Control*>& out) const {
  if (const std::deque<Control*>* controls = m_controls.Find(typeId))
    out.insert(out.end(), controls->begin(), controls->end());
}

void ScreenContainer::NotifyControls52() {
  m_controls.ForEach([](Control& c) { c.ControlHookA(); });
}

void ScreenContainer::NotifyControls53() {
  m_controls.ForEach([](Control& c) { c.ControlHookB(); });
}

void ScreenContainer::NotifyControls49() {
  m_controls.ForEach([](Control& c) { c.PrepareRestore(); });
}

void ScreenContainer::DeleteAllControls() {
  RemoveAllObjects();
  m_controls.Clear();
}

void ScreenContainer::UpdateControls1000() {
  if (const std::deque<Control*>* buttons = m_controls.Find(1000)) {
    for (Control* button : *buttons) button->ApplyStateConditions(nullptr, true);
  }
}

void ScreenContainer::BeginControlUpdates() {
  m_controls.ForEach([](Control& c) { c.BeginDeferral(); });
}

void ScreenContainer::EndControlUpdates() {
  m_controls.ForEach([](Control& c) {
    // A control registered after BeginControlUpdates has no deferral open, so there is nothing to
    // end for it.
    if (c.GetDeferralCount() != 0) c.EndDeferral();
  });
}

void ScreenContainer::RefreshControlValues() {
  m_controls.ForEach([](Control& c) {
    if (c.GetKitObject() && !c.GetKitObject()->IsInvisible()) c.OnShownValueChanged();
  });
}

void ScreenContainer::RemoveFromBlinking(const CGUICompositeObject& objects) {
  BlinkManager* blink = BlinkManager::Instance();
  // Nested composites are walked as well, so objects at any depth stop blinking.
  for (unsigned i = 0; i < objects.GetNumberOfChildren(); ++i) {
    CGUIObject* child = objects.GetChild(i);
    if (child->IsCompositeObject()) RemoveFromBlinking(static_cast<const CGUICompositeObject&>(*child));
    if (blink) blink->Remove(child);
  }
}

void ScreenContainer::StopBlinking(bool all) {
  if (!all) {
    RemoveFromBlinking(*this);
  } else if (BlinkManager* blink = BlinkManager::Instance()) {
    // Empties the shared blink manager, including objects that belong to other screens.
    blink->Clear();
  }
}

void ScreenContainer::OnShown() {
  // The result is not used: even when activation is refused, the clock is refreshed and the area
  // redrawn.
  Activate();
  if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) runner->RefreshClock();
  InvalidateArea();
}

void ScreenContainer::SubscribeTag(Value* tag, UpdateObserver* observer) { m_subscriptions.Subscribe(tag, observer); }

void ScreenContainer::UnsubscribeTag(Value* tag, UpdateObserver* observer) {
  m_subscriptions.Unsubscribe(tag, observer);
}

uint16_t ScreenContainer::GetMaxLineWidth() const { return 0x7FFF; }

bool ScreenContainer::Activate() {
  if (!m_subscriptions.MayActivate()) return false;
  OnShowing();
  m_controls.ForEach([](Control& c) {
    c.OnScreenActivated();
    c.BroadcastLayerHookA();
  });
  // Comes last, so that each control has run its activation hooks before the subscriptions go
  // live.
  m_subscriptions.Activate();
  return true;
}

bool ScreenContainer::DeactivateContainer() {
  // The host is told even when the deactivation is then refused.
  if (m_host) m_host->UpdateBlinkingObjects(*this);
  if (!m_subscriptions.MayActivate()) return false;
  OnHiding();
  // The mirror image of Activate: subscriptions stop before the controls are told that the screen
  // was left.
  m_subscriptions.Deactivate();
  m_controls.ForEach([](Control& c) {
    c.OnScreenLeft();
    c.BroadcastLayerHookB();
  });
  return true;
}

void ScreenContainer::ReadAllTags() { m_subscriptions.ReadAll(); }

void ScreenContainer::OnShowing() { m_hiddenNotified = false; }

void ScreenContainer::OnHiding() {
  // Layer resources are released once per showing; a second hide without OnShowing in between does
  // nothing.
  if (m_hiddenNotified) return;
  m_controls.ForEach([](Control& c) { c.ReleaseLayerResources(); });
  m_hiddenNotified = true;
}

void ScreenContainer::SetEntry(std::size_t index, ContainerEntry& entry) {
  if (m_entries.size() < index + 1) m_entries.resize(index + 1);
  // Swapping hands the former entry back through the same argument. Setting index 4 in a list of 2
  // grows it to 5, and the caller receives a default-made entry.
  std::swap(m_entries[index], entry);
}

void ScreenContainer::BringToFront(CGUIObject* child) {
  if (!child || GetNumberOfChildren() == 0) return;
  // The last child is the frontmost, so one already there is only redrawn.
  if (GetChild(GetNumberOfChildren() - 1) != child) CGUICompositeObject::BringToFront(child);
  child->InvalidateArea();
}

ContainerEntry& ScreenContainer::GetEntry(std::size_t index) {
  if (index >= m_entries.size()) throw std::out_of_range("vector::at out of range");
  return m_entries[index];
}

boost::shared_ptr<ActivateRestrictedDataModelAccess> ScreenContainer::ActivateRestrictedAccess() {
  return boost::shared_ptr<ActivateRestrictedDataModelAccess>(
      new ActivateRestrictedDataModelAccess(m_subscriptions.CollectTags()));
}

void ScreenContainer::ResubscribeAll() { m_subscriptions.ReconnectAll(); }
void ScreenContainer::ReleaseAll() { m_subscriptions.ReleaseAll(); }
void ScreenContainer::DisconnectAll() { m_subscriptions.DisconnectAll(); }

// Takes effect once, whether called directly or by the destructor. The flag is set before any step
// runs, so a call that arrives during the closing returns at once.
void ScreenContainer::Close() {
  if (m_closed) return;
  m_closed = true;
  // Deactivation runs the controls' leaving hooks, so it has to happen while they still exist.
  if (m_subscriptions.IsActive()) DeactivateContainer();
  DisconnectAll();
  // No notification queued for a control may reach it once it is gone.
  Utility::WorkQueue::Instance().ProcessPending();
  ReleaseAttachedControl();
  // Blinking objects are found by walking the children, so this must come before DeleteAllControls
  // removes them.
  StopBlinking(false);
  // The registry goes with the children, so that no look-up reaches a
  // deleted control.
  DeleteAllControls();
}

void ScreenContainer::ReleaseAttachedControl() {
  if (m_attachedControl) m_attachedControl->FlushRedraw();
}

// The first half of showing changes visibility only; controls and tags become active in EndShow,
// through OnShown and Activate.
void ScreenContainer::BeginShow() { SetInvisible(false); }

void ScreenContainer::EndShow() { OnShown(); }

void ScreenContainer::UpdateShown() {
  UpdateControls1000();
  InvalidateArea();
}

void ScreenContainer::Refresh() {
  UpdateControls1000();
  InvalidateArea();
}

void ScreenContainer::SetValueText(std::size_t index, const ValueTextTemplate& text) {
  // Grows on demand and fills gaps with default-made templates: after index 3 is set first,
  // indexes 0 to 2 yield such a template, not null.
  if (m_valueTexts.size() <= index) m_valueTexts.resize(index + 1);
  m_valueTexts[index] = text;
}

// The pointer leads into the vector and holds until SetValueText next enlarges it.
const ValueTextTemplate* ScreenContainer::GetEmbeddedValueSources(uint32_t index) const {
  return index < m_valueTexts.size() ? &m_valueTexts[index] : nullptr;
}

void Screen::StartScreenTimeout() {
  if (GetHost()) GetHost()->SetScreenTimeout(m_screenTimeout, m_timeoutScreen);
}

void Screen::StartSecondTimeout() {
  if (GetRuntimeEnvironment()) GetRuntimeEnvironment()->SetInactivityTimeout(static_cast<int32_t>(m_secondTimeout));
}

std::unique_ptr<ScreenContainerBuildAbs> ScreenContainerMaker::MakeScreen(CGUICompositeObject* owner,
                                                                          const CGUIRect& rect, uint16_t screenId,
                                                                          uint8_t kind, CGUICompositeObject* parent) {
  // The container is owned by its maker's caller, not by a kit parent; the
  // screen manager adds it to its composite when it shows it.
  std::unique_ptr<Screen> screen(new Screen(nullptr, m_environment, m_host, rect, screenId, kind, parent));
  (void)owner;
  // Ownership passes to the caller, who handles the screen through its build interface from here
  // on.
  return std::unique_ptr<ScreenContainerBuildAbs>(std::move(screen));
}

}  // namespace Controls
}  // namespace KPN
