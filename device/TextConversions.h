// Small text helpers shared across the runtime: the GUI kit's string and
// back, cutting UTF-8 text to a number of characters, the length of a text
// in a PLC string encoding, numbers in "#" masks, and the queue of callbacks
// that the tag services run when they are assembled.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include <boost/function.hpp>

#include "platform/guikit/eC_String.h"

namespace KPN {
namespace Utility {

eC_String ToEcString(const std::string& text);
std::string ToStdString(const eC_String& text);
std::string TruncateUtf8(const std::string& text, unsigned characters);
// Length in the encoding's units (bytes, or 16-bit units for UTF-16);
// -1 for an encoding number outside 0..14.
int32_t GetEncodedLength(const std::string& utf8, int encoding);
std::string FormatNumberWithMask(uint32_t value, const std::string& mask);

typedef std::deque<boost::function<void()>> PendingCallbackQueue;
PendingCallbackQueue& GetPendingCallbackQueue();
// Runs and removes the entries in order, also those appended meanwhile.
void RunPendingCallbacks(PendingCallbackQueue& queue);

}  // namespace Utility
}  // namespace KPN
