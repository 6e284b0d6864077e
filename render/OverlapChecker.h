// Decides for the screen manager whether an object is completely hidden
// behind objects drawn later (an opaque pop-up, or any object in the tree),
// so that its drawing can be skipped.
#pragma once

#include "platform/guikit/CGUICompositeObject.h"

#include <vector>

namespace Rnd {

// What the screen manager and the screen objects tell the checker.
class OverlapOwnerAbs {
 public:
  virtual ~OverlapOwnerAbs() = default;
  // The screen manager's kit object, parent of screens and pop-ups.
  virtual CGUICompositeObject* Root() = 0;
  // Open pop-ups in opening order.
  virtual std::vector<CGUIObject*> OpenPopups() = 0;
  virtual bool IsHeaderScreenShown() = 0;
  // A pop-up whose opacity is not full never covers anything.
  virtual bool IsTranslucent(CGUIObject* popup) = 0;
};

class OverlapChecker {
 public:
  enum Mode { NoCheck = 0, Popups = 1, Tree = 2 };

  // mode: the Performance.OverlapCheck setting (0 none, 2 tree, any other
  // value pop-ups).
  OverlapChecker(OverlapOwnerAbs& owner, int mode);

  // True when the object is completely hidden.
  bool IsCovered(CGUIObject* object);

  // Whether a contains b: left and top edges inclusive, right and bottom
  // exclusive, so an equal rectangle is not contained.
  static bool Contains(const CGUIRect& a, const CGUIRect& b);
  // Flag and type id of the screen object a kit object belongs to; false
  // for kit objects that are no screen objects (the kit's own widgets).
  static bool GetScreenObjectInfo(CGUIObject* object, int& flag, int& typeId);

 private:
  bool CheckPopups(CGUIObject* object);
  bool CheckTree(CGUIObject* object);
  bool CheckTreeLevel(CGUIObject* composite, CGUIObject* object, bool& passed, const CGUIRect& target);
  bool Covers(CGUIObject* candidate, const CGUIRect& target, bool& searchInside);

  OverlapOwnerAbs& m_owner;
  Mode m_mode;
};

}  // namespace Rnd
