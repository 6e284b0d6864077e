// The control part of every screen object: tag-driven behaviour shared by
// all controls. It keeps the layers grouped into visual states, the state
// conditions (which disable the object and choose a disabled look), the
// visibility conditions, position and size taken from tags, blinking,
// translucency and redraw requests. ValueControl adds one displayed value.
// GUI thread only; tag changes arrive through the UpdateObserver base.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/GUITypes.h"
#include "tags/store/UpdateObserver.h"

class CGUIObject;
class Value;

namespace KPN {
namespace Controls {

class CreationContextAbs;
class Layer;
class ScreenContainerAbs;
class ValueSourceAbs;

// What a control calls when its shown value changed.
class ValueHandlerAbs {
 public:
  virtual ~ValueHandlerAbs() = default;
  virtual void OnValueChanged() = 0;
};

class Control : public UpdateObserver {
 public:
  // Offsets in the 104-byte control property record.
  enum RecordOffset {
    kIndexOffset = 8,
    kTypeIdOffset = 12,
    kRectOffset = 14,
    kFrameKindOffset = 22,
    kTouchModeOffset = 23,
    kShowThroughOffset = 25,
    kBindingOffset = 28,  // BindTags is given the record from here on
    kXTagOffset = 28,
    kYTagOffset = 32,
    kWidthTagOffset = 36,
    kHeightTagOffset = 40,
    kStateTagOffset = 44,
    kVisibilityTagOffset = 60,
    kConditionFlagsOffset = 76,
    kStateValueOffset = 80,
    kStateStyleOffset = 96,
    kStateCountOffset = 100,
    kVisibilityCountOffset = 101,
  };
  static constexpr std::size_t kRecordSize = 104;
  static constexpr uint32_t kNoTag = 0xFFFFFFFFu;

  // State-condition styles.
  enum ConditionStyle : uint8_t {
    StyleColour = 1,
    StyleDisabledFrame = 2,
    StyleHatch = 3,
    StyleFill = 4,
    StyleTranslucent = 5,
  };

  // Touch mode of the low four bits of record byte 23.
  struct TouchMode {
    bool operable;
    bool longClick;
    bool doubleClick;
  };
  static TouchMode TouchModeOf(uint8_t byte23);

  Control(CGUIObject* kitObject, ScreenContainerAbs* owner, bool operable, bool longClickMode, bool doubleClickMode);
  ~Control() override;

  // UpdateObserver: the reaction to a tag change, on the GUI thread.
  void OnTagChanged(DataModel::DataAbs* data) override;

  void RequestRedraw() { m_redrawPending = true; }
  bool IsRedrawRequested() const { return m_redrawPending; }
  void FlushRedraw();

  bool IsLongClickMode() const { return m_longClickMode; }
  bool IsDoubleClickMode() const { return m_doubleClickMode; }
  bool IsLongClickArmed() const { return m_longClickArmed; }
  bool IsDoubleClickArmed() const { return m_doubleClickArmed; }
  void SetLongClickArmed(bool on) { m_longClickArmed = on; }
  void SetDoubleClickArmed(bool on) { m_doubleClickArmed = on; }
  bool IsOperable() const { return m_operable; }

  // Reads the tag-binding block of a control property record (the record
  // from byte 28 on: pass record + kBindingOffset), subscribes its tags and
  // applies them once. context may be null (sizes and positions absolute).
  virtual bool BindTags(bool noConditionStyles, const uint8_t* binding, const CreationContextAbs* context);

  bool HasValueHandler() const { return m_valueHandler != nullptr; }
  // Takes ownership.
  void SetValueHandler(ValueHandlerAbs* handler);
  ValueHandlerAbs* GetValueHandler() const { return m_valueHandler.get(); }
  void DeleteValueHandler() { m_valueHandler.reset(); }
  // Beside the data objects' call of the same name, which stays as it is.
  using UpdateObserver::OnValueChanged;
  virtual void OnValueChanged();

  bool IsConditionStyleDisabledLook() const { return IsActiveStyle(StyleDisabledFrame); }
  bool IsConditionStyleOverlayTop() const { return IsActiveStyle(StyleFill); }
  bool IsConditionStyleTranslucent() const { return IsActiveStyle(StyleTranslucent); }
  bool IsConditionStyleColour() const { return IsActiveStyle(StyleColour); }
  uint8_t GetAlpha() const;
  GUIColor_t ApplyAlpha(GUIColor_t colour) const;
  uint32_t GetConditionValue() const;
  // Index of the first true state condition, -1 when none holds.
  int8_t GetActiveCondition() const { return m_activeCondition; }
  // The tag of the active state condition; null when none is active.
  const Value* GetActiveConditionTag() const;

  Layer* GetFrameLayer() const { return m_frameLayer; }
  // Not owned: the frame layer is also kept in the frame layers or the
  // state layers.
  void SetFrameLayer(Layer* layer) { m_frameLayer = layer; }
  // Layers drawn last whatever the state (the frame of a button); owned.
  void AddFrameLayer(Layer* layer);
  const std::vector<Layer*>& GetFrameLayers() const { return m_frameLayers; }
  const std::vector<Layer*>& GetConditionOverlays() const { return m_conditionOverlays; }

  // Kit event forwarding: a class whose kit object handles touches
  // overrides these to call its kit handlers.
  virtual bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y);
  virtual bool DoClick(const eC_Value& x, const eC_Value& y);
  virtual bool DoButtonDown(const eC_Value& x, const eC_Value& y);
  virtual bool DoButtonUp(const eC_Value& x, const eC_Value& y);

  // State layers (owned): the layers of all states, state after state.
  void AddLayer(Layer* layer);
  virtual void SetState(uint32_t state);
  Layer* GetStateTopLayer(uint32_t state) const;
  bool IsTopLayerTransparent() const;
  bool IsStateTransparent() const;
  uint32_t GetState() const;
  uint32_t GetStateCount() const;
  void SetLayersPerState(uint32_t count) { m_layersPerState = count; }
  uint32_t GetLayersPerState() const { return m_layersPerState; }
  bool HasSeveralLayersPerState() const { return m_layersPerState > 1; }
  const std::deque<Layer*>& GetStateLayers() const { return m_stateLayers; }

  virtual void OnShownValueChanged() {}
  virtual ValueSourceAbs* GetValueSource() const { return nullptr; }

  bool GetFlag() const { return m_mayShowThrough; }
  void SetFlag(bool mayShowThrough) { m_mayShowThrough = mayShowThrough; }
  uint16_t GetTypeId() const { return m_typeId; }
  void SetTypeId(uint16_t typeId) { m_typeId = typeId; }
  int32_t GetIndex() const { return m_index; }
  void SetIndex(int32_t index) { m_index = index; }

  void BroadcastLayerHookA();
  void ReleaseLayerResources();
  void BroadcastLayerHookB();
  virtual void ControlHookA() {}
  virtual void OnScreenActivated() {}
  virtual void OnScreenLeft() {}
  virtual void ControlHookB() {}
  virtual void PrepareRestore() {}
  virtual void SnapToNearest() {}
  virtual void OnGeometryChanged() {}
  // The native media of a screen (video player, HTML viewer), which lie in
  // windows of their own over the screen: taken away while another window
  // covers the screen and given back after.
  virtual void DeactivateNativeMedia() {}
  virtual void ActivateNativeMedia() {}
  virtual void SuspendNativeWindows(bool resume) { (void)resume; }

  // data: the changed tag's data object (null with forced). Each answers
  // whether it changed anything.
  virtual bool ApplyStateConditions(const DataModel::DataAbs* data, bool forced);
  virtual bool ApplyVisibilityConditions(const DataModel::DataAbs* data, bool forced);
  // The visibility conditions as a list of pages sees them: whether there
  // are any, whether one watches the data, whether one holds now.
  bool HasVisibilityConditions() const { return !m_visibilityConditions.empty(); }
  bool VisibilityConditionConcerns(const DataModel::DataAbs* data) const;
  bool VisibilityConditionHolds() const;
  virtual bool ApplyGeometryTags(const DataModel::DataAbs* data, bool forced);
  virtual void UpdateBlinking();

  // Tag subscriptions through the owner; no effect for a null tag or
  // without owner.
  void SubscribeTag(Value* tag);
  void UnsubscribeTag(Value* tag);
  // The value store's tag of that id, subscribed; null for kNoTag or an
  // unknown id.
  Value* GetAndSubscribeTag(uint32_t tagId);

  // Draws the current state's layers, the condition overlays and the frame
  // layers (a plain kit object's draw operation); the OR of the layers'
  // answers.
  bool DrawState();
  // Draws the condition overlays and the frame layers.
  bool DrawLayers();

  CGUIObject* GetKitObject() const { return m_kitObject; }
  ScreenContainerAbs* GetOwner() const { return m_owner; }
  // The owner keeps a pointer to this control beyond the kit's tree: tell
  // it when the control goes (ScreenContainerAbs::OnControlEnd).
  void TellOwnerOfEnd(bool on) { m_tellsOwnerOfEnd = on; }
  // The tag as a whole line width: 1 for no tag, else clamped to 0 .. the
  // owner screen's maximum line width.
  int32_t GetClampedTagInt(const Value* tag) const;
  void SetBorderInset(const eC_Value& inset) { m_borderInset = inset; }
  eC_Value GetBorderInset() const { return m_borderInset; }
  void SetSecondCornerMode(bool on) { m_secondCornerMode = on; }
  void SetGeometryTagsEnabled(bool on) { m_geometryTagsEnabled = on; }
  bool IsMirroredHorizontally() const { return m_mirroredH; }
  bool IsMirroredVertically() const { return m_mirroredV; }
  bool IsPressPending() const { return m_pressPending; }
  void SetPressPending(bool on) { m_pressPending = on; }

  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

 protected:
  // Whether the change of data concerns the tag.
  static bool Concerns(const Value* tag, const DataModel::DataAbs* data);
  // True when a state condition holds and its style is the given one.
  bool IsActiveStyle(uint8_t style) const;
  // Sets a kit flag on the kit object and, for a composite, on its children.
  void SetKitDisabled(bool on);
  void SetKitInvisible(bool on);

 private:
  struct StateCondition {
    Value* tag;
    uint32_t value;
    uint8_t style;
    bool activeWhenSet;
  };
  struct VisibilityCondition {
    Value* tag;
    bool activeWhenSet;
  };
  struct PixelRect {
    int16_t left, top, right, bottom;
  };

  static bool Holds(const Value* tag, bool activeWhenSet);
  void SelectCondition(int8_t first);
  void SwitchState(bool on);

  CGUIObject* m_kitObject;
  ScreenContainerAbs* m_owner;
  bool m_tellsOwnerOfEnd = false;
  std::unique_ptr<ValueHandlerAbs> m_valueHandler;
  PixelRect m_initialRect = {0, 0, 0, 0};
  std::vector<Layer*> m_frameLayers;
  std::vector<Layer*> m_conditionOverlays;
  std::deque<Layer*> m_stateLayers;
  int32_t m_firstLayer = -1;
  uint32_t m_layersPerState = 0;
  int32_t m_index = -1;
  Layer* m_frameLayer = nullptr;
  std::deque<StateCondition> m_stateConditions;
  std::deque<VisibilityCondition> m_visibilityConditions;
  Value* m_xTag = nullptr;
  Value* m_yTag = nullptr;
  Value* m_heightTag = nullptr;
  Value* m_widthTag = nullptr;
  eC_Value m_borderInset = 0;
  uint16_t m_typeId = 0;
  int8_t m_activeCondition = -1;
  bool m_redrawPending = false;
  bool m_operable;
  bool m_longClickMode;
  bool m_doubleClickMode;
  bool m_longClickArmed = false;
  bool m_doubleClickArmed = false;
  bool m_pressPending = false;
  bool m_sizeRelative = false;
  bool m_positionRelative = false;
  bool m_mirroredH = false;
  bool m_mirroredV = false;
  bool m_secondCornerMode = false;
  bool m_geometryTagsEnabled = true;
  bool m_noGeometryTags = true;
  bool m_mayShowThrough = true;
};

// A control that shows or edits one value: it follows its value source's tag.
class ValueControl : public Control {
 public:
  // Takes ownership of the source (when ownsSource) and subscribes its tag.
  ValueControl(CGUIObject* kitObject, ScreenContainerAbs* owner, ValueSourceAbs* source, bool operable,
               bool longClickMode, bool doubleClickMode, bool ownsSource = true);
  ~ValueControl() override;

  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnShownValueChanged() override;
  ValueSourceAbs* GetValueSource() const override { return m_source; }
  ValueSourceAbs* GetPreviousValueSource() const { return m_previousSource; }
  virtual void ValueHookA() {}
  virtual void ValueHookB() {}
  // Null is ignored; otherwise the current source is kept as the previous one.
  void ReplaceValueSource(ValueSourceAbs* source);
  void RestoreValueSource();
  void SubscribeValueSource();
  void UnsubscribeValueSource();
  // Puts the source in place as it is: nothing is subscribed, released or
  // kept for restoring (a key that shows a formatter of its keyboard).
  void SetValueSourceDirect(ValueSourceAbs* source, bool owns) { m_source = source, m_ownsSource = owns; }

 private:
  void ReleaseSource(ValueSourceAbs* source);

  ValueSourceAbs* m_source;
  ValueSourceAbs* m_previousSource = nullptr;
  bool m_ownsSource;
};

}  // namespace Controls
}  // namespace KPN
