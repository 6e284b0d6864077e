/*
 * Gives screen controls their tag-driven state, visibility and geometry, and the layers that paint
 * them. BindTags reads the record, subscribes the tags through the owner and applies each group
 * once by force; OnTagChanged later reapplies the groups that the changed data concerns. State
 * layers lie in one flat list cut into groups of m_layersPerState, and m_firstLayer is the index
 * where the shown group starts, negative for none. ValueControl adds a value source that can be
 * replaced for a while and then restored.
 */
#include "controls/foundation/Control.h"

#include <algorithm>

#include "controls/foundation/CreationContextAbs.h"
#include "controls/foundation/Layer.h"
#include "controls/foundation/ScreenContainerAbs.h"
#include "controls/foundation/StateOverlayLayer.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIObject.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/BlinkManager.h"
#include "tags/store/ValueManager.h"

namespace KPN {
namespace Controls {

namespace {

// Offsets are counted from the start of the record, while the pointer starts at kBindingOffset, so
// the difference is the index. Offsets below kBindingOffset are not allowed.
uint32_t U32(const uint8_t* binding, int recordOffset) {
  return KPN::DeSer::U32At(binding, static_cast<std::size_t>(recordOffset - Control::kBindingOffset));
}

uint8_t U8(const uint8_t* binding, int recordOffset) { return binding[recordOffset - Control::kBindingOffset]; }

template <class Fn>
void ForEachKitTarget(CGUIObject* kit, Fn fn) {
  // Reaches the kit object and its direct children, but not the children of nested composites.
  if (!kit) return;
  fn(kit);
  if (!kit->IsCompositeObject()) return;
  auto* composite = static_cast<CGUICompositeObject*>(kit);
  for (unsigned i = 0; i < composite->GetNumberOfChildren(); ++i) fn(composite->GetChild(i));
}

// Emptying the list as well makes it reusable and a second call harmless.
void DeleteLayers(std::vector<Layer*>& layers) {
  for (Layer* layer : layers) delete layer;
  layers.clear();
}

}  // namespace

// Only the low four bits count: 0 takes no touches, 2 adds long clicks, 3 adds double clicks, and
// other values are plainly operable. A byte of 0x12 therefore means long clicks.
Control::TouchMode Control::TouchModeOf(uint8_t byte23) {
  const uint8_t mode = byte23 & 0x0F;
  return TouchMode{mode != 0, mode == 2, mode == 3};
}

Control::Control(CGUIObject* kitObject, ScreenContainerAbs* owner, bool operable, bool longClickMode,
                 bool doubleClickMode)
    : m_kitObject(kitObject),
      m_owner(owner),
      m_operable(operable),
      m_longClickMode(longClickMode),
      m_doubleClickMode(doubleClickMode) {}

Control::~Control() {
  // The owner is told first, while layers and subscriptions are still in place.
  if (m_tellsOwnerOfEnd && m_owner) m_owner->OnControlEnd(this);
  DeleteLayers(m_frameLayers);
  DeleteLayers(m_conditionOverlays);
  for (Layer* layer : m_stateLayers) delete layer;
  m_stateLayers.clear();
  m_frameLayer = nullptr;
  for (const StateCondition& c : m_stateConditions) UnsubscribeTag(c.tag);
  for (const VisibilityCondition& c : m_visibilityConditions) UnsubscribeTag(c.tag);
  UnsubscribeTag(m_xTag);
  UnsubscribeTag(m_yTag);
  UnsubscribeTag(m_heightTag);
  UnsubscribeTag(m_widthTag);
  // CompositeControl lists Control as its last base, so this destructor runs before that of the
  // kit part and the pointer is still valid there.
  if (BlinkManager* blink = BlinkManager::Instance()) blink->Remove(m_kitObject);
}

// Each step checks for itself whether the data concerns it, so one tag may drive several of them.
void Control::OnTagChanged(DataModel::DataAbs* data) {
  ApplyGeometryTags(data, false);
  ApplyStateConditions(data, false);
  ApplyVisibilityConditions(data, false);
}

// Several changes marked as pending end in a single redraw request.
void Control::FlushRedraw() {
  if (!m_redrawPending) return;
  if (m_kitObject) m_kitObject->InvalidateArea();
  m_redrawPending = false;
}

// Takes ownership of the handler and drops the one set before.
void Control::SetValueHandler(ValueHandlerAbs* handler) { m_valueHandler.reset(handler); }

void Control::OnValueChanged() {
  if (m_valueHandler) m_valueHandler->OnValueChanged();
}

// The index is -1 while no condition holds, hence the range check before the list is read.
bool Control::IsActiveStyle(uint8_t style) const {
  return m_activeCondition >= 0 && static_cast<std::size_t>(m_activeCondition) < m_stateConditions.size() &&
         m_stateConditions[static_cast<std::size_t>(m_activeCondition)].style == style;
}

// Half transparency needs both a disabled kit object and a translucent style; otherwise the
// control is opaque.
uint8_t Control::GetAlpha() const {
  return m_kitObject && m_kitObject->IsDisabled() && IsConditionStyleTranslucent() ? 128 : 255;
}

// A colour with alpha 0 stays invisible. Any other alpha is replaced, not scaled: 0x40FF0000
// becomes 0xFFFF0000, or 0x80FF0000 while the control is dimmed.
GUIColor_t Control::ApplyAlpha(GUIColor_t colour) const {
  if ((colour & 0xFF000000u) == 0) return colour;
  return (colour & 0x00FFFFFFu) | (static_cast<GUIColor_t>(GetAlpha()) << 24);
}

const Value* Control::GetActiveConditionTag() const {
  if (m_activeCondition < 0 || std::size_t(m_activeCondition) >= m_stateConditions.size()) return nullptr;
  return m_stateConditions[std::size_t(m_activeCondition)].tag;
}

// A result of 0 may mean that no condition is active or that the active one has the value 0.
uint32_t Control::GetConditionValue() const {
  if (m_activeCondition < 0 || static_cast<std::size_t>(m_activeCondition) >= m_stateConditions.size()) return 0;
  return m_stateConditions[static_cast<std::size_t>(m_activeCondition)].value;
}

// The control owns the layer from here on and deletes it in its destructor. Frame layers are drawn
// whatever state is shown.
void Control::AddFrameLayer(Layer* layer) {
  if (layer) m_frameLayers.push_back(layer);
}

bool Control::DoDrag(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) { return false; }
bool Control::DoClick(const eC_Value&, const eC_Value&) { return false; }
bool Control::DoButtonDown(const eC_Value&, const eC_Value&) { return false; }
bool Control::DoButtonUp(const eC_Value&, const eC_Value&) { return false; }

// ---- tags ----

void Control::SubscribeTag(Value* tag) {
  // Subscriptions are kept by the owner. A control without one can still read a tag, but gets no
  // change notices through this path.
  if (!tag || !m_owner) return;
  m_owner->SubscribeTag(tag, this);
}

void Control::UnsubscribeTag(Value* tag) {
  if (!tag || !m_owner) return;
  m_owner->UnsubscribeTag(tag, this);
}

// Pair each call with UnsubscribeTag on the same tag, as the destructor does for the tags bound
// here. The result may be null and is to be checked or passed to functions that accept null.
Value* Control::GetAndSubscribeTag(uint32_t tagId) {
  if (tagId == kNoTag) return nullptr;
  Value* tag = ValueManager::Instance()->GetValue(tagId);
  SubscribeTag(tag);
  return tag;
}

// The tag must not be null. With activeWhenSet false, the condition holds while the tag is clear.
bool Control::Holds(const Value* tag, bool activeWhenSet) { return tag->AsBool() == activeWhenSet; }

// Compares the underlying data and not the Value pointers. Null data concerns no tag, so a first
// evaluation has to use the forced flag.
bool Control::Concerns(const Value* tag, const DataModel::DataAbs* data) {
  return tag && data && tag->GetData() == data;
}

// Call once per control, with the kit object already at its configured rectangle, because that
// rectangle becomes the reference for relative geometry.
bool Control::BindTags(bool noConditionStyles, const uint8_t* binding, const CreationContextAbs* context) {
  // The record has room for four conditions of each kind, so a larger count is cut to 4.
  const uint8_t stateCount = std::min<uint8_t>(U8(binding, kStateCountOffset), 4);
  for (int i = 0; i < stateCount; ++i) {
    Value* tag = GetAndSubscribeTag(U32(binding, kStateTagOffset + 4 * i));
    // Slots without a tag are left out, so list positions can differ from record slots: if slot 0
    // is empty, slot 1 becomes condition 0.
    if (!tag) continue;
    const uint8_t style = noConditionStyles ? 0 : U8(binding, kStateStyleOffset + i);
    // One flag byte per slot serves both kinds of condition: bit 6 for the state condition, bit 7
    // for the visibility condition.
    const bool whenSet = (U8(binding, kConditionFlagsOffset + i) & 0x40) != 0;
    m_stateConditions.push_back(StateCondition{tag, U32(binding, kStateValueOffset + 4 * i), style, whenSet});
  }
  // No tag has changed yet, so force makes the present tag values count.
  ApplyStateConditions(nullptr, true);

  const uint8_t visibilityCount = std::min<uint8_t>(U8(binding, kVisibilityCountOffset), 4);
  for (int i = 0; i < visibilityCount; ++i) {
    Value* tag = GetAndSubscribeTag(U32(binding, kVisibilityTagOffset + 4 * i));
    if (!tag) continue;
    const bool whenSet = (U8(binding, kConditionFlagsOffset + i) & 0x80) != 0;
    m_visibilityConditions.push_back(VisibilityCondition{tag, whenSet});
  }
  const bool visibilityChanged = ApplyVisibilityConditions(nullptr, true);
  if (!m_geometryTagsEnabled) return visibilityChanged;

  m_xTag = GetAndSubscribeTag(U32(binding, kXTagOffset));
  m_yTag = GetAndSubscribeTag(U32(binding, kYTagOffset));
  m_widthTag = GetAndSubscribeTag(U32(binding, kWidthTagOffset));
  m_heightTag = GetAndSubscribeTag(U32(binding, kHeightTagOffset));
  // Lets ApplyGeometryTags return at once for controls without geometry tags.
  m_noGeometryTags = !m_xTag && !m_yTag && !m_widthTag && !m_heightTag;
  m_sizeRelative = context && context->AreTagSizesRelative();
  m_positionRelative = context && context->AreTagPositionsRelative();
  // The starting rectangle is kept in whole pixels and must be stored before the forced call
  // below, which uses it. Relative tags always add to this rectangle: from x 100, tag values 5 and
  // then 8 give 105 and 108, not 113.
  if (m_kitObject) {
    const CGUIRect r = m_kitObject->GetRelRect();
    m_initialRect = PixelRect{static_cast<int16_t>(eC_ToInt(r.GetX1())), static_cast<int16_t>(eC_ToInt(r.GetY1())),
                              static_cast<int16_t>(eC_ToInt(r.GetX2())), static_cast<int16_t>(eC_ToInt(r.GetY2()))};
  }
  return ApplyGeometryTags(nullptr, true);
}

// ---- state and visibility conditions ----

void Control::SetKitDisabled(bool on) {
  ForEachKitTarget(m_kitObject, [on](CGUIObject* o) { o->SetDisabled(on); });
}

void Control::SetKitInvisible(bool on) {
  ForEachKitTarget(m_kitObject, [on](CGUIObject* o) { o->SetInvisible(on); });
}

// The previous overlay goes first, so at most one exists. Hatch and fill need an overlay layer of
// their own; other styles only set the active index.
void Control::SelectCondition(int8_t first) {
  DeleteLayers(m_conditionOverlays);
  if (first >= 0) {
    m_activeCondition = first;
    const StateCondition& c = m_stateConditions[static_cast<std::size_t>(first)];
    if (c.style == StyleHatch || c.style == StyleFill)
      m_conditionOverlays.push_back(new StateOverlayLayer(this, m_frameLayer, c.style, c.value));
  } else {
    m_activeCondition = -1;
  }
  if (m_kitObject) m_kitObject->InvalidateArea();
}

bool Control::ApplyStateConditions(const DataModel::DataAbs* data, bool forced) {
  if (m_stateConditions.empty()) return false;
  // Without force, data that drives none of the state conditions ends the call before any tag is
  // read.
  if (!forced && std::none_of(m_stateConditions.begin(), m_stateConditions.end(),
                              [data](const StateCondition& c) { return Concerns(c.tag, data); }))
    return false;
  int8_t first = -1;
  // The first condition that holds wins, so the order in the record is the priority.
  for (std::size_t i = 0; i < m_stateConditions.size(); ++i)
    if (Holds(m_stateConditions[i].tag, m_stateConditions[i].activeWhenSet)) {
      first = static_cast<int8_t>(i);
      break;
    }
  const bool active = first >= 0;
  // Nothing is rebuilt if both the disabled flag and the winning condition are unchanged. The
  // index matters too, since a switch from condition 0 to 1 keeps the control disabled but may
  // change its look.
  if (m_kitObject && m_kitObject->IsDisabled() == active && m_activeCondition == first) return false;
  SelectCondition(first);
  // Must come before the alpha is taken, because GetAlpha reads the kit object's disabled flag.
  SetKitDisabled(active);
  const uint8_t alpha = active ? GetAlpha() : 255;
  for (Layer* layer : m_stateLayers) layer->SetAlpha(alpha);
  for (Layer* layer : m_frameLayers) layer->SetAlpha(alpha);
  if (m_kitObject) m_kitObject->InvalidateArea();
  return true;
}

bool Control::ApplyVisibilityConditions(const DataModel::DataAbs* data, bool forced) {
  if (m_visibilityConditions.empty()) return false;
  if (!forced && std::none_of(m_visibilityConditions.begin(), m_visibilityConditions.end(),
                              [data](const VisibilityCondition& c) { return Concerns(c.tag, data); }))
    return false;
  // A condition that holds hides the object, and one is enough.
  bool invisible = false;
  for (const VisibilityCondition& c : m_visibilityConditions)
    if (Holds(c.tag, c.activeWhenSet)) {
      invisible = true;
      break;
    }
  // Compared before the flag is set, or the result would always be false.
  const bool changed = m_kitObject && m_kitObject->IsInvisible() != invisible;
  SetKitInvisible(invisible);
  // ValueControl::OnShownValueChanged skips hidden objects, so this call lets an object that
  // reappears catch up with its value.
  OnValueChanged();
  return changed;
}

bool Control::VisibilityConditionConcerns(const DataModel::DataAbs* data) const {
  return std::any_of(m_visibilityConditions.begin(), m_visibilityConditions.end(),
                     [data](const VisibilityCondition& c) { return Concerns(c.tag, data); });
}

// Reads the tags directly and changes nothing, so the answer does not depend on the last applied
// state.
bool Control::VisibilityConditionHolds() const {
  return std::any_of(m_visibilityConditions.begin(), m_visibilityConditions.end(),
                     [](const VisibilityCondition& c) { return c.tag && Holds(c.tag, c.activeWhenSet); });
}

// ---- geometry ----

bool Control::ApplyGeometryTags(const DataModel::DataAbs* data, bool forced) {
  if (m_noGeometryTags || !m_kitObject) return false;
  // The kit rectangle includes the border inset on each side. The calculation works on the
  // rectangle without it and adds it back at the end.
  const eC_Value inset = m_borderInset;
  const CGUIRect current = m_kitObject->GetRelRect();
  const eC_Value x1 = current.GetX1() + inset, y1 = current.GetY1() + inset;
  const eC_Value x2 = current.GetX2() - inset, y2 = current.GetY2() - inset;
  const eC_Value initLeft = eC_FromInt(m_initialRect.left) + inset, initTop = eC_FromInt(m_initialRect.top) + inset;
  const eC_Value initRight = eC_FromInt(m_initialRect.right) - inset;
  const eC_Value initBottom = eC_FromInt(m_initialRect.bottom) - inset;

  // A mirrored axis starts from the opposite corner.
  eC_Value left = m_mirroredH ? x2 : x1;
  eC_Value top = m_mirroredV ? y2 : y1;
  // In second-corner mode this variable holds the opposite x coordinate, otherwise a signed width.
  // For a mirrored rectangle from 10 to 50, left is 50 and the width -40, which leads back to 10.
  eC_Value width = m_secondCornerMode ? (m_mirroredH ? x1 : x2) : (m_mirroredH ? x1 - x2 : x2 - x1);
  eC_Value height = m_secondCornerMode ? (m_mirroredV ? y1 : y2) : (m_mirroredV ? y1 - y2 : y2 - y1);

  bool taken = false;
  auto take = [&](Value* tag, eC_Value& target, eC_Value relativeBase, bool relative) {
    // Tags that did not change keep their current value. If only x changes to 20 in a rectangle
    // from 10 to 50, it becomes 20 to 60, or 20 to 50 in second-corner mode, where the far corner
    // stays put.
    if (!tag || !(forced || Concerns(tag, data))) return;
    target = eC_FromInt(tag->GetInt16()) + (relative ? relativeBase : 0);
    taken = true;
  };
  take(m_xTag, left, initLeft, m_positionRelative);
  take(m_yTag, top, initTop, m_positionRelative);
  // A relative size adds to the initial one: with an initial width of 40, a tag value of -10 gives
  // 30.
  take(m_widthTag, width, m_secondCornerMode ? initRight : initRight - initLeft, m_sizeRelative);
  take(m_heightTag, height, m_secondCornerMode ? initBottom : initBottom - initTop, m_sizeRelative);
  if (!taken) return false;

  const eC_Value right = m_secondCornerMode ? width : left + width;
  const eC_Value bottom = m_secondCornerMode ? height : top + height;
  // Remembered for the next call, which has to know which corner the kit rectangle's left and top
  // came from. Equal coordinates count as not mirrored.
  m_mirroredH = right < left;
  m_mirroredV = bottom < top;
  // The kit object needs ordered corners, so they are sorted here before the inset is added.
  const eC_Value nx1 = std::min(left, right) - inset, nx2 = std::max(left, right) + inset;
  const eC_Value ny1 = std::min(top, bottom) - inset, ny2 = std::max(top, bottom) + inset;
  // The old area is marked before the move and the new one after it, so that no remains are left
  // at the old place.
  m_kitObject->InvalidateArea();
  m_kitObject->SetRelXPos(nx1);
  m_kitObject->SetRelYPos(ny1);
  m_kitObject->SetWidth(nx2 - nx1);
  m_kitObject->SetHeight(ny2 - ny1);
  // Layers hear of the change only now, when the kit object already has its new rectangle.
  for (Layer* layer : m_stateLayers) layer->GeometryChanged();
  OnGeometryChanged();
  m_kitObject->InvalidateArea();
  return true;
}

// ---- layers and states ----

void Control::SwitchState(bool on) {
  if (m_firstLayer < 0) return;
  // The last group may be incomplete, so the end is limited to the layers that exist.
  const std::size_t end = std::min<std::size_t>(m_stateLayers.size(), m_firstLayer + m_layersPerState);
  for (std::size_t i = static_cast<std::size_t>(m_firstLayer); i < end; ++i) {
    m_stateLayers[i]->SwitchOnOff(on);
    // Text is placed each time its layer comes into view.
    if (on && m_stateLayers[i]->IsTextLayer()) m_stateLayers[i]->PlaceText();
  }
}

// Takes ownership of the layer. The first layer sets up a state 0 with one layer per state if
// nothing else was configured.
void Control::AddLayer(Layer* layer) {
  if (!layer) return;
  m_stateLayers.push_back(layer);
  if (m_firstLayer < 0) m_firstLayer = 0;
  if (m_layersPerState == 0) m_layersPerState = 1;
  const std::size_t index = m_stateLayers.size() - 1;
  // Only layers of the shown group are switched on: with two layers per state and state 0 shown,
  // indexes 0 and 1 go on and index 2 does not.
  if (index >= static_cast<std::size_t>(m_firstLayer) && index < m_firstLayer + m_layersPerState)
    layer->SwitchOnOff(true);
  UpdateBlinking();
}

void Control::SetState(uint32_t state) {
  // With three layers per state, state 2 starts at index 6 and covers 6 to 8. The product is
  // formed in 64 bits so that a large state number cannot wrap.
  const int64_t first = static_cast<int64_t>(state) * m_layersPerState;
  if (m_firstLayer == first) return;
  // The old group is switched off while m_firstLayer still points to it; with no state shown the
  // loop does not run.
  for (std::size_t i = static_cast<std::size_t>(std::max<int32_t>(m_firstLayer, 0));
       m_firstLayer >= 0 && i < std::min<std::size_t>(m_stateLayers.size(), m_firstLayer + m_layersPerState); ++i)
    m_stateLayers[i]->SwitchOnOff(false);
  m_firstLayer = static_cast<int32_t>(first);
  // A state beyond the last layer switches nothing on, so the control then shows no state layer.
  SwitchState(true);
  UpdateBlinking();
  if (m_kitObject) m_kitObject->InvalidateArea();
}

// The top layer is the last of its group: state 1 with three layers per state gives index 5.
// States without a complete group give null.
Layer* Control::GetStateTopLayer(uint32_t state) const {
  if (m_layersPerState == 0) return nullptr;
  const std::size_t last = (static_cast<std::size_t>(state) + 1) * m_layersPerState - 1;
  return last < m_stateLayers.size() ? m_stateLayers[last] : nullptr;
}

bool Control::IsTopLayerTransparent() const {
  if (m_firstLayer < 0) return false;
  const Layer* top = GetStateTopLayer(GetState());
  return top && top->IsTransparent();
}

// One opaque layer makes the state opaque. A group without layers counts as transparent.
bool Control::IsStateTransparent() const {
  if (m_firstLayer < 0) return false;
  const std::size_t end = std::min<std::size_t>(m_stateLayers.size(), m_firstLayer + m_layersPerState);
  for (std::size_t i = static_cast<std::size_t>(m_firstLayer); i < end; ++i)
    if (!m_stateLayers[i]->IsTransparent()) return false;
  return true;
}

// Reverses the calculation in SetState. The result is 0 also when no state is shown, so callers
// who need the difference look at m_firstLayer.
uint32_t Control::GetState() const {
  if (m_layersPerState == 0 || m_firstLayer < 0) return 0;
  return static_cast<uint32_t>(m_firstLayer) / m_layersPerState;
}

// An incomplete last group is not counted: 7 layers with three per state make 2 states.
uint32_t Control::GetStateCount() const {
  return m_layersPerState == 0 ? 0 : static_cast<uint32_t>(m_stateLayers.size()) / m_layersPerState;
}

void Control::BroadcastLayerHookA() {
  for (Layer* layer : m_stateLayers) layer->LayerHookA();
}

// Covers the layers of all states, not only the shown one.
void Control::ReleaseLayerResources() {
  for (Layer* layer : m_stateLayers) layer->ReleaseResources();
}

void Control::BroadcastLayerHookB() {
  for (Layer* layer : m_stateLayers) layer->LayerHookB();
}

void Control::UpdateBlinking() {
  // Starts from a clean slate, so that a blinking layer of the previous state does not keep the
  // control blinking; the layers now shown then register themselves.
  if (BlinkManager* blink = BlinkManager::Instance()) blink->Remove(m_kitObject);
  if (m_firstLayer < 0) return;
  const std::size_t end = std::min<std::size_t>(m_stateLayers.size(), m_firstLayer + m_layersPerState);
  for (std::size_t i = static_cast<std::size_t>(m_firstLayer); i < end; ++i) m_stateLayers[i]->RegisterBlink();
}

// ---- drawing ----

bool Control::DrawState() {
  bool drawn = false;
  bool hatchDrawn = false;
  // Composites leave overlays and frames to DrawLayers, which runs after their children, or the
  // children would cover them.
  const bool plain = m_kitObject && !m_kitObject->IsCompositeObject();
  if (m_firstLayer >= 0) {
    const std::size_t end = std::min<std::size_t>(m_stateLayers.size(), m_firstLayer + m_layersPerState);
    for (std::size_t i = static_cast<std::size_t>(m_firstLayer); i < end; ++i) {
      Layer* layer = m_stateLayers[i];
      // The hatch lies beneath the state's text, so the text stays readable.
      if (i + 1 == end && plain && layer->IsTextLayer() && IsActiveStyle(StyleHatch)) {
        for (Layer* overlay : m_conditionOverlays) drawn |= overlay->Draw();
        hatchDrawn = true;
      }
      drawn |= layer->Draw();
    }
  }
  if (plain) {
    // Without a text layer on top, the hatch has not been drawn yet and goes over the whole state.
    if (!hatchDrawn)
      for (Layer* overlay : m_conditionOverlays) drawn |= overlay->Draw();
    for (Layer* layer : m_frameLayers) drawn |= layer->Draw();
  }
  return drawn;
}

// With a maximum of 10, a tag value of -3 gives 0 and 25 gives 10.
int32_t Control::GetClampedTagInt(const Value* tag) const {
  if (!tag) return 1;
  const int32_t max = m_owner ? m_owner->GetMaxLineWidth() : 0x7FFF;
  return std::max(0, std::min(tag->GetInt32(), max));
}

bool Control::DrawLayers() {
  bool drawn = false;
  // The bitwise form draws every layer even after one has already reported true.
  for (Layer* overlay : m_conditionOverlays) drawn |= overlay->Draw();
  for (Layer* layer : m_frameLayers) drawn |= layer->Draw();
  return drawn;
}

// ---- value control ----

ValueControl::ValueControl(CGUIObject* kitObject, ScreenContainerAbs* owner, ValueSourceAbs* source, bool operable,
                           bool longClickMode, bool doubleClickMode, bool ownsSource)
    : Control(kitObject, owner, operable, longClickMode, doubleClickMode), m_source(source), m_ownsSource(ownsSource) {
  SubscribeValueSource();
}

// A replaced source keeps its subscription while it waits to be restored, so both tags are given
// back. The comparison prevents the same source from being deleted twice.
ValueControl::~ValueControl() {
  UnsubscribeValueSource();
  if (m_previousSource && m_previousSource != m_source) {
    UnsubscribeTag(m_previousSource->GetTag());
    ReleaseSource(m_previousSource);
  }
  ReleaseSource(m_source);
}

// Sources that belong to someone else are left alone.
void ValueControl::ReleaseSource(ValueSourceAbs* source) {
  if (m_ownsSource) delete source;
}

void ValueControl::SubscribeValueSource() {
  if (m_source) SubscribeTag(m_source->GetTag());
}

void ValueControl::UnsubscribeValueSource() {
  if (m_source) UnsubscribeTag(m_source->GetTag());
}

void ValueControl::OnTagChanged(DataModel::DataAbs* data) {
  Value* tag = m_source ? m_source->GetTag() : nullptr;
  // Handled before the base class, so the value is current when state and visibility are
  // evaluated.
  if (Concerns(tag, data)) OnValueChanged();
  Control::OnTagChanged(data);
}

void ValueControl::OnShownValueChanged() {
  if (GetKitObject() && !GetKitObject()->IsInvisible()) OnValueChanged();
}

// Takes over the new source if the control owns its sources; a null one is ignored. The shown
// value is not refreshed here.
void ValueControl::ReplaceValueSource(ValueSourceAbs* source) {
  if (!source) return;
  // Only one source is kept for restoring; an older one is let go.
  if (m_previousSource && m_previousSource != m_source) ReleaseSource(m_previousSource);
  m_previousSource = m_source;
  m_source = source;
  SubscribeValueSource();
}

void ValueControl::RestoreValueSource() {
  if (!m_previousSource) return;
  // Has to come before the release, since the tag is asked from the source. The restored source
  // needs no new subscription because it never lost its own.
  UnsubscribeValueSource();
  ReleaseSource(m_source);
  m_source = m_previousSource;
  // Cleared so that a second restore does nothing and the destructor does not release the source
  // twice.
  m_previousSource = nullptr;
  OnValueChanged();
}

}  // namespace Controls
}  // namespace KPN
