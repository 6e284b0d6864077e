// Feeds arbitrary bytes through what the web server reads of an HTTP
// request: percent escapes, the Cookie header, the Host header of the
// redirect, the content type by path, and the reassembly of WebSocket
// frames. The first byte picks the reader; the rest is its input.
#include "web/links/WsProtocolHandler.h"
#include "web/server/HttpHelpers.h"
#include "web/server/LwsServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '[' || c == ']' || c == ':';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 5) {
    case 0: {
      std::string input = text;
      const std::string decoded = WebInterface::UrlDecode(input);
      Check(input.empty() && decoded.size() <= text.size());
      break;
    }
    case 1: {
      const std::string::size_type split = text.find('\n');
      std::string value;
      if (WebInterface::FindCookieValue(text.substr(0, split),
                                        split == std::string::npos ? "SID" : text.substr(split + 1), value))
        Check(value.size() <= text.size());
      break;
    }
    case 2: {
      // Without a socket the fallback is empty; whatever is taken from the
      // header can only be a host name or a bracketed literal.
      const std::string host = WebInterface::RedirectHost(text, -1);
      for (char c : host) Check(IsHostChar(c));
      Check(host.size() <= text.size());
      break;
    }
    case 3: Check(!WebInterface::GetMimeType(text).empty()); break;
    case 4: {
      // Pieces of at most 255 bytes, each with a final flag from its first byte.
      WebInterface::MessageAssembler assembler(1000);
      std::size_t at = 0;
      while (at < text.size()) {
        const std::size_t n = std::min<std::size_t>(std::uint8_t(text[at]) % 64, text.size() - at - 1);
        const bool last = (text[at] & 0x40) != 0;
        const auto result = assembler.Add(reinterpret_cast<const std::uint8_t*>(text.data() + at + 1), n, last);
        if (result == WebInterface::MessageAssembler::kComplete) Check(assembler.Length() <= 1000);
        at += n + 1;
      }
      break;
    }
  }
  return 0;
}
