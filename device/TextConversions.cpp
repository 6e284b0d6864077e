#include "device/TextConversions.h"

#include <cstring>

#include "utility/Charset.h"
#include "utility/Utf8Text.h"

namespace KPN {
namespace Utility {

eC_String ToEcString(const std::string& text) { return eC_String(text); }

std::string ToStdString(const eC_String& text) { return std::string(text.c_str()); }

std::string TruncateUtf8(const std::string& text, unsigned characters) {
  return Utf8Truncate(std::string(text.c_str()), characters);
}

int32_t GetEncodedLength(const std::string& utf8, int encoding) {
  using namespace Charset;
  typedef bool (*Narrow)(const std::string&, std::string&);
  static const Narrow kIso[12] = {Utf8ToIso8859_1,  Utf8ToIso8859_2,  Utf8ToIso8859_3,  Utf8ToIso8859_4,
                                  Utf8ToIso8859_5,  Utf8ToIso8859_7,  Utf8ToIso8859_9,  Utf8ToIso8859_10,
                                  Utf8ToIso8859_13, Utf8ToIso8859_14, Utf8ToIso8859_15, Utf8ToIso8859_16};
  if (encoding == 0) return static_cast<int32_t>(utf8.size());
  if (encoding == 1 || encoding == 2) {
    std::u16string wide;
    if (encoding == 1)
      Utf8ToUtf16LE(utf8, wide);
    else
      Utf8ToUtf16BE(utf8, wide);
    return static_cast<int32_t>(wide.size());
  }
  if (encoding >= 3 && encoding <= 14) {
    std::string narrow;
    kIso[encoding - 3](utf8, narrow);
    return static_cast<int32_t>(narrow.size());
  }
  return -1;
}

std::string FormatNumberWithMask(uint32_t value, const std::string& mask) {
  if (mask.empty()) return std::string();
  const std::string digits = std::to_string(value);
  std::string out = mask;
  size_t next = digits.size();  // digits are taken from the right
  for (size_t i = mask.size(); i-- > 0;) {
    if (mask[i] != '#') continue;
    out[i] = next > 0 ? digits[--next] : '0';
  }
  return out;
}

PendingCallbackQueue& GetPendingCallbackQueue() {
  static PendingCallbackQueue queue;
  return queue;
}

void RunPendingCallbacks(PendingCallbackQueue& queue) {
  while (!queue.empty()) {
    boost::function<void()> callback = queue.front();
    if (callback) callback();
    queue.pop_front();
  }
}

}  // namespace Utility
}  // namespace KPN
