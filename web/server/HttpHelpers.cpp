/*
 * Independent helpers for serving HTTP: they choose a content type from a path, decode percent
 * escapes, look up a cookie and give a socket's addresses as text. They share no changing state.
 */
#include "web/server/HttpHelpers.h"

#include "platform/wince/Socket.h"

#include <cstdio>
#include <cstring>

namespace WebInterface {

std::string GetMimeType(const std::string& path) {
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {
      {".png", "image/png"},
      {".jpg", "image/jpg"},
      {".svg", "image/svg+xml"},
      {".gif", "image/gif"},
      {".html", "text/html"},
      {".css", "text/css"},
      {".js", "application/javascript"},
      {".appcache", "text/cache-manifest"},
  };
  const std::string::size_type dot = path.rfind('.');
  if (dot == std::string::npos) return "text/plain";
  // The extension keeps its dot and is compared with case: "a.min.js" yields ".js", while "a.PNG"
  // matches nothing and falls back to text/plain.
  const std::string extension = path.substr(dot);
  for (const auto& entry : kTypes)
    if (extension == entry.extension) return entry.type;
  return "text/plain";
}

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

std::string TrimSpaces(const std::string& text) {
  const std::string::size_type first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  // A character other than a space is known to exist here, so the search from the end succeeds.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string UrlDecode(std::string& text) {
  std::string input;
  // The caller's string is left empty; the decoded text is only in the return value.
  input.swap(text);
  std::string output;
  output.reserve(input.size());
  for (std::string::size_type i = 0; i < input.size(); ++i) {
    if (input[i] != '%') {
      output += input[i];
      continue;
    }
    // An escape needs three characters, so "ab%4" decodes to "ab".
    if (input.size() - i < 3) break;  // cut short by the end: dropped
    const char first = input[i + 1];
    const char second = input[i + 2];
    // A bad first digit discards everything decoded so far, unlike a cut escape at the end. A
    // valid one such as "%41" gives 4 * 16 + 1 = 65, the letter A.
    if (!IsHexDigit(first)) return std::string();
    int byte = HexValue(first);
    if (IsHexDigit(second)) byte = byte * 16 + HexValue(second);
    output += static_cast<char>(byte);
    i += 2;
  }
  return output;
}

bool FindCookieValue(const std::string& header, const std::string& name, std::string& value) {
  std::string currentName;
  std::string currentValue;
  bool inValue = false;
  // Tests the pair collected so far and, when it is not the wanted one, resets the state for the
  // next pair.
  auto pairMatches = [&]() {
    if (TrimSpaces(currentName) == name) {
      value = TrimSpaces(currentValue);
      return true;
    }
    currentName.clear();
    currentValue.clear();
    inValue = false;
    return false;
  };
  for (char c : header) {
    if (c == '=') {
      inValue = true;
    } else if (c == ';') {
      if (pairMatches()) return true;
    } else {
      (inValue ? currentValue : currentName) += c;
    }
  }
  // The last pair usually has no semicolon to trigger its test: in "a=1; b=2" the cookie b is
  // found only here, its leading space trimmed.
  if (!header.empty() && header.back() != ';') return pairMatches();
  return false;
}

std::string GetPeerAddress(int socket) {
  const std::string text = wince::PeerAddressText(socket);
  return text.empty() ? "UNKNOWN" : text;
}

std::string GetLocalAddress(int socket) { return wince::LocalAddressText(socket, true); }

}  // namespace WebInterface
