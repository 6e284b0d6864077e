// Drawing objects of the Windows CE calls that the runtime makes outside
// the renderer: solid brushes (a colour behind a handle) and images loaded
// from resources, of which this build has none.
#pragma once

#include "platform/wince/WinTypes.h"

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

HBRUSH CreateSolidBrush(COLORREF colour);
// Frees a brush; FALSE for anything that is not a drawing object.
BOOL DeleteObject(HGDIOBJ object);
// No program resources exist here: always null with
// ERROR_RESOURCE_NAME_NOT_FOUND.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);

namespace wince {
// The colour of a brush; false when the handle is no brush.
bool GetBrushColour(HBRUSH brush, COLORREF& colour);
}  // namespace wince
