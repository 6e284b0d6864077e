// Feeds arbitrary bytes through what the web visualisation reads from
// outside: the visualisation table file, the binary messages a browser
// sends to its web process, the log option of a command line, and what the
// daemon reads of a browser's request (URL, cookie, login body, origin). The
// first byte picks the reader; the rest is its input.
#include "web/visu/BrowserAccess.h"
#include "web/visu/LinkMessages.h"
#include "web/visu/LogPort.h"
#include "web/visu/VisuConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* input = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % 4) {
    case 0: {
      WebInterface::VisuConfigMap map;
      WebInterface::ReadVisuConfigBytes(std::vector<std::uint8_t>(input, input + length), map);
      for (const auto& entry : map) {
        Check(entry.first == entry.second.urlKey);
        Check(entry.second.name.size() <= 255 && entry.second.group.size() <= 255 && entry.first.size() <= 255);
      }
      break;
    }
    case 1: {
      WebInterface::BrowserInput in;
      if (WebInterface::ReadBrowserInput(input, length, in))
        Check(in.address.size() + 28 <= length || in.address.empty());
      break;
    }
    case 2: {
      std::string line(reinterpret_cast<const char*>(input), length);
      const std::string before = line;
      if (WebInterface::RewriteLogPort(line, std::uint8_t(length)) == 0) Check(line == before);
      break;
    }
    case 3: {
      const std::string text(reinterpret_cast<const char*>(input), length);
      WebInterface::VisuConfigMap visus;
      visus["/"].urlKey = "/";
      visus["/line1"].urlKey = "/line1";
      if (const WebInterface::VisuConfigEntry* visu = WebInterface::FindVisu(visus, text)) {
        const std::string page = WebInterface::FilePart(text);
        Check(!page.empty() && page[0] == '/');
        WebInterface::Location(*visu, page);
      }
      if (WebInterface::IsSafeFontPath(text)) Check(text.find("..") == std::string::npos);
      WebInterface::SessionId id;
      if (WebInterface::ParseSessionIdText(text, id)) Check(WebInterface::SessionIdText(id).size() == 36);
      WebInterface::SessionIdFromCookie(text);
      WebInterface::PasswordFromBody(text);
      const std::string::size_type split = text.find('\n');
      WebInterface::IsSameOrigin(text.substr(0, split), split == std::string::npos ? "" : text.substr(split + 1),
                                 false);
      break;
    }
  }
  return 0;
}
