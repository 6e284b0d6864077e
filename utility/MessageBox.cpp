#include "utility/MessageBox.h"

#include "platform/wince/MessageBox.h"
#include "utility/Log.h"

namespace KPN {
namespace Utility {

uint32_t MessageBoxStyle(System::MT::Type flags) {
  namespace MT = System::MT;
  uint32_t style = MB_OK;
  if (flags & MT::TopMost) style |= MB_TOPMOST;
  if (flags & MT::SetForeground) style |= MB_SETFOREGROUND;
  if (flags & (MT::IconHand | MT::IconError)) style |= MB_ICONHAND;
  if (flags & (MT::IconExclamation | MT::IconWarning)) style |= MB_ICONEXCLAMATION;
  if (flags & MT::IconInformation) style |= MB_ICONASTERISK;
  return style;
}

void DefaultMessageBox(const char* caption, const char* text, System::MT::Type flags) {
  const std::string captionText = caption ? caption : "";
  const std::string bodyText = text ? text : "";
  if (!wince::ShowMessageBox(captionText, bodyText, MessageBoxStyle(flags))) {
    KPN_LOG(kq::Logger::Log::Error, "System") << captionText << ": " << bodyText << "\n";
  }
}

MessageBoxFunction MakeDefaultMessageBox() { return MessageBoxFunction(&DefaultMessageBox); }

}  // namespace Utility
}  // namespace KPN
