// How a browser reaches a visualisation: the URL's visualisation and page,
// the canonical location of a page, session ids (random, in a cookie), the
// logins of protected visualisations, and the checks of what a browser asks
// for (font paths, the origin of a WebSocket).
#pragma once

#include "web/visu/LinkMessages.h"
#include "web/visu/VisuConfig.h"

#include <cstdint>
#include <list>
#include <string>

namespace WebInterface {

extern const char* const kDefaultPage;
extern const char* const kLoginPage;
extern const char* const kLimitPage;

// The visualisation of a URL: its first path segment (or "/" for a file at
// the top), lower-cased, looked up exactly. Null for none.
const VisuConfigEntry* FindVisu(const VisuConfigMap& visus, const std::string& url);
// The page of the URL under its visualisation; the default page for the
// visualisation itself; empty for a URL that does not begin with "/".
std::string FilePart(const std::string& url);
// The page under the visualisation's URL key ("/" adds nothing).
std::string Location(const VisuConfigEntry& visu, const std::string& page);
// Whether the page is one of the files of the web client.
bool IsStaticWebFile(const std::string& page);
// A font below the font root: a path without "..", backslashes and NUL.
bool IsSafeFontPath(const std::string& page);
// The extension ".ttf", in any case.
bool IsFontPage(const std::string& page);

// A new random session id (version 4) from the system's random source.
SessionId NewSessionId();
bool IsNil(const SessionId& id);
// 36 characters, lower-case hex with four dashes.
std::string SessionIdText(const SessionId& id);
// False (and the id nil) for text that is no id of version 1 to 5.
bool ParseSessionIdText(const std::string& text, SessionId& id);
// The id of the "SID" cookie of a Cookie header, nil when there is none.
SessionId SessionIdFromCookie(const std::string& cookieHeader);
// What the log shows of a session id: a short hash, never the id.
std::string SessionIdTag(const SessionId& id);
// The Set-Cookie value of the id.
std::string SessionCookie(const SessionId& id, bool tls);

// The password of a login form's body ("p=..."), percent-decoded.
std::string PasswordFromBody(const std::string& body);
// Whether a WebSocket's Origin header names the host (and port) it was sent
// to; no Origin (a client that is no browser) passes.
bool IsSameOrigin(const std::string& origin, const std::string& host, bool tls);

// The logins of protected visualisations, oldest first.
class LoginList {
 public:
  static constexpr std::uint32_t kExpiryMs = 600001;
  static constexpr std::size_t kMaxRecords = 1000;

  // A visualisation without password passes; a nil id never does. Drops
  // stamped records that expired (all stamped ones beyond 1000 records);
  // consume takes a matching record into use again.
  bool IsAuthenticated(const SessionId& id, const VisuConfigEntry& visu, bool consume, std::uint32_t nowMs);
  // Adds an in-use record once.
  void Add(const SessionId& id, const VisuConfigEntry& visu);
  // The browser's connection ended: the record's expiry starts.
  void Stamp(const SessionId& id, const VisuConfigEntry& visu, std::uint32_t nowMs);
  void Forget(const SessionId& id, const VisuConfigEntry& visu);
  std::size_t Size() const { return m_records.size(); }

 private:
  struct Record {
    SessionId id;
    std::string urlKey;
    std::uint32_t time;
  };
  std::list<Record> m_records;
};

// The login check: the password's block (the user management's, encoding 1)
// against the visualisation's.
bool PasswordMatches(const std::string& password, const VisuConfigEntry& visu);

}  // namespace WebInterface
