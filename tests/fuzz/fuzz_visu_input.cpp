// Feeds arbitrary bytes through what the web visualisation reads from
// outside: the visualisation table file, the binary messages a browser
// sends to its web process, and the log option of a command line. The first
// byte picks the reader; the rest is its input.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t* input = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 3) {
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
        if (WebInterface::ReadBrowserInput(input, length, in)) Check(in.address.size() + 28 <= length || in.address.empty());
        break;
    }
    case 2: {
        std::string line(reinterpret_cast<const char*>(input), length);
        const std::string before = line;
        if (WebInterface::RewriteLogPort(line, std::uint8_t(length)) == 0) Check(line == before);
        break;
    }
    }
    return 0;
}
