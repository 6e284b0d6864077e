/*
 * Keeps brushes as objects in the process-wide handle table, shared with the other kernel objects,
 * and refuses image loads.
 */
#include "platform/wince/GdiObject.h"

#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"

namespace {

// Adds nothing but a type, by which DeleteObject tells drawing objects from other handles and
// leaves those open.
class GdiObject : public wince::KernelObject {};

class BrushObject : public GdiObject {
 public:
  explicit BrushObject(COLORREF colour) : colour(colour) {}
  COLORREF colour;
};

}  // namespace

HBRUSH CreateSolidBrush(COLORREF colour) { return wince::InsertHandle(std::make_shared<BrushObject>(colour)); }

BOOL DeleteObject(HGDIOBJ object) {
  if (!wince::LookupHandleAs<GdiObject>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return wince::RemoveHandle(object) ? TRUE : FALSE;
}

HANDLE LoadImageW(HINSTANCE, LPCWSTR, UINT, int, int, UINT) {
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

namespace wince {

bool GetBrushColour(HBRUSH brush, COLORREF& colour) {
  // The shared pointer keeps the brush alive while its colour is read.
  std::shared_ptr<BrushObject> object = LookupHandleAs<BrushObject>(brush);
  if (!object) return false;
  colour = object->colour;
  return true;
}

}  // namespace wince
