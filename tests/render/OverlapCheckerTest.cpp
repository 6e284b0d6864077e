#include "render/OverlapChecker.h"

#include "render/ScreenObject.h"

#include <gtest/gtest.h>

#include <set>

using namespace Rnd;

namespace {

eC_Value P(int v) { return eC_FromInt(v); }

// A kit object that is part of a screen object with the given flag and type
// id.
template <class Kit>
class Item : public Kit, public KPN::Controls::ScreenObject {
 public:
  Item(CGUICompositeObject* parent, int x, int y, int w, int h, int f, int t)
      : Kit(parent, P(x), P(y), P(w), P(h)), flag(f), type(t) {}
  bool GetFlag() const override { return flag != 0; }
  uint16_t GetTypeId() const override { return static_cast<uint16_t>(type); }
  int32_t GetIndex() const override { return -1; }
  void Set(int f, int t) {
    flag = f;
    type = t;
  }
  int flag, type;
};
using Object = Item<CGUIObject>;
using Composite = Item<CGUICompositeObject>;

// A screen manager with one screen and a control on it; pop-ups are added
// as children of the manager after the screen.
class FakeOwner : public OverlapOwnerAbs {
 public:
  CGUICompositeObject root{nullptr, 0, 0, P(800), P(480)};
  Composite* screen = new Composite(&root, 0, 0, 800, 480, 0, 1);
  Object* control = new Object(screen, 100, 100, 50, 20, 0, 10);
  std::vector<CGUIObject*> popups;
  std::set<CGUIObject*> translucent;
  bool header = false;

  Composite* AddPopup(int x, int y, int w, int h) {
    auto* p = new Composite(&root, x, y, w, h, 0, 1);
    popups.push_back(p);
    return p;
  }
  CGUICompositeObject* Root() override { return &root; }
  std::vector<CGUIObject*> OpenPopups() override { return popups; }
  bool IsHeaderScreenShown() override { return header; }
  bool IsTranslucent(CGUIObject* p) override { return translucent.count(p) != 0; }
};

}  // namespace

TEST(OverlapChecker, ContainmentExcludesTheRightAndBottomEdges) {
  const CGUIRect a(0, 0, P(100), P(50));
  EXPECT_TRUE(OverlapChecker::Contains(a, CGUIRect(P(10), P(10), P(99), P(49))));
  EXPECT_FALSE(OverlapChecker::Contains(a, a));
  EXPECT_FALSE(OverlapChecker::Contains(a, CGUIRect(P(10), P(10), P(100), P(20))));
}

TEST(OverlapChecker, PopupChecks) {
  FakeOwner owner;
  OverlapChecker popups(owner, 1), none(owner, 0), other(owner, 7);
  EXPECT_FALSE(popups.IsCovered(owner.control));  // no pop-up open
  owner.AddPopup(90, 90, 100, 50);                // encloses the control with a margin
  EXPECT_TRUE(popups.IsCovered(owner.control));
  EXPECT_TRUE(other.IsCovered(owner.control));
  EXPECT_FALSE(none.IsCovered(owner.control));
  EXPECT_FALSE(popups.IsCovered(nullptr));

  owner.translucent.insert(owner.popups.back());
  EXPECT_FALSE(popups.IsCovered(owner.control));
  owner.translucent.clear();
  owner.header = true;
  EXPECT_FALSE(popups.IsCovered(owner.control));
  owner.header = false;

  // Objects on the topmost pop-up are never covered.
  auto* onPopup = new CGUIObject(static_cast<CGUICompositeObject*>(owner.popups.back()), P(5), P(5), P(10), P(10));
  EXPECT_FALSE(popups.IsCovered(onPopup));
}

TEST(OverlapChecker, PopupOfExactlyTheControlsSizeDoesNotCover) {
  FakeOwner owner;
  OverlapChecker popups(owner, 1);
  owner.AddPopup(100, 100, 50, 20);
  EXPECT_FALSE(popups.IsCovered(owner.control));
}

TEST(OverlapChecker, TreeCheckLooksAtEverythingDrawnLater) {
  FakeOwner owner;
  OverlapChecker tree(owner, 2);
  EXPECT_FALSE(tree.IsCovered(owner.control));
  // A later sibling on the same screen that encloses the control.
  auto* panel = new Object(owner.screen, 50, 50, 200, 200, 0, 10);
  EXPECT_TRUE(tree.IsCovered(owner.control));
  // A flagged object, or one of type 2 or 6, does not cover.
  panel->Set(1, 10);
  EXPECT_FALSE(tree.IsCovered(owner.control));
  panel->Set(0, 6);
  EXPECT_FALSE(tree.IsCovered(owner.control));
  // No runtime screen object: not looked at.
  panel->SetInvisible(true);
  auto* plain = new CGUIObject(owner.screen, P(50), P(50), P(200), P(200));
  EXPECT_FALSE(tree.IsCovered(owner.control));
  plain->SetInvisible(true);
  panel->SetInvisible(false);
  // Invisible objects never cover.
  panel->Set(0, 10);
  panel->SetInvisible(true);
  EXPECT_FALSE(tree.IsCovered(owner.control));
  panel->SetInvisible(false);
  // A pop-up drawn after the screen covers what it encloses.
  panel->Set(1, 10);
  EXPECT_FALSE(tree.IsCovered(owner.control));
  owner.AddPopup(0, 0, 200, 200);
  EXPECT_TRUE(tree.IsCovered(owner.control));
}
