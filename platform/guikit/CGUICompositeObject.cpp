#include "platform/guikit/CGUICompositeObject.h"

#include <algorithm>

CGUICompositeObject::CGUICompositeObject(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y,
                                         const eC_Value& width, const eC_Value& height, ObjectHandle_t id)
    : CGUIObject(parent, x, y, width, height, id) {}

CGUICompositeObject::~CGUICompositeObject() { RemoveAllObjects(); }

bool CGUICompositeObject::AddObject(CGUIObject* object) {
  if (!object || object == this) return false;
  if (object->GetParent() == this) return true;
  if (object->GetParent()) object->GetParent()->RemoveObject(object);
  m_children.push_back(object);
  object->SetParentPointer(this);
  object->InvalidateArea();
  return true;
}

bool CGUICompositeObject::RemoveObject(CGUIObject* object) {
  auto it = std::find(m_children.begin(), m_children.end(), object);
  if (it == m_children.end()) return false;
  object->InvalidateArea();
  m_children.erase(it);
  object->SetParentPointer(nullptr);
  return true;
}

void CGUICompositeObject::RemoveAllObjects() {
  // A child's destructor removes it from this list.
  while (!m_children.empty()) delete m_children.back();
}

CGUIObject* CGUICompositeObject::GetObjectByID(ObjectHandle_t id) const {
  for (CGUIObject* child : m_children) {
    if (child->GetID() == id) return child;
    if (child->IsCompositeObject())
      if (CGUIObject* found = static_cast<CGUICompositeObject*>(child)->GetObjectByID(id)) return found;
  }
  return nullptr;
}

bool CGUICompositeObject::IsAncestorOf(const CGUIObject* object) const {
  for (const CGUIObject* o = object ? object->GetParent() : nullptr; o; o = o->GetParent())
    if (o == this) return true;
  return false;
}

void CGUICompositeObject::BringToFront(CGUIObject* object) {
  auto it = std::find(m_children.begin(), m_children.end(), object);
  if (it == m_children.end()) return;
  m_children.erase(it);
  m_children.push_back(object);
  object->InvalidateArea();
}

CGUIObject* CGUICompositeObject::GetObjectAt(const eC_Value& absX, const eC_Value& absY) {
  if (IsInvisible() || !IsHitTestable() || !IsPointInside(absX, absY)) return nullptr;
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    CGUIObject* child = *it;
    if (child->IsInvisible() || !child->IsHitTestable()) continue;
    if (child->IsCompositeObject()) {
      if (CGUIObject* hit = static_cast<CGUICompositeObject*>(child)->GetObjectAt(absX, absY)) return hit;
    } else if (!child->IsClickThrough() && child->IsPointInside(absX, absY)) {
      return child;
    }
  }
  return IsClickThrough() ? nullptr : this;
}
