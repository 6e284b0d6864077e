// A GUI kit object with children, which it owns and draws in their order
// (first child first, so the last one is on top).
#pragma once

#include "platform/guikit/CGUIAnimatable.h"
#include "platform/guikit/CGUIObject.h"

#include <vector>

class CGUICompositeObject : public CGUIObject, public CGUIAnimatable {
 public:
  CGUICompositeObject(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                      const eC_Value& height, ObjectHandle_t id = NO_HANDLE);
  ~CGUICompositeObject() override;

  bool IsCompositeObject() const override { return true; }

  // Takes ownership; an object with another parent is moved here.
  virtual bool AddObject(CGUIObject* object);
  // Releases ownership without deleting.
  virtual bool RemoveObject(CGUIObject* object);
  // Deletes every child.
  void RemoveAllObjects();
  unsigned GetNumberOfChildren() const { return static_cast<unsigned>(m_children.size()); }
  CGUIObject* GetChild(unsigned index) const { return index < m_children.size() ? m_children[index] : nullptr; }
  CGUIObject* GetObjectByID(ObjectHandle_t id) const;
  bool IsAncestorOf(const CGUIObject* object) const;
  // Moves a child to the end of the drawing order.
  void BringToFront(CGUIObject* object);

  // Topmost object under the absolute point that takes hits: the deepest
  // child first, the object itself when no child takes it; null when the
  // point is outside or nothing here is hit-testable.
  virtual CGUIObject* GetObjectAt(const eC_Value& absX, const eC_Value& absY);

 private:
  std::vector<CGUIObject*> m_children;
};
