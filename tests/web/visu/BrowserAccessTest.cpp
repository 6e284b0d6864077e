// What decides a browser's way to a visualisation: URLs, session ids,
// logins, font paths, origins, and the web process's command line.
#include "web/visu/BrowserAccess.h"
#include "web/visu/KDXStarterWindows.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <set>

namespace {

using namespace WebInterface;

// The keys differ in one detail that the first test needs: "/Line2" keeps its capital. Lookups
// bring the URL to lower case but not the key, so "/Line1/..." finds "/line1" while nothing
// reaches "/Line2".
VisuConfigMap Visus() {
  VisuConfigMap m;
  for (const char* key : {"/", "/line1", "/Line2"}) {
    m[key].urlKey = key;
    m[key].name = key;
  }
  return m;
}

TEST(BrowserAccess, VisualisationsAndPagesOfUrls) {
  const VisuConfigMap visus = Visus();
  // "/script.js" is a page of the root visualisation, but "/other" is read as the key of a
  // visualisation that does not exist, so it finds none and its page falls back to "/index.html".
  // A URL without a leading slash has neither a visualisation nor a page.
  const struct {
    const char* url;
    const char* visu;  // null: none
    const char* page;
  } cases[] = {
      {"/Line1/index.html", "/line1", "/index.html"},
      {"/script.js", "/", "/script.js"},
      {"/line1", "/line1", "/index.html"},
      {"/", "/", "/index.html"},
      {"/line1/", "/line1", "/index.html"},
      {"/line1/style.css", "/line1", "/style.css"},
      {"/Line2/index.html", nullptr, "/index.html"},
      {"", nullptr, ""},
      {"line1", nullptr, ""},
      {"/other", nullptr, "/index.html"},
  };
  for (const auto& c : cases) {
    const VisuConfigEntry* found = FindVisu(visus, c.url);
    if (c.visu) {
      ASSERT_TRUE(found) << c.url;
      EXPECT_EQ(c.visu, found->urlKey) << c.url;
    } else {
      EXPECT_FALSE(found) << c.url;
    }
    EXPECT_EQ(c.page, FilePart(c.url)) << c.url;
  }
  // The root key is itself a slash, so simply joining key and page would give "//index.html";
  // other keys are put in front of the page as they are.
  EXPECT_EQ("/index.html", Location(visus.at("/"), "/index.html"));
  EXPECT_EQ("/line1/login.html", Location(visus.at("/line1"), "/login.html"));
}

TEST(BrowserAccess, SessionIds) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const SessionId id = NewSessionId();
    // The high half of byte 6 is the UUID version, and 4 marks an id made from random bits.
    EXPECT_EQ(4, id[6] >> 4);
    const std::string text = SessionIdText(id);
    EXPECT_EQ(36u, text.size());
    SessionId back;
    ASSERT_TRUE(ParseSessionIdText(text, back));
    EXPECT_EQ(id, back);
    seen.insert(text);
    // The tag must not carry the first eight hex digits of the id, so the start of a session id
    // cannot be read from it.
    EXPECT_EQ(std::string::npos, SessionIdTag(id).find(text.substr(0, 8)));
  }
  EXPECT_EQ(50u, seen.size());
  SessionId id;
  // The first digit of the third group is the version: 3 passes, 0 and 6 do not. The other refused
  // rows have a letter in place of a hyphen, one character too few, a digit that is not hex, and
  // no text.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"6fa459ea-ee8a-3ca4-894e-db77e160355e", true},
      {"6fa459ea-ee8a-0ca4-894e-db77e160355e", false},
      {"6fa459ea-ee8a-6ca4-894e-db77e160355e", false},
      {"6fa459eaxee8a-3ca4-894e-db77e160355e", false},
      {"6fa459ea-ee8a-3ca4-894e-db77e160355", false},
      {"6fa459ea-ee8a-3ca4-894e-db77e160355g", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ok, ParseSessionIdText(c.text, id)) << c.text;
  // Blanks around the name and the value are dropped, and SID need not be the first cookie.
  EXPECT_FALSE(IsNil(SessionIdFromCookie("theme=dark; SID = 6fa459ea-ee8a-3ca4-894e-db77e160355e ")));
  EXPECT_TRUE(IsNil(SessionIdFromCookie("theme=dark")));
  // An id that does not parse counts as no id, so a caller has just the nil id to test for.
  EXPECT_TRUE(IsNil(SessionIdFromCookie("SID=6fa459ea-ee8a-0ca4-894e-db77e160355e")));
  // The id holds whatever the parses above left in it; the checks look only at the name and the
  // attributes, so its value does not matter.
  const std::string cookie = SessionCookie(id, true);
  EXPECT_EQ(0u, cookie.find("SID="));
  EXPECT_NE(std::string::npos, cookie.find("; path=/; HttpOnly; SameSite=Strict; Secure"));
  EXPECT_EQ(std::string::npos, SessionCookie(id, false).find("Secure"));
}

TEST(BrowserAccess, FontPathsOriginsAndPasswords) {
  // The page is a std::string because one row has a zero byte inside. The length 8 keeps the whole
  // name; a plain C string would end after "/a". The row "/a/..b.ttf" is refused although it does
  // not climb, as two dots in a name are enough.
  const struct {
    std::string page;
    bool safe;
  } fonts[] = {{"/arial.ttf", true},
               {"/../x.ttf", false},
               {"/a/..b.ttf", false},
               {"/a\\b.ttf", false},
               {std::string("/a\0b.ttf", 8), false},
               {"arial.ttf", false}};
  for (const auto& f : fonts) EXPECT_EQ(f.safe, IsSafeFontPath(f.page)) << f.page;
  EXPECT_TRUE(IsFontPage("/A.TTF"));
  EXPECT_FALSE(IsFontPage("/a.ttf.html"));

  // A request without an Origin is let through, while the literal text "null" is not. A missing
  // port stands for 80, or for 443 with TLS, and the host is compared without regard to case.
  const struct {
    const char* origin;
    const char* host;
    bool tls, same;
  } origins[] = {
      {"", "panel:8080", false, true},
      {"http://panel:8080", "panel:8080", false, true},
      {"http://PANEL:8080", "panel:8080", false, true},
      {"http://panel", "panel:80", false, true},
      {"https://panel", "panel:443", true, true},
      {"http://panel:8081", "panel:8080", false, false},
      {"http://evil.example", "panel:8080", false, false},
      {"null", "panel:8080", false, false},
  };
  for (const auto& o : origins) EXPECT_EQ(o.same, IsSameOrigin(o.origin, o.host, o.tls)) << o.origin;

  // The body is split before it is decoded: the encoded semicolon stays in the password, while the
  // bare one in the next line ends it.
  EXPECT_EQ("se cret;", PasswordFromBody("x=1&p=se+cret%3B"));
  EXPECT_EQ("a", PasswordFromBody("p=a;b"));
  EXPECT_EQ("", PasswordFromBody("q=1"));
}

TEST(BrowserAccess, LoginsExpireAndAreNotDoubled) {
  VisuConfigEntry open, guarded;
  guarded.urlKey = "/g";
  guarded.requiresLogin = true;
  LoginList logins;
  const SessionId id = NewSessionId(), other = NewSessionId();
  // An entry that requires no login accepts even the nil id.
  EXPECT_TRUE(logins.IsAuthenticated(SessionId{}, open, true, 0));
  EXPECT_FALSE(logins.IsAuthenticated(SessionId{}, guarded, true, 0));
  EXPECT_FALSE(logins.IsAuthenticated(id, guarded, true, 0));
  logins.Add(id, guarded);
  // A second login with the same id leaves one entry, so a single Forget or expiry is enough to
  // end it.
  logins.Add(id, guarded);
  EXPECT_EQ(1u, logins.Size());
  EXPECT_TRUE(logins.IsAuthenticated(id, guarded, true, 100));
  EXPECT_FALSE(logins.IsAuthenticated(other, guarded, true, 100));
  // The expiry counts from the stamp. One millisecond before 1000 + kExpiryMs the login holds, at
  // that moment it fails, and the failed question also removes the entry, so the list is empty
  // afterwards.
  logins.Stamp(id, guarded, 1000);
  EXPECT_TRUE(logins.IsAuthenticated(id, guarded, false, 1000 + LoginList::kExpiryMs - 1));
  EXPECT_FALSE(logins.IsAuthenticated(id, guarded, false, 1000 + LoginList::kExpiryMs));
  EXPECT_EQ(0u, logins.Size());
  logins.Add(other, guarded);
  logins.Forget(other, guarded);
  EXPECT_EQ(0u, logins.Size());
}

TEST(ProcessStarter, CommandLines) {
  // The daemon's own switches are not passed on to the web process. Its "-q2qport" goes together
  // with the value 9, whatever the case of the name, so that 4711 is the one port left.
  const struct {
    std::vector<std::string> daemon;
    std::vector<std::string> expected;
  } cases[] = {
      {{}, {"-web", "8081", "-visu", "Line1@Main", "-q2qPort", "4711"}},
      {{"-project", "/prj/"}, {"-project", "/prj/", "-web", "8081", "-visu", "Line1@Main", "-q2qPort", "4711"}},
      {{"-webdaemon", "-NoGui", "-project", "/p", "-q2qport", "9"},
       {"-project", "/p", "-web", "8081", "-visu", "Line1@Main", "-q2qPort", "4711"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, KDXStarterWindows::BuildArguments(c.daemon, 8081, "Line1", "Main", 4711));
  std::vector<std::string> logged = {"-dbglogpath", "tcpserver:5000", "-web", "1"};
  // The port is five per client, plus one, plus the old port: 5 * 7 + 1 + 5000 = 5036. It is
  // returned and also written into the argument.
  EXPECT_EQ(5 * 7 + 1 + 5000, KDXStarterWindows::RewriteLogPortArgument(logged, 7));
  EXPECT_EQ("tcpserver:5036", logged[1]);
  std::vector<std::string> plain = {"-dbglogpath", "/tmp/log.txt"};
  // A log path that is not a tcpserver address gives 0 and is left alone.
  EXPECT_EQ(0, KDXStarterWindows::RewriteLogPortArgument(plain, 7));
  EXPECT_EQ("/tmp/log.txt", plain[1]);
}

TEST(ProcessStarter, StartsWaitsAndKeepsTheExitCode) {
  KDXStarterWindows none;
  std::int32_t code = 0;
  EXPECT_EQ(KDXStarterWindows::kUnknown, none.GetState(code));
  KDXStarterWindows::SetExecutable("/bin/sh");
  KDXStarterWindows starter;
  std::string error;
  ASSERT_TRUE(starter.Start({"-c", "sleep 30"}, error)) << error;
  EXPECT_EQ(KDXStarterWindows::kRunning, starter.GetState(code));
  // POSIX exit codes end at 255, so the 259 reported for a running process cannot be mistaken for
  // a real one.
  EXPECT_EQ(259, code);
  kill(starter.GetPid(), SIGTERM);
  // The signal takes effect some time after kill returns, so the state is polled for up to 500 *
  // 10 ms, about five seconds.
  for (int i = 0; i < 500 && starter.GetState(code) == KDXStarterWindows::kRunning; ++i) usleep(10000);
  EXPECT_EQ(KDXStarterWindows::kEnded, starter.GetState(code));
  // Death by a signal is reported as the shell does it: 128 + 15 = 143 for SIGTERM.
  EXPECT_EQ(128 + SIGTERM, code);
  KDXStarterWindows ends;
  ASSERT_TRUE(ends.Start({"-c", "exit 3"}, error));
  for (int i = 0; i < 500 && ends.GetState(code) == KDXStarterWindows::kRunning; ++i) usleep(10000);
  EXPECT_EQ(3, code);
  // POSIX hands out the status of an ended child once, so the starter has to keep the code for
  // later questions.
  EXPECT_EQ(KDXStarterWindows::kEnded, ends.GetState(code));
  EXPECT_EQ(3, code);
  KDXStarterWindows::SetExecutable("/nonexistent/program");
  KDXStarterWindows missing;
  EXPECT_FALSE(missing.Start({}, error));
  EXPECT_FALSE(error.empty());
  // The executable belongs to the class and not to one starter, so the path that does not exist
  // would otherwise stay for later tests.
  KDXStarterWindows::SetExecutable("");
}

}  // namespace
