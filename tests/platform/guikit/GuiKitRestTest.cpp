// A screen that does not change draws no further frame: what an object does
// to itself or its children while it is drawn asks for no frame, nor do the
// helper objects outside the tree that draw rows and cells; a change of
// anything else, or of a part the frame does not draw, still does. The
// text's setters ask for a frame only when they change something.
#include "GuiKitFixture.h"

#include "platform/guikit/CGUIText.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Runs the action of the test while it draws.
class Drawer : public CGUICompositeObject {
 public:
  Drawer(CGUICompositeObject* parent, int x, int y, int w, int h)
      : CGUICompositeObject(parent, eC_FromInt(x), eC_FromInt(y), eC_FromInt(w), eC_FromInt(h)) {}
  eC_Bool DoDraw() override {
    ++draws;
    if (action) action();
    return true;
  }
  std::function<void()> action;
  int draws = 0;
};

CGUIRect Box(int x1, int y1, int x2, int y2) {
  return CGUIRect(eC_FromInt(x1), eC_FromInt(y1), eC_FromInt(x2), eC_FromInt(y2));
}

struct Case {
  const char* name;
  // The frame's area; empty: the whole screen.
  CGUIRect frame;
  // What the drawer at 10,10..110,60 does while it is drawn (its child
  // lies at 20,20..60,40, its sibling at 200,10..250,60, an object
  // outside the tree at 10,10..50,30, a child of the sibling sticks out
  // of it at 230,40..300,100).
  std::function<void(Drawer& drawer, CGUIObject& child, CGUIObject& sibling, CGUIObject& helper, CGUIObject& sticking,
                     CGUIText& text)>
      draw;
  // Left for the next frame; empty: nothing.
  CGUIRect left;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GuiKitRest : public GuiKitFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(GuiKitRest, DrawingAsksForNoFrameOfWhatItDraws) {
  const Case& c = GetParam();
  Drawer* drawer = new Drawer(gui.get(), 10, 10, 100, 50);
  CGUIObject* child = new CGUIObject(drawer, Px(10), Px(10), Px(40), Px(20));
  Drawer* sibling = new Drawer(gui.get(), 200, 10, 50, 50);
  CGUIObject* sticking = new CGUIObject(sibling, Px(30), Px(30), Px(70), Px(60));
  CGUIObject helper(nullptr, Px(10), Px(10), Px(40), Px(20));
  CGUIText text(drawer, eC_String("label"));
  drawer->action = [&] { c.draw(*drawer, *child, *sibling, helper, *sticking, text); };
  // The sibling does what the drawer does to it: its own part of the test.
  sibling->action = [&] {
    if (std::string(c.name) == "sticking") sticking->InvalidateArea();
  };

  gfx->ResetInvalidation();
  if (c.frame.IsValid())
    gfx->InvalidateRect(c.frame);
  else
    gui->InvalidateAll();
  ASSERT_TRUE(gui->Redraw());
  EXPECT_EQ(1, drawer->draws);
  EXPECT_EQ(c.left, gfx->GetInvalidatedRect()) << c.name;
  EXPECT_EQ(c.left.IsValid() ? 1u : 0u, gfx->GetInvalidationsWhileDrawing()) << c.name;
  // Nothing changes any more: the screen rests.
  drawer->action = nullptr;
  sibling->action = nullptr;
  gfx->ResetInvalidation();
  EXPECT_FALSE(gui->Redraw()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuiKitRest,
    ::testing::Values(
        Case{"self", CGUIRect(),
             [](Drawer& d, CGUIObject&, CGUIObject&, CGUIObject&, CGUIObject&, CGUIText&) { d.InvalidateArea(); },
             CGUIRect()},
        Case{"child", CGUIRect(),
             [](Drawer&, CGUIObject& c, CGUIObject&, CGUIObject&, CGUIObject&, CGUIText&) { c.SetDisabled(true); },
             CGUIRect()},
        Case{"text colour", CGUIRect(),
             [](Drawer&, CGUIObject&, CGUIObject&, CGUIObject&, CGUIObject&, CGUIText& t) {
               t.SetTextColor(0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030);
             },
             CGUIRect()},
        Case{"helper", CGUIRect(),
             [](Drawer&, CGUIObject&, CGUIObject&, CGUIObject& h, CGUIObject&, CGUIText&) {
               h.SetRelXPos(eC_FromInt(30));
             },
             CGUIRect()},
        // A part of the child sticks out of its parent and never shows.
        Case{"sticking", CGUIRect(), [](Drawer&, CGUIObject&, CGUIObject&, CGUIObject&, CGUIObject&, CGUIText&) {},
             CGUIRect()},
        // Drawn before or after the drawer, the sibling does not show the
        // change in this frame.
        Case{"sibling", CGUIRect(),
             [](Drawer&, CGUIObject&, CGUIObject& s, CGUIObject&, CGUIObject&, CGUIText&) { s.InvalidateArea(); },
             Box(200, 10, 250, 60)},
        // The frame draws the left half of the drawer only.
        Case{"part", Box(10, 10, 60, 60),
             [](Drawer& d, CGUIObject&, CGUIObject&, CGUIObject&, CGUIObject&, CGUIText&) { d.InvalidateArea(); },
             Box(10, 10, 110, 60)}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

using GuiKitTextRest = GuiKitFixture;

TEST_F(GuiKitTextRest, TextSettersAskForAFrameOnlyWhenSomethingChanges) {
  CGUIObject* owner = new CGUIObject(gui.get(), Px(10), Px(10), Px(100), Px(20));
  CGUIText text(owner, eC_String("label"));
  const std::function<void(CGUIText&, int)> setters[] = {
      [](CGUIText& t, int v) { t.SetTextString(eC_String(v ? "other" : "label")); },
      [](CGUIText& t, int v) { t.SetFont(static_cast<FontResource_t>(FNT_DEFAULT + v)); },
      [](CGUIText& t, int v) {
        const GUIColor_t c = v ? 0xFF00FF00 : 0xFF000000;
        t.SetTextColor(c, 0xFF000000, 0xFF000000, 0xFF808080);
      },
      [](CGUIText& t, int v) { t.SetAligned(v ? CGUIText::ALIGN_RIGHT : CGUIText::ALIGN_LEFT, CGUIText::ALIGN_TOP); },
      [](CGUIText& t, int v) { t.SetWordWrap(v != 0); },
  };
  for (size_t i = 0; i < sizeof setters / sizeof setters[0]; ++i) {
    gfx->ResetInvalidation();
    setters[i](text, 0);
    EXPECT_FALSE(gfx->IsInvalidated()) << "setter " << i << ": the value it has";
    setters[i](text, 1);
    EXPECT_EQ(owner->GetAbsRect(), gfx->GetInvalidatedRect()) << "setter " << i << ": a new value";
    setters[i](text, 0);
  }
}

}  // namespace
