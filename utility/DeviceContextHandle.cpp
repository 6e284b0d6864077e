/*
 * Binds each device context to the window it came from through the handle's deleter, since
 * ReleaseDC needs both values when the handle lets go.
 */
#include "utility/DeviceContextHandle.h"

#include "platform/wince/DeviceContext.h"

namespace Utils {
namespace System {

void Deletor::operator()(HDC dc) const { ::ReleaseDC(m_window, dc); }

KPN::Utility::DeviceContextHandle Handlify(HDC dc, HWND window) {
  if (!dc) return KPN::Utility::DeviceContextHandle();
  return KPN::Utility::DeviceContextHandle(dc, Deletor(window));
}

KPN::Utility::DeviceContextHandle GetDC(HWND window) { return Handlify(::GetDC(window), window); }

}  // namespace System
}  // namespace Utils
