#include "utility/Charset.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace KPN {
namespace Utility {
namespace Charset {

namespace {

// Output buffer of one conversion step; the output grows chunk by chunk, so
// no estimate of its final size is needed.
constexpr size_t kChunk = 1000;

template <typename Out>
void AppendBytes(Out& out, const char* bytes, size_t count) {
  typedef typename Out::value_type Unit;
  const size_t units = count / sizeof(Unit);
  const size_t at = out.size();
  out.resize(at + units);
  if (units) std::char_traits<char>::copy(reinterpret_cast<char*>(&out[at]), bytes, units * sizeof(Unit));
}

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// The conversion descriptors a thread has opened, kept for its next
// conversions: opening one looks the pair of charsets up anew, which costs
// more than converting a path or a name, and every file-system call
// converts one or two. A descriptor serves one thread at a time, so each
// thread keeps its own; they are closed when the thread ends.
class Descriptors {
 public:
  ~Descriptors() {
    for (const Entry& e : m_entries) iconv_close(e.cd);
  }
  // Reset to its initial state; kNoDescriptor for a pair iconv lacks.
  iconv_t Get(const char* from, const char* to) {
    for (const Entry& e : m_entries) {
      if (e.from == from && e.to == to) {
        iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
        return e.cd;
      }
    }
    const iconv_t cd = iconv_open(to, from);
    if (cd != kNoDescriptor) m_entries.push_back(Entry{from, to, cd});
    return cd;
  }

 private:
  struct Entry {
    std::string from;
    std::string to;
    iconv_t cd;
  };
  std::vector<Entry> m_entries;
};

template <typename In, typename Out>
bool Convert(const char* from, const In& in, const char* to, Out& out) {
  if (in.empty()) return true;
  out.clear();
  static thread_local Descriptors descriptors;
  iconv_t cd = descriptors.Get(from, to);
  if (cd == kNoDescriptor) return false;

  char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
  size_t inLeft = in.size() * sizeof(typename In::value_type);
  char buffer[kChunk];
  char* outPtr = buffer;
  size_t outLeft = kChunk;
  size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  while (result == static_cast<size_t>(-1)) {
    if (errno != E2BIG) return false;
    AppendBytes(out, buffer, kChunk - outLeft);
    outPtr = buffer;
    outLeft = kChunk;
    result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  }
  AppendBytes(out, buffer, kChunk - outLeft);
  return true;
}

}  // namespace

bool IconvToWide(const char* from, const std::string& in, const char* to, std::u16string& out) {
  return Convert(from, in, to, out);
}

bool IconvFromWide(const char* from, const std::u16string& in, const char* to, std::string& out) {
  return Convert(from, in, to, out);
}

bool IconvNarrow(const char* from, const std::string& in, const char* to, std::string& out) {
  return Convert(from, in, to, out);
}

bool Utf8ToUtf16LE(const std::string& in, std::u16string& out) { return IconvToWide("UTF-8", in, "UTF-16LE", out); }
bool Utf16LEToUtf8(const std::u16string& in, std::string& out) { return IconvFromWide("UTF-16LE", in, "UTF-8", out); }
bool Utf8ToUtf16BE(const std::string& in, std::u16string& out) { return IconvToWide("UTF-8", in, "UTF-16BE", out); }
bool Utf16BEToUtf8(const std::u16string& in, std::string& out) { return IconvFromWide("UTF-16BE", in, "UTF-8", out); }

#define KPN_CHARSET_ISO_PAIR(n)                                       \
  bool Utf8ToIso8859_##n(const std::string& in, std::string& out) {   \
    return IconvNarrow("UTF-8", in, "ISO-8859-" #n, out);             \
  }                                                                   \
  bool Iso8859_##n##ToUtf8(const std::string& in, std::string& out) { \
    return IconvNarrow("ISO-8859-" #n, in, "UTF-8", out);             \
  }
KPN_CHARSET_ISO_PARTS(KPN_CHARSET_ISO_PAIR)
#undef KPN_CHARSET_ISO_PAIR

}  // namespace Charset

std::u16string ToUtf16(const std::string& text) {
  std::u16string out;
  Charset::Utf8ToUtf16LE(text, out);
  return out;
}

std::string ToUtf8(const std::u16string& text) {
  std::string out;
  Charset::Utf16LEToUtf8(text, out);
  return out;
}

}  // namespace Utility
}  // namespace KPN
