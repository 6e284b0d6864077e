// A trend graph that records the operations called on it, for the tests of
// the graph functions, the link registry and the menu toggle.
#pragma once

#include "controls/graph/TrendGraphAbs.h"
#include "platform/guikit/CGUIObject.h"
#include "project/values/NumericValue.h"
#include "sysmsg/Observer.h"

#include <memory>
#include <string>
#include <vector>

namespace GraphTest {

// The texts of the system messages raised while it is registered.
class MessageTexts : public SystemMessage::Observer {
 public:
  // Keeps only the text, in order of arrival; the ID, level and action are dropped, so two
  // messages that differ only in those look the same here.
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    texts.push_back(text);
  }
  std::vector<std::string> texts;
};

// Operations append a line of text to calls, and getters answer from public fields that a test
// sets beforehand. Nothing is computed: Scroll or Zoom leaves the start and stop times as they
// were.
class FakeTrendGraph : public KPN::Controls::TrendGraphAbs {
 public:
  // The four values are created here and start at 0, so their getters have an object to return and
  // autoscroll begins switched off.
  explicit FakeTrendGraph(uint32_t index = 7, int width = 201, int height = 81)
      : index(index),
        object(nullptr, 0, 0, eC_FromInt(width), eC_FromInt(height)),
        autoscroll(std::make_shared<NumericValue<unsigned char>>(0)),
        start(std::make_shared<NumericValue<uint64_t>>(0)),
        stop(std::make_shared<NumericValue<uint64_t>>(0)),
        ruler(std::make_shared<NumericValue<uint64_t>>(0)) {}

  // Gives an empty string when nothing was recorded, because back() on an empty vector is
  // undefined.
  std::string Last() const { return calls.empty() ? std::string() : calls.back(); }
  void Note(const std::string& call) { calls.push_back(call); }
  // Flags pass through here too and widen to 0 or 1, so SetBusy(true) is recorded as "SetBusy 1".
  static std::string N(int64_t v) { return std::to_string(v); }

  // Trend::GraphControlAbs
  void PostNewData() override { Note("PostNewData"); }
  void PostRestart() override { Note("PostRestart"); }
  void SetBusy(bool on) override { Note("SetBusy " + N(on)); }
  void SetAutoScale(bool on) override { Note("SetAutoScale " + N(on)); }
  void Invalidate() override { Note("Invalidate"); }
  // Adds behind the names already in the list, which the caller does not lose.
  void AppendCurveNames(std::vector<std::string>& names) const override {
    names.insert(names.end(), curveNames.begin(), curveNames.end());
  }
  void RefreshTimeRange() override { Note("RefreshTimeRange"); }
  // GraphAbs
  bool GetAutoscroll() const override { return autoscroll->GetUInt32() != 0; }
  // Writes the same value that GetAutoscroll reads and GetAutoscrollValue hands out. A change made
  // directly through that value also switches autoscroll, but leaves no entry in calls.
  void SetAutoscroll(bool on) override {
    autoscroll->Set(on);
    Note("SetAutoscroll " + N(on));
  }
  uint8_t GetCurveStyle() const override { return 0; }
  void Relayout() override {}
  // Leaves no entry and does not touch the ruler value; GetRulerTime changes only through that
  // value.
  void SetRulerTime(double) override {}
  // TrendGraphAbs
  bool IsTimeGraph() const override { return true; }
  bool IsSampleGraph() const override { return false; }
  bool IsXYGraph() const override { return false; }
  bool IsViewer() const override { return viewer; }
  bool HasRuler() const override { return true; }
  Trend::GraphData* GetDataSource() override { return dataSource; }
  Trend::GraphBlock* GetGraphBlock() override { return block; }
  uint32_t GetObjectIndex() const override { return index; }
  CGUIObject& GetGuiObject() override { return object; }
  KPN::Controls::ScreenContainerAbs* GetOwner() const override { return nullptr; }
  void Scroll(int32_t x, int32_t y) override { Note("Scroll " + N(x) + " " + N(y)); }
  void Zoom(int32_t f, int32_t x, int32_t y) override { Note("Zoom " + N(f) + " " + N(x) + " " + N(y)); }
  // The arguments are not recorded, unlike those of Scroll and Zoom.
  void ResetZoom(int32_t, int32_t, bool) override { Note("ResetZoom"); }
  void ScrollToStart(bool refresh, bool stopFollow) override {
    Note("ScrollToStart " + N(refresh) + " " + N(stopFollow));
  }
  void ScrollToEnd() override { Note("ScrollToEnd"); }
  void MoveRuler(int32_t f) override { Note("MoveRuler " + N(f)); }
  void StepRuler(bool newer) override { Note("StepRuler " + N(newer)); }
  void RulerToStart() override { Note("RulerToStart"); }
  void RulerToEnd() override { Note("RulerToEnd"); }
  void OnRestart() override {}
  void OnNewData() override {}
  // The range check comes first and keeps the index inside the array: 254 is the last curve with a
  // flag, and 255 or more counts as not visible.
  bool IsCurveVisible(uint32_t c) const override { return c < 255 && !hidden[c]; }
  void ShowCurve(uint32_t c) override {
    if (c < 255) hidden[c] = false;
  }
  void HideCurve(uint32_t c) override {
    if (c < 255) hidden[c] = true;
  }
  // The call is noted even when the index is out of range: 300 changes no flag but still records
  // "ToggleCurve 300". ShowCurve and HideCurve record nothing.
  void ToggleCurve(uint32_t c) override {
    if (c < 255) hidden[c] = !hidden[c];
    Note("ToggleCurve " + N(c));
  }
  uint8_t GetCurveFlags(uint32_t) const override { return 0; }
  // Fixed at 0; it does not follow the hidden flags.
  uint16_t CountVisibleCurves() const override { return 0; }
  const std::vector<KPN::Controls::GraphCurveInfo>& GetCurveInfos() const override { return infos; }
  const std::vector<std::string>& GetCurveNames() const override { return curveNames; }
  const std::shared_ptr<Value>& GetAutoscrollValue() const override { return autoscroll; }
  const std::shared_ptr<Value>& GetStartTimeValue() const override { return start; }
  const std::shared_ptr<Value>& GetStopTimeValue() const override { return stop; }
  const std::shared_ptr<Value>& GetRulerTimeValue() const override { return ruler; }
  double GetStartTime() const override { return double(start->GetUInt64()); }
  double GetStopTime() const override { return double(stop->GetUInt64()); }
  double GetRulerTime() const override { return double(ruler->GetUInt64()); }
  uint8_t GetMenuButtons() const override { return menuButtons; }
  uint32_t GetMenuColour() const override { return 0xFF336699u; }
  bool IsMenuAllowed() const override { return menuAllowed; }
  bool IsPressPending() const override { return pressPending; }
  void ClearPendingPress() override {
    pressPending = false;
    Note("ClearPendingPress");
  }
  void OnMenuActivity(bool refresh) override { Note("OnMenuActivity " + N(refresh)); }
  void InvalidateMenuHost() override { Note("InvalidateMenuHost"); }
  // Stores the bare pointer without taking ownership; an item added twice is listed twice.
  void AddLinkedItem(void* item) override { linked.push_back(item); }

  uint32_t index;
  CGUIObject object;
  std::vector<std::string> calls;
  std::vector<std::string> curveNames;
  std::vector<KPN::Controls::GraphCurveInfo> infos;
  std::vector<void*> linked;
  // Held as pointers to the base type so the getters can return references to these members; a
  // pointer to the derived type would be converted to a temporary, and the reference would dangle.
  std::shared_ptr<Value> autoscroll, start, stop, ruler;
  Trend::GraphData* dataSource = nullptr;
  Trend::GraphBlock* block = nullptr;
  // All false at first, so curves 0 to 254 count as visible even while infos and curveNames are
  // empty.
  bool hidden[255] = {};
  bool viewer = false;
  bool menuAllowed = true;
  bool pressPending = false;
  uint8_t menuButtons = 0;
};

}  // namespace GraphTest
