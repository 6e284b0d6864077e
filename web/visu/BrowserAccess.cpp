/*
 * Splits a browser's URL into a configured visualisation and a page, turns session ids into
 * cookies and back, and tracks which session is logged in to which visualisation. FindVisu and
 * FilePart cut a URL at the same places, so their results belong together, and Location joins a
 * visualisation and a page again. A login record is keyed by session id and URL key; it is either
 * in use (time 0) or stamped with the time its expiry began. Expired records go only while
 * IsAuthenticated walks the list, as no timer runs here.
 */
#include "web/visu/BrowserAccess.h"

#include "users/PasswordCipher.h"
#include "web/server/HttpHelpers.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

namespace WebInterface {

const char* const kDefaultPage = "/index.html";
const char* const kLoginPage = "/login.html";
const char* const kLimitPage = "/conLimReached.html";

namespace {

const char* const kStaticFiles[] = {
    "/index.html",
    "/login.html",
    "/conLimReached.html",
    "/script.js",
    "/screenfull.js",
    "/style.css",
    "/Logo.png",
    "/logout.svg",
    "/zoomIn.svg",
    "/zoomOut.svg",
    "/arrowUp.svg",
    "/arrowDown.svg",
    "/reconnect.svg",
    "/reconnectOff.svg",
    "/favicon.ico",
    "/Disconnected.png",
    "/Move.svg",
    "/settings.svg",
    "/fullscreen.svg",
    "/hammer.min.js",
    "/jquery.event.move.js",
    "/jquery-2.1.4.min.js",
    "/jQuery-FontSpy.js",
    "/spin.min.js",
    "/fontfaceonload.js",
};

std::string Lower(std::string text) {
  // The parameter is an unsigned char because tolower is undefined for negative values other than
  // EOF, which a plain char above 127 may become.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// host[:port] with the scheme's own port left off.
std::string Authority(std::string text, bool tls) {
  text = Lower(text);
  const std::string own = tls ? ":443" : ":80";
  if (text.size() > own.size() && text.compare(text.size() - own.size(), own.size(), own) == 0)
    text.resize(text.size() - own.size());
  return text;
}

}  // namespace

// "/Plant/a.png" gives the key "/plant", "/Plant" gives "/plant", and "/script.js" (a dot, no
// second slash) gives "/". Only the URL is lower-cased, so a map key with capitals is never found.
// The result points into visus.
const VisuConfigEntry* FindVisu(const VisuConfigMap& visus, const std::string& url) {
  if (url.empty() || url[0] != '/') return nullptr;
  const std::string::size_type slash = url.find('/', 1);
  std::string key;
  if (slash != std::string::npos)
    key = url.substr(0, slash);
  else
    key = url.find('.') != std::string::npos ? std::string("/") : url;
  const auto found = visus.find(Lower(key));
  return found == visus.end() ? nullptr : &found->second;
}

// "/plant" and "/plant/" both give "/index.html", "/plant/a/b.png" gives "/a/b.png". The page
// keeps its case, unlike the key in FindVisu.
std::string FilePart(const std::string& url) {
  if (url.empty() || url[0] != '/') return std::string();
  const std::string::size_type slash = url.find('/', 1);
  if (slash != std::string::npos) return slash + 1 == url.size() ? std::string(kDefaultPage) : url.substr(slash);
  return url.find('.') != std::string::npos ? url : std::string(kDefaultPage);
}

std::string Location(const VisuConfigEntry& visu, const std::string& page) {
  return visu.urlKey == "/" ? page : visu.urlKey + page;
}

bool IsStaticWebFile(const std::string& page) {
  for (const char* f : kStaticFiles)
    if (page == f) return true;
  return false;
}

bool IsFontPage(const std::string& page) { return page.size() > 4 && Lower(page.substr(page.size() - 4)) == ".ttf"; }

bool IsSafeFontPath(const std::string& page) {
  if (page.empty() || page[0] != '/') return false;
  if (page.find("..") != std::string::npos || page.find('\\') != std::string::npos) return false;
  // A std::string can hold a NUL, but C file functions stop at it: "/a", NUL, ".ttf" would pass
  // IsFontPage and yet name "/a".
  return page.find('\0') == std::string::npos;
}

SessionId NewSessionId() {
  // The generator reads the system's random source on every id.
  boost::uuids::random_generator generate;
  const boost::uuids::uuid u = generate();
  SessionId id;
  std::copy(u.begin(), u.end(), id.begin());
  return id;
}

bool IsNil(const SessionId& id) {
  return std::all_of(id.begin(), id.end(), [](std::uint8_t b) { return b == 0; });
}

std::string SessionIdText(const SessionId& id) {
  std::string text;
  char hex[3];
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    std::snprintf(hex, sizeof hex, "%02x", id[i]);
    text += hex;
  }
  return text;
}

bool ParseSessionIdText(const std::string& text, SessionId& id) {
  // Made nil first, so that a failed parse cannot leave the caller's earlier id in place.
  id = SessionId{};
  SessionId parsed{};
  if (text.size() != 36) return false;
  std::size_t byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return false;
      ++i;
      continue;
    }
    // The dashes leave whole digit pairs between them, the last at 34 and 35, so i + 1 stays
    // inside the 36 characters.
    const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0 || byte >= parsed.size()) return false;
    parsed[byte++] = std::uint8_t(hi * 16 + lo);
    i += 2;
  }
  // The version is the high half of byte 6: 0x4f gives 4. An id of zeros has version 0 and is
  // refused, so a parsed id is never nil.
  const int version = parsed[6] >> 4;
  if (byte != parsed.size() || version < 1 || version > 5) return false;
  id = parsed;
  return true;
}

SessionId SessionIdFromCookie(const std::string& header) {
  SessionId id{};
  std::string value;
  if (header.size() > 1023 || !FindCookieValue(header, "SID", value)) return id;
  // The result can be ignored, because a failed parse leaves id nil.
  ParseSessionIdText(value, id);
  return id;
}

std::string SessionIdTag(const SessionId& id) {
  // The hash is the same for one id within a run of the program, but std::hash does not promise it
  // across runs, and two ids may share a tag.
  const std::size_t h = std::hash<std::string>()(std::string(id.begin(), id.end()));
  char text[9];
  std::snprintf(text, sizeof text, "%08x", unsigned(h & 0xFFFFFFFFu));
  return text;
}

std::string SessionCookie(const SessionId& id, bool tls) {
  return "SID=" + SessionIdText(id) + "; path=/; HttpOnly; SameSite=Strict" + (tls ? "; Secure" : "");
}

std::string PasswordFromBody(const std::string& body) {
  const std::string::size_type at = body.find("p=");
  if (at == std::string::npos) return std::string();
  const std::string::size_type start = at + 2;
  const std::string::size_type end = body.find_first_of(";&", start);
  std::string raw = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // A form sends blanks as "+".
  std::replace(raw.begin(), raw.end(), '+', ' ');
  // Decoding comes after the "+" replacement, so an encoded plus survives: "a+b%2Bc" becomes "a
  // b+c". The other order would turn it into a blank.
  return UrlDecode(raw);
}

bool IsSameOrigin(const std::string& origin, const std::string& host, bool tls) {
  if (origin.empty()) return true;
  const std::string::size_type scheme = origin.find("://");
  if (scheme == std::string::npos || host.empty()) return false;
  std::string authority = origin.substr(scheme + 3);
  const std::string::size_type path = authority.find('/');
  if (path != std::string::npos) authority.resize(path);
  const bool originTls = Lower(origin.substr(0, scheme)) == "https";
  return Authority(authority, originTls) == Authority(host, tls);
}

bool LoginList::IsAuthenticated(const SessionId& id, const VisuConfigEntry& visu, bool consume, std::uint32_t now) {
  if (!visu.requiresLogin) return true;
  if (IsNil(id)) return false;
  // Counted once before the walk, so above the limit every stamped record goes, even when the list
  // shrinks below it on the way.
  const std::size_t count = m_records.size();
  bool found = false;
  for (auto r = m_records.begin(); r != m_records.end();) {
    // The unsigned difference stays right when the millisecond counter wraps. A record stamped at
    // 1000 goes from 601001 on; records in use are never dropped here.
    if (r->time != 0 && (now - r->time >= kExpiryMs || count > kMaxRecords)) {
      r = m_records.erase(r);
      continue;
    }
    // An expired record was erased above and cannot match. The walk goes on after a match so that
    // the remaining records are checked for expiry too.
    if (r->id == id && r->urlKey == visu.urlKey) {
      found = true;
      if (consume) r->time = 0;
    }
    ++r;
  }
  return found;
}

// A repeated login reuses the record and ends any running expiry, which keeps one record per id
// and visualisation; Stamp relies on that when it stops at the first match.
void LoginList::Add(const SessionId& id, const VisuConfigEntry& visu) {
  for (Record& r : m_records)
    if (r.id == id && r.urlKey == visu.urlKey) {
      r.time = 0;
      return;
    }
  m_records.push_back(Record{id, visu.urlKey, 0});
}

void LoginList::Stamp(const SessionId& id, const VisuConfigEntry& visu, std::uint32_t now) {
  for (Record& r : m_records)
    if (r.id == id && r.urlKey == visu.urlKey) {
      // 0 means in use.
      r.time = now == 0 ? 1 : now;
      return;
    }
}

void LoginList::Forget(const SessionId& id, const VisuConfigEntry& visu) {
  m_records.remove_if([&](const Record& r) { return r.id == id && r.urlKey == visu.urlKey; });
}

bool PasswordMatches(const std::string& password, const VisuConfigEntry& visu) {
  Usermanagement::PasswordBlock block{};
  if (!Usermanagement::PasswordCipher::Encipher(1, password, block)) return false;
  Usermanagement::PasswordBlock stored{};
  // The whole digest is copied, so it must not be longer than a PasswordBlock; a shorter one
  // leaves zeros at the end.
  std::copy(visu.digest.begin(), visu.digest.end(), stored.begin());
  const bool equal = Usermanagement::PasswordCipher::CompareBlocks(block, stored);
  std::fill(block.begin(), block.end(), 0);
  return equal;
}

}  // namespace WebInterface
