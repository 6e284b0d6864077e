// Small text and socket helpers for answering HTTP requests: content types
// of served files, percent escapes, cookie values, peer addresses.
#pragma once

#include <cstdint>
#include <string>

namespace WebInterface {

// The content type by the extension of the path (from its last "."),
// compared case-sensitively; "text/plain" for anything unknown.
std::string GetMimeType(const std::string& path);

// Decodes percent escapes. The text is consumed (left empty). An escape
// whose first character is no hexadecimal digit makes the whole result
// empty; one cut short by the end of the text is dropped; "+" stays.
std::string UrlDecode(std::string& text);

// Looks the cookie up in a Cookie header ("a=1; b=2"); on true the value,
// trimmed of spaces, is in value. A pair without "=" has an empty value.
bool FindCookieValue(const std::string& header, const std::string& name, std::string& value);

// The peer's address for the log: dotted IPv4, IPv6 text, and IPv4 for an
// IPv4 peer seen through an IPv6 socket; "UNKNOWN" when there is none.
std::string GetPeerAddress(int socket);
// The socket's own address in the same form, an IPv6 address in brackets
// (as it stands in a URL); empty when there is none.
std::string GetLocalAddress(int socket);

inline std::uint32_t MegabytesToBytes(std::uint32_t megabytes) { return megabytes << 20; }

}  // namespace WebInterface
