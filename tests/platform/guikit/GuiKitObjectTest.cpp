// Hit testing, invalidation, focus and event delivery of the kit's objects.
#include "GuiKitFixture.h"

#include "platform/guikit/CGUIButton.h"

#include <string>
#include <vector>

namespace {

// Records what reaches it; answers handled or passes on.
class Probe : public CGUIObject {
 public:
  // The probe borrows the log and does not own it, so the vector must outlive the last event sent
  // to the probe. Coordinates are whole pixels relative to the parent.
  Probe(CGUICompositeObject* parent, int x, int y, int w, int h, std::vector<std::string>* log, const char* name,
        bool handles = true)
      : CGUIObject(parent, eC_FromInt(x), eC_FromInt(y), eC_FromInt(w), eC_FromInt(h)),
        m_log(log),
        m_name(name),
        m_handles(handles) {}
  eC_Bool DoButtonDown(const eC_Value&, const eC_Value&) override { return Note("down"); }
  eC_Bool DoButtonUp(const eC_Value&, const eC_Value&) override { return Note("up"); }
  eC_Bool DoClick(const eC_Value&, const eC_Value&) override { return Note("click"); }
  eC_Bool DoLongClick(const eC_Value&, const eC_Value&) override { return Note("long"); }
  eC_Bool DoDoubleClick(const eC_Value&, const eC_Value&) override { return Note("double"); }
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value&, const eC_Value&) override {
    // Only the movement is logged, cut to whole pixels, so a move from 10,10 to 15,12 reads "drag
    // 5,2". The pointer position is left out.
    return Note("drag " + std::to_string(eC_ToInt(dx)) + "," + std::to_string(eC_ToInt(dy)));
  }
  eC_Bool DoDragEnd(const eC_Value&, const eC_Value&) override { return Note("dragend"); }
  eC_Bool DoKeyDown(int key, uint32_t) override { return Note("key " + std::to_string(key)); }

 private:
  // The entry is written before the answer is given, so a probe built with handles = false still
  // shows that the event reached it. The answer decides whether the kit offers the event to
  // someone else.
  bool Note(const std::string& what) {
    m_log->push_back(m_name + " " + what);
    return m_handles;
  }
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_handles;
};

// Overrides no handler and keeps no log: it serves as a parent with a position, and what it
// receives leaves no trace in a test.
class Container : public CGUICompositeObject {
 public:
  Container(CGUICompositeObject* parent, int x, int y, int w, int h)
      : CGUICompositeObject(parent, eC_FromInt(x), eC_FromInt(y), eC_FromInt(w), eC_FromInt(h)) {}
};

using GuiKitObject = GuiKitFixture;

TEST_F(GuiKitObject, HitTestFindsTheTopmostDeepestObject) {
  std::vector<std::string> log;
  Container* panel = new Container(gui.get(), 10, 10, 100, 100);
  Probe* inner = new Probe(panel, 10, 10, 20, 20, &log, "inner");      // absolute 20..40
  Probe* above = new Probe(gui.get(), 25, 25, 10, 10, &log, "above");  // drawn after the panel
  EXPECT_EQ(gui->GetObjectAt(Px(21), Px(21)), inner);
  // The point lies in both inner (20..40) and above (25..35). The later sibling of the panel wins,
  // although inner sits deeper in the tree.
  EXPECT_EQ(gui->GetObjectAt(Px(30), Px(30)), above);
  // Inside the panel (10..110) but outside both probes, so the container itself is the answer.
  EXPECT_EQ(gui->GetObjectAt(Px(90), Px(90)), panel);
  EXPECT_EQ(gui->GetObjectAt(Px(200), Px(200)), gui.get());
  // Beyond the root there is no object at all, in contrast to the line before, where the empty
  // background yields the root.
  EXPECT_EQ(gui->GetObjectAt(Px(400), Px(10)), nullptr);
  // The right and bottom edges are outside.
  EXPECT_EQ(gui->GetObjectAt(Px(40), Px(39)), panel);
}

TEST_F(GuiKitObject, HitTestSkipsHiddenUntestableAndClickThroughObjects) {
  std::vector<std::string> log;
  Container* panel = new Container(gui.get(), 0, 0, 100, 100);
  Probe* child = new Probe(panel, 0, 0, 50, 50, &log, "child");
  Probe* cover = new Probe(gui.get(), 0, 0, 50, 50, &log, "cover");
  cover->SetInvisible(true);
  EXPECT_EQ(gui->GetObjectAt(Px(5), Px(5)), child);
  // Each flag is put back before the next one is set, so every check depends on a single reason
  // for passing over the cover.
  cover->SetInvisible(false);
  cover->SetHitTestable(false);
  EXPECT_EQ(gui->GetObjectAt(Px(5), Px(5)), child);
  cover->SetHitTestable(true);
  cover->SetClickThrough(true);
  EXPECT_EQ(gui->GetObjectAt(Px(5), Px(5)), child);
  // A click-through container still lets its children be hit.
  panel->SetClickThrough(true);
  EXPECT_EQ(gui->GetObjectAt(Px(5), Px(5)), child);
  // The panel reaches to 100 but its child only to 50. At 70 only the click-through panel is
  // there, and the hit falls to the root.
  EXPECT_EQ(gui->GetObjectAt(Px(70), Px(70)), gui.get());
  // Not hit-testable hides the whole subtree.
  panel->SetHitTestable(false);
  // The child itself is unchanged and was hit at this very point before; the flag on its parent
  // alone takes it out of the test.
  EXPECT_EQ(gui->GetObjectAt(Px(5), Px(5)), gui.get());
}

TEST_F(GuiKitObject, PopupsAreHitFirstAndModalLimitsTheTree) {
  std::vector<std::string> log;
  Container* dialog = new Container(gui.get(), 0, 0, 100, 100);
  Probe* inDialog = new Probe(dialog, 0, 0, 10, 10, &log, "in");
  Probe* outside = new Probe(gui.get(), 200, 0, 10, 10, &log, "out");
  Probe* popup = new Probe(gui.get(), 0, 0, 10, 10, &log, "popup");
  // The popup was added last and would win at 5,5 anyway. With the dialog in front, only the
  // registration can bring the popup back on top.
  gui->BringToFront(dialog);
  EXPECT_EQ(gui->GetObjectAt(Px(5), Px(5)), inDialog);
  gui->RegisterPopup(popup);
  EXPECT_EQ(gui->GetObjectAt(Px(5), Px(5)), popup);
  gui->UnregisterPopup(popup);
  gui->PushModal(dialog);
  // While the dialog is modal, a point outside it yields null, not the root and not the probe
  // lying there.
  EXPECT_EQ(gui->GetObjectAt(Px(205), Px(5)), nullptr);
  gui->PopModal(dialog);
  EXPECT_EQ(gui->GetObjectAt(Px(205), Px(5)), outside);
}

TEST_F(GuiKitObject, InvalidationCollectsChangedAreasUntilTheFrame) {
  std::vector<std::string> log;
  Probe* probe = new Probe(gui.get(), 10, 10, 20, 20, &log, "p");
  // Discards what creating the probe may have marked, so that the rectangle below stems from the
  // move alone.
  gfx->ResetInvalidation();
  // The probe moves from 10..30 to 50..70. Both areas are joined into one rectangle, 10..70 across
  // and 10..30 down, including the gap between them.
  probe->SetRelXPos(Px(50));
  // Old and new area.
  EXPECT_EQ(gfx->GetInvalidatedRect(), CGUIRect(Px(10), Px(10), Px(70), Px(30)));
  // The first call draws and uses up the collected area; the second finds nothing to do and
  // reports false.
  EXPECT_TRUE(gui->Redraw());
  EXPECT_FALSE(gfx->IsInvalidated());
  EXPECT_FALSE(gui->Redraw());
  // Invisible objects do not invalidate; hiding does, once.
  probe->SetInvisible(true);
  EXPECT_EQ(gfx->GetInvalidatedRect(), CGUIRect(Px(50), Px(10), Px(70), Px(30)));
  gfx->ResetInvalidation();
  // The probe is still invisible here, so its new size changes nothing on the screen.
  probe->SetWidth(Px(40));
  EXPECT_FALSE(gfx->IsInvalidated());
  // Areas are cut to the screen.
  gfx->InvalidateRect(Px(300), Px(200), Px(400), Px(400));
  EXPECT_EQ(gfx->GetInvalidatedRect(), CGUIRect(Px(300), Px(200), Px(320), Px(240)));
}

TEST_F(GuiKitObject, FrameDrawsOnlyVisibleObjectsOverTheArea) {
  // Counts its own draw calls, which tells a skipped object from one that was drawn with no
  // visible result.
  struct Counter : CGUIObject {
    Counter(CGUICompositeObject* p, int x) : CGUIObject(p, eC_FromInt(x), 0, eC_FromInt(10), eC_FromInt(10)) {}
    eC_Bool DoDraw() override {
      ++draws;
      return true;
    }
    int draws = 0;
  };
  Counter* a = new Counter(gui.get(), 0);
  Counter* b = new Counter(gui.get(), 100);
  b->SetInvisible(true);
  gui->InvalidateAll();
  gui->Redraw();
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 0);
  // This area does not touch a, which covers 0..10, so the frame is drawn without it and its count
  // stays at 1.
  gfx->InvalidateRect(Px(200), Px(200), Px(210), Px(210));
  gui->Redraw();
  EXPECT_EQ(a->draws, 1);
}

TEST_F(GuiKitObject, FocusGoesOnlyToFocussableUsableObjects) {
  std::vector<std::string> log;
  Probe* a = new Probe(gui.get(), 0, 0, 10, 10, &log, "a");
  Probe* b = new Probe(gui.get(), 20, 0, 10, 10, &log, "b");
  // A new object is not focussable until it is told to be.
  EXPECT_FALSE(a->RequestFocus());
  a->SetFocussable(true);
  b->SetFocussable(true);
  EXPECT_TRUE(a->RequestFocus());
  EXPECT_TRUE(a->IsFocussed());
  b->SetDisabled(true);
  EXPECT_FALSE(b->RequestFocus());
  // A refused request leaves the focus where it was instead of clearing it.
  EXPECT_TRUE(a->IsFocussed());
  // A press moves the focus to the pressed focussable object.
  b->SetDisabled(false);
  Click(25, 5);
  EXPECT_TRUE(b->IsFocussed());
  // The key code is set after construction, so the event is built in a lambda and passed on as a
  // temporary.
  gui->HandleEvent([] {
    CGUIEvent e(ET_KEYDOWN);
    e.SetValue(13);
    return e;
  }());
  EXPECT_EQ(log.back(), "b key 13");
  // Hiding or deleting the focussed object clears the focus.
  b->SetInvisible(true);
  EXPECT_EQ(gui->GetFocussedObject(), nullptr);
  // The focus has to be on a again, otherwise the check after the delete would hold without
  // testing anything.
  a->RequestFocus();
  delete a;
  EXPECT_EQ(gui->GetFocussedObject(), nullptr);
}

// Every release gives the pressed object exactly one of click (over it)
// and button-up (anywhere else), after the drag end of a drag.
TEST_F(GuiKitObject, ReleaseIsEitherClickOrButtonUp) {
  // One run of mouse events, each a type with its x and y, and the exact log the probe must hold
  // afterwards.
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::pair<int, int>>> events;
    std::vector<std::string> log;
  };
  // The probe covers 0..50, so 20,20 counts as over it and 100,100 as outside. In "drag inside"
  // the second move repeats the position 15,12 and adds no further drag entry. A hold adds "long"
  // but does not replace the click, and a double click that is taken produces no "down".
  const std::vector<Case> cases = {
      {"plain", {{ET_LBUTTONDOWN, {10, 10}}, {ET_LBUTTONUP, {10, 10}}}, {"p down", "p click"}},
      {"drag inside",
       {{ET_LBUTTONDOWN, {10, 10}},
        {ET_MOUSEMOVE_DOWN, {15, 12}},
        {ET_MOUSEMOVE_DOWN, {15, 12}},
        {ET_LBUTTONUP, {20, 20}}},
       {"p down", "p drag 5,2", "p dragend", "p click"}},
      {"released outside",
       {{ET_LBUTTONDOWN, {10, 10}}, {ET_MOUSEMOVE_DOWN, {100, 100}}, {ET_LBUTTONUP, {100, 100}}},
       {"p down", "p drag 90,90", "p dragend", "p up"}},
      {"hold",
       {{ET_LBUTTONDOWN, {10, 10}}, {ET_LBUTTONHOLD, {10, 10}}, {ET_LBUTTONUP, {10, 10}}},
       {"p down", "p long", "p click"}},
      {"hold, released outside",
       {{ET_LBUTTONDOWN, {10, 10}}, {ET_LBUTTONHOLD, {10, 10}}, {ET_LBUTTONUP, {300, 300}}},
       {"p down", "p long", "p up"}},
      {"double", {{ET_LBUTTONDBLCLK, {10, 10}}, {ET_LBUTTONUP, {10, 10}}}, {"p double", "p click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    // Each case gets its own probe and log. The delete at the end of the loop keeps an old probe
    // from lying under the next one, whose events would otherwise be hard to tell apart.
    Probe* p = new Probe(gui.get(), 0, 0, 50, 50, &log, "p");
    for (const auto& e : c.events) Mouse(e.first, e.second.first, e.second.second);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(gui->GetPressedObject(), nullptr);
    delete p;
  }
}

TEST_F(GuiKitObject, ReleasedPressedObjectGetsNoReleaseEvent) {
  std::vector<std::string> log;
  Probe* p = new Probe(gui.get(), 0, 0, 50, 50, &log, "p");
  Mouse(ET_LBUTTONDOWN, 10, 10);
  // Gives up the press between down and up. The pointer is still over the probe, yet neither click
  // nor button-up follows.
  gui->ReleasePressedObject(p);
  Mouse(ET_LBUTTONUP, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"p down"}));
}

TEST_F(GuiKitObject, UnhandledEventsBubbleToTheParent) {
  std::vector<std::string> log;
  struct Panel : CGUICompositeObject {
    // Only DoClick is overridden, so the child's unhandled press leaves no entry from the panel,
    // while the unhandled click does.
    Panel(CGUICompositeObject* p, std::vector<std::string>* l)
        : CGUICompositeObject(p, 0, 0, eC_FromInt(100), eC_FromInt(100)), log(l) {}
    eC_Bool DoClick(const eC_Value&, const eC_Value&) override {
      log->push_back("panel click");
      return true;
    }
    std::vector<std::string>* log;
  };
  Panel* panel = new Panel(gui.get(), &log);
  // The probe declines everything. It still receives the click after declining the press, so
  // declining does not stop it from becoming the pressed object.
  new Probe(panel, 0, 0, 10, 10, &log, "child", false);
  Click(5, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"child down", "child click", "panel click"}));
}

TEST_F(GuiKitObject, BlockedObjectsTakeNoInput) {
  std::vector<std::string> log;
  Container* panel = new Container(gui.get(), 0, 0, 100, 100);
  Probe* p = new Probe(panel, 0, 0, 10, 10, &log, "p");
  p->SetDisabled(true);
  Click(5, 5);
  // The probe is usable again before its parent is grayed out, so the second click is blocked by
  // the parent's state alone.
  p->SetDisabled(false);
  panel->SetGrayedOut(true);
  Click(5, 5);
  EXPECT_TRUE(log.empty());
}

TEST_F(GuiKitObject, DoubleClickFallsBackToAPressWhenNobodyTakesIt) {
  std::vector<std::string> log;
  // Declining the double click makes the kit send an ordinary press to the same object, and the
  // release then counts as a click as usual.
  new Probe(gui.get(), 0, 0, 50, 50, &log, "p", false);
  Mouse(ET_LBUTTONDBLCLK, 10, 10);
  Mouse(ET_LBUTTONUP, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"p double", "p down", "p click"}));
}

TEST_F(GuiKitObject, ObjectDeletedInItsHandlerIsNotUsedAgain) {
  struct SelfDeleting : CGUIObject {
    SelfDeleting(CGUICompositeObject* p) : CGUIObject(p, 0, 0, eC_FromInt(10), eC_FromInt(10)) {}
    eC_Bool DoClick(const eC_Value&, const eC_Value&) override {
      // After this line no member may be touched, neither here nor by the kit once the handler
      // returns. The checks below show that the press is forgotten and the parent has dropped the
      // object.
      delete this;
      return true;
    }
  };
  new SelfDeleting(gui.get());
  Click(5, 5);
  EXPECT_EQ(gui->GetPressedObject(), nullptr);
  EXPECT_EQ(gui->GetNumberOfChildren(), 0u);
}

TEST_F(GuiKitObject, ChildrenAreOwnedAndMovedBetweenParents) {
  std::vector<std::string> log;
  Container* a = new Container(gui.get(), 0, 0, 50, 50);
  Container* b = new Container(gui.get(), 100, 0, 50, 50);
  Probe* p = new Probe(a, 5, 5, 10, 10, &log, "p");
  // The probe leaves its old parent without an extra call. Its relative position 5 is kept, so the
  // absolute one becomes 100 + 5 = 105.
  b->AddObject(p);
  EXPECT_EQ(a->GetNumberOfChildren(), 0u);
  EXPECT_EQ(p->GetParent(), b);
  EXPECT_EQ(p->GetAbsXPos(), Px(105));
  delete b;
  EXPECT_EQ(gui->GetNumberOfChildren(), 1u);
}

}  // namespace

// Positions from a project file may put an item at the edge of the 16-bit
// range inside a container standing there too: its absolute position stays
// at the end of the 16.16 range instead of wrapping round to the far side.
TEST(GuiKitGeometry, AbsolutePositionsStayAtTheEndOfTheRange) {
  // As 16.16 this is 0x7FFF0000. Adding it twice already exceeds 32 bits: a plain sum would wrap
  // to 0xFFFE0000, which is -2 pixels.
  const eC_Value edge = eC_FromInt(32767);
  // The objects live on the stack and are destroyed in reverse order, so each child is gone before
  // its parent.
  CGUICompositeObject outer(nullptr, edge, -edge, eC_FromInt(10), eC_FromInt(10));
  CGUICompositeObject inner(&outer, edge, -edge, eC_FromInt(10), eC_FromInt(10));
  CGUIObject item(&inner, edge, -edge, eC_FromInt(10), eC_FromInt(10));
  EXPECT_EQ(INT32_MAX, item.GetAbsXPos());
  EXPECT_EQ(INT32_MIN, item.GetAbsYPos());
}
