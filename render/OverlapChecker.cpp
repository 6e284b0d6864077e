/*
 * Answers whether something drawn later hides an object, where false means that it has to be
 * drawn. The mode picks the test: one compares the object with the open pop-ups, the other walks
 * the kit tree in child order and considers only what follows the object. No result is kept
 * between calls; pop-ups, root and rectangles are asked for anew.
 */
#include "render/OverlapChecker.h"

#include "render/DrawRenderer.h"

// Only the screen-object interface: the header every screen object starts with.
#include "render/ScreenObject.h"

namespace Rnd {

namespace {

// The walk starts at the object itself, so an object counts as its own ancestor here; a null
// object gives false.
bool IsSelfOrAncestor(const CGUIObject* candidate, const CGUIObject* object) {
  for (const CGUIObject* o = object; o; o = o->GetParent())
    if (o == candidate) return true;
  return false;
}

int IndexIn(const CGUICompositeObject* parent, const CGUIObject* child) {
  for (unsigned i = 0; i < parent->GetNumberOfChildren(); ++i)
    if (parent->GetChild(i) == child) return static_cast<int>(i);
  return -1;
}

}  // namespace

OverlapChecker::OverlapChecker(OverlapOwnerAbs& owner, int mode)
    : m_owner(owner), m_mode(mode == 0 ? NoCheck : (mode == 2 ? Tree : Popups)) {}

// With a spanning x from 0 to 100, a b from 0 to 99 fits and one from 0 to 100 does not.
bool OverlapChecker::Contains(const CGUIRect& a, const CGUIRect& b) {
  return b.GetX1() >= a.GetX1() && b.GetY1() >= a.GetY1() && b.GetX2() < a.GetX2() && b.GetY2() < a.GetY2() &&
         b.GetX1() < a.GetX2() && b.GetY1() < a.GetY2();
}

bool OverlapChecker::GetScreenObjectInfo(CGUIObject* object, int& flag, int& typeId) {
  const KPN::Controls::ScreenObject* screenObject = KPN::Controls::ScreenObjectOf(object);
  // The magic number must match before flag and type id are believed. On false the outputs stay
  // untouched, so callers preset them.
  if (!screenObject || screenObject->GetMagic() != KPN::Controls::ScreenObject::kMagic) return false;
  flag = screenObject->GetFlag() ? 1 : 0;
  typeId = screenObject->GetTypeId();
  return true;
}

bool OverlapChecker::IsCovered(CGUIObject* object) {
  switch (m_mode) {
    case Popups: return CheckPopups(object);
    case Tree: return CheckTree(object);
    default: return false;
  }
}

bool OverlapChecker::CheckPopups(CGUIObject* object) {
  const std::vector<CGUIObject*> popups = m_owner.OpenPopups();
  if (!object || popups.empty() || m_owner.IsHeaderScreenShown()) return false;
  CGUIObject* top = popups.back();
  // Whatever belongs to the pop-up opened last has no other pop-up above it.
  if (IsSelfOrAncestor(top, object)) return false;
  CGUICompositeObject* root = m_owner.Root();
  // A direct child of the root that comes after the top pop-up is drawn over it.
  if (root && object->GetParent() == root && IndexIn(root, object) > IndexIn(root, top)) return false;
  // Finds the first pop-up that holds the object, since those opened before it lie below. With
  // pop-ups A, B, C and an object in B, k is 1: B is passed over as an ancestor and C is tested.
  // An object in no pop-up keeps k at 0 and is tested against them all.
  size_t k = 0;
  for (size_t i = 0; i < popups.size(); ++i)
    if (IsSelfOrAncestor(popups[i], object)) {
      k = i;
      break;
    }
  const CGUIRect rect = object->GetAbsRect();
  for (size_t i = k; i < popups.size(); ++i) {
    CGUIObject* p = popups[i];
    if (Contains(p->GetAbsRect(), rect) && !m_owner.IsTranslucent(p) && !IsSelfOrAncestor(p, object)) return true;
  }
  return false;
}

// A composite that contains the target but is not accepted outright is reported through
// searchInside, as one of its children may still cover it.
bool OverlapChecker::Covers(CGUIObject* candidate, const CGUIRect& target, bool& searchInside) {
  searchInside = false;
  int flag = 0, typeId = 0;
  if (!GetScreenObjectInfo(candidate, flag, typeId) || !Contains(candidate->GetAbsRect(), target)) return false;
  if (flag == 0 && typeId != 2 && typeId != 6) return true;
  searchInside = candidate->IsCompositeObject();
  return false;
}

bool OverlapChecker::CheckTree(CGUIObject* object) {
  if (!object) return false;
  CGUICompositeObject* root = m_owner.Root();
  if (!root) return false;
  CGUIRect target = object->GetAbsRect();
  // Only the part inside a valid clip rectangle is about to be drawn, so only that part needs to
  // be covered.
  if (DrawRenderer::Instance()) {
    CGUIRect clip;
    DrawRenderer::GetCliprect(clip);
    if (clip.IsValid()) target = clip.Intersect(target);
  }
  if (object->GetParent() == root) {
    // Everything after the object among the root's children is drawn later, so the walk starts as
    // already past it.
    bool passed = true;
    for (unsigned i = static_cast<unsigned>(IndexIn(root, object)) + 1; i < root->GetNumberOfChildren(); ++i) {
      CGUIObject* child = root->GetChild(i);
      int flag = 0, typeId = 0;
      if (child->IsInvisible() || !GetScreenObjectInfo(child, flag, typeId)) continue;
      if (Contains(child->GetAbsRect(), target) && flag == 0) return true;
      if (child->IsCompositeObject() && CheckTreeLevel(child, object, passed, target)) return true;
    }
    return false;
  }
  // The object lies deeper. The flag is shared by all the calls of this loop: once one branch has
  // met the object, the root children after it are tested as coverers.
  bool passed = false;
  for (unsigned i = 0; i < root->GetNumberOfChildren(); ++i) {
    CGUIObject* child = root->GetChild(i);
    if (child->IsInvisible() || !child->IsCompositeObject()) continue;
    if (CheckTreeLevel(child, object, passed, target)) return true;
  }
  return false;
}

// The first argument must be a composite, as it is cast without a check. The passed flag goes in
// and out, so a caller learns that the object was met further down.
bool OverlapChecker::CheckTreeLevel(CGUIObject* composite, CGUIObject* object, bool& passed, const CGUIRect& target) {
  int flag = 0, typeId = 0;
  if (passed && !composite->IsInvisible() && GetScreenObjectInfo(composite, flag, typeId) &&
      Contains(composite->GetAbsRect(), target) && flag == 0)
    return true;
  auto* parent = static_cast<CGUICompositeObject*>(composite);
  for (unsigned i = 0; i < parent->GetNumberOfChildren(); ++i) {
    CGUIObject* child = parent->GetChild(i);
    // Skipping the object also skips its own children, which are drawn with it and must not count
    // as hiding it.
    if (child == object) {
      passed = true;
      continue;
    }
    if (child->IsInvisible()) continue;
    // Before the object is met, a branch is entered only to look for it; siblings that come after
    // that branch then reach the tests below.
    if (!passed) {
      if (child->IsCompositeObject() && CheckTreeLevel(child, object, passed, target)) return true;
      continue;
    }
    bool searchInside = false;
    if (Covers(child, target, searchInside)) return true;
    if (searchInside && CheckTreeLevel(child, object, passed, target)) return true;
  }
  return false;
}

}  // namespace Rnd
