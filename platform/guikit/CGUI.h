// The kit's root object. Its run step takes one event from the input
// medium, delivers it (the pressed object gets the drag, release and click),
// runs the queued commands and due timers, and draws the invalidated area.
// Also the keeper of focus, the modal object and the registered pop-ups.
#pragma once

#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIEvent.h"

#include <functional>
#include <vector>

class CGUIInputMedia;

class CGUI : public CGUICompositeObject {
 public:
  CGUI(const eC_Value& x, const eC_Value& y, const eC_Value& width, const eC_Value& height,
       ObjectHandle_t id = NO_HANDLE);
  ~CGUI() override;

  // The process's root; null when none exists.
  static CGUI* Instance();

  // One step; false once Quit was asked for.
  virtual bool RunOnce();
  // Steps until Quit.
  void Run();
  void Quit() { m_quit = true; }
  // True once the first step has begun (painting before only validates).
  bool IsRunning() const { return m_running; }
  bool IsQuitRequested() const { return m_quit; }
  // The input medium asked for events; the current window medium when null.
  void SetInputMedia(CGUIInputMedia* media) { m_input = media; }

  // Hit test over the pop-ups, then the modal object or the whole tree.
  virtual CGUIObject* GetObjectAt(const eC_Value& absX, const eC_Value& absY) override;

  // Delivers one event (the step calls it; public for tests).
  void HandleEvent(const CGUIEvent& event);

  // Focus.
  CGUIObject* GetFocussedObject() const { return m_focus; }
  bool SetFocus(CGUIObject* object);

  // Modal objects: while one is set, only it (and pop-ups) take input.
  void PushModal(CGUICompositeObject* object);
  void PopModal(CGUICompositeObject* object);
  CGUICompositeObject* GetModal() const { return m_modal.empty() ? nullptr : m_modal.back(); }

  // Pop-ups: drawn on top, hit first; a press outside tells them.
  void RegisterPopup(CGUIObject* popup);
  void UnregisterPopup(CGUIObject* popup);
  bool IsPopup(const CGUIObject* object) const;

  CGUIObject* GetPressedObject() const { return m_pressed; }
  // The object stops being the pressed one: its release gets no event.
  void ReleasePressedObject(const CGUIObject* object);

  // Redraws the invalidated area now.
  bool Redraw();
  // Draws an object kept out of the tree (a print page) and its children
  // into the bound target at their absolute places, clipped to the
  // object, as a frame would draw them, also while the object itself is
  // marked invisible (which keeps its changes from invalidating the
  // screen). The clip rectangle is put back afterwards.
  void DrawDetached(CGUIObject* object);
  // Invalidates the whole root.
  void InvalidateAll();

  // Bookkeeping called by the objects.
  void ObjectDeleted(const CGUIObject* object);
  void ObjectHidden(const CGUIObject* object);

  // Called after every drawn frame (screenshots, tests).
  void SetFrameHook(std::function<void()> hook) { m_frameHook = std::move(hook); }
  // Told of a press on an object that takes no input (disabled), so that
  // the operator can be told why nothing happens.
  void SetRefusedPressHook(std::function<void(CGUIObject*)> hook) { m_refusedPressHook = std::move(hook); }

  // Whether an object's invalidation of rect, made while the tree is being
  // drawn, still needs a frame, and of which part (rect is narrowed to
  // it). Drawing never invalidates what it draws: an object that changes
  // itself or its children while it is drawn is drawn with that change
  // now, and objects outside the tree (helpers that draw rows and cells)
  // are not on screen. Anything else, and the part of the object that
  // this frame does not draw, is kept.
  bool KeepsInvalidationWhileDrawing(const CGUIObject* object, CGUIRect& rect) const;
  bool IsDrawing() const { return m_drawnObject != nullptr; }

 private:
  void DrawObject(CGUIObject* object, const CGUIRect& clip);
  void DrawShown(CGUIObject* object, const CGUIRect& clip);
  bool Deliver(CGUIObject* start, const std::function<bool(CGUIObject*)>& handler);
  void PressAt(const eC_Value& x, const eC_Value& y, bool doubleClick);

  CGUIInputMedia* m_input = nullptr;
  bool m_quit = false;
  bool m_running = false;
  CGUIObject* m_focus = nullptr;
  CGUIObject* m_pressed = nullptr;
  bool m_dragging = false;
  bool m_clickConsumed = false;
  eC_Value m_lastX = 0, m_lastY = 0;
  std::vector<CGUICompositeObject*> m_modal;
  std::vector<CGUIObject*> m_popups;
  std::function<void()> m_frameHook;
  std::function<void(CGUIObject*)> m_refusedPressHook;
  // The object whose drawing is under way and the part of it this frame draws.
  const CGUIObject* m_drawnObject = nullptr;
  CGUIRect m_drawnArea;
};
