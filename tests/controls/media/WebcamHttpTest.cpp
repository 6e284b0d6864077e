// The text side of the webcam's HTTP client: camera URLs and their
// credentials, the authorization headers, content types and the MJPEG
// reader, fed in pieces as a network delivers them.
#include "controls/media/WebcamHttp.h"

#include "tests/fixtures/ImageFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KPN::Controls::Webcam;

namespace {

typedef std::vector<uint8_t> Bytes;

TEST(CameraUrlTest, CredentialsAreTakenOutAndDecoded) {
  const CameraUrl url = ParseCameraUrl("HTTP://us%40er:p%3Ass@w@cam.local:8080/snap.cgi?res=2#x");
  ASSERT_TRUE(url.valid);
  EXPECT_EQ(url.scheme, "http");
  EXPECT_EQ(url.user, "us@er");
  EXPECT_EQ(url.password, "p:ss@w");
  EXPECT_EQ(url.host, "cam.local");
  EXPECT_EQ(url.port, "8080");
  EXPECT_EQ(url.target, "/snap.cgi?res=2");
  EXPECT_EQ(url.clean, "HTTP://cam.local:8080/snap.cgi?res=2#x");
  EXPECT_EQ(url.clean.find("p%3Ass"), std::string::npos);
}

TEST(CameraUrlTest, Cases) {
  struct Case {
    const char* url;
    bool valid;
    const char* host;
    const char* port;
    const char* target;
    bool secure;
  } cases[] = {
      {"http://1.2.3.4", true, "1.2.3.4", "80", "/", false},
      {"https://cam/", true, "cam", "443", "/", true},
      {"https://[::1]:8443/a", true, "::1", "8443", "/a", true},
      {"ftp://cam/a.jpg", false, "", "", "", false},
      {"cam/a.jpg", false, "", "", "", false},
      {"http://cam:99999/a", false, "", "", "", false},
      {"http://:80/a", false, "", "", "", false},
  };
  for (const Case& c : cases) {
    const CameraUrl url = ParseCameraUrl(c.url);
    EXPECT_EQ(url.valid, c.valid) << c.url;
    if (!c.valid) continue;
    EXPECT_EQ(url.host, c.host) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_EQ(url.target, c.target) << c.url;
    EXPECT_EQ(url.secure, c.secure) << c.url;
  }
}

TEST(CameraUrlTest, CredentialsGoAfterTheSchemeEncoded) {
  std::string out;
  ASSERT_TRUE(InsertCredentials("hTTpS://cam/x", "a:b", "p@s s", out));
  EXPECT_EQ(out, "hTTpS://a%3Ab:p%40s%20s@cam/x");
  const CameraUrl back = ParseCameraUrl(out);
  EXPECT_EQ(back.user, "a:b");
  EXPECT_EQ(back.password, "p@s s");
  EXPECT_FALSE(InsertCredentials("rtsp://cam/x", "a", "b", out));
}

TEST(AuthorizationTest, BasicIsRfc4648Base64) {
  // RFC 4648 section 10 and a user-password pair of every length up to four.
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& v : vectors) EXPECT_EQ(Base64(v.first), v.second) << v.first;
  EXPECT_EQ(BasicAuthorization("a", ""), "Basic YTo=");
  EXPECT_EQ(BasicAuthorization("ab", "c"), "Basic YWI6Yw==");
  EXPECT_EQ(BasicAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST(AuthorizationTest, DigestFollowsRfc2617) {
  // The example of RFC 2617 section 3.5.
  const DigestChallenge challenge = ParseDigestChallenge(
      "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
      "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
  EXPECT_EQ(challenge.realm, "testrealm@host.com");
  EXPECT_EQ(challenge.qop, "auth");
  EXPECT_EQ(challenge.nonce, "dcd98b7102dd2f0e8b11d0f600bfb0c093");
  const std::string header =
      DigestAuthorization(challenge, "Mufasa", "Circle Of Life", "GET", "/dir/index.html", 1, "0a4f113b");
  EXPECT_EQ(header,
            "Digest username=\"Mufasa\",realm=\"testrealm@host.com\",nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\","
            "uri=\"/dir/index.html\",response=\"6629fae49393a05397450978507c4ef1\",qop=auth,nc=00000001,"
            "cnonce=\"0a4f113b\",opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
  EXPECT_NE(DigestAuthorization(challenge, "Mufasa", "Circle Of Life", "GET", "/dir/index.html", 2, "0a4f113b")
                .find("nc=00000002"),
            std::string::npos);
}

TEST(AuthorizationTest, ClientNoncesDiffer) {
  const std::string a = MakeClientNonce(), b = MakeClientNonce();
  EXPECT_EQ(a.size(), 16u);
  EXPECT_NE(a, b);
}

TEST(AuthorizationTest, SchemesOffered) {
  EXPECT_TRUE(OffersScheme("Digest realm=\"x\", Basic realm=\"x\"", "basic"));
  EXPECT_TRUE(OffersScheme("Digest realm=\"x\"", "Digest"));
  EXPECT_FALSE(OffersScheme("Digest realm=\"Basic\"", "Basic"));
}

TEST(ContentTypeTest, Kinds) {
  struct Case {
    const char* type;
    int kind;
    const char* upper;
  } cases[] = {
      {"image/jpeg", 2, "IMAGE/JPEG"},
      {"image/JPG; charset=x", 2, "IMAGE/JPG; CHARSET=X"},
      {"application/cgi", 2, "APPLICATION/CGI"},
      {"image/png", 3, "IMAGE/PNG"},
      {"image/bmp", 1, "IMAGE/BMP"},
      {"jpeg", 2, "JPEG"},
      {"multipart/x-mixed-replace; boundary=abc", 4, "MULTIPART/X-MIXED-REPLACE; BOUNDARY=ABC"},
      {"text/html", 0, "TEXT/HTML"},
  };
  for (const Case& c : cases) {
    std::string upper;
    EXPECT_EQ(ClassifyContentType(c.type, upper), c.kind) << c.type;
    EXPECT_EQ(upper, c.upper);
  }
  EXPECT_EQ(MultipartBoundary("multipart/x-mixed-replace; boundary=\"--my bound\""), "--my bound");
  EXPECT_EQ(MultipartBoundary("multipart/x-mixed-replace;boundary=frame;x=1"), "frame");
  EXPECT_EQ(MultipartBoundary("multipart/x-mixed-replace"), "");
}

// A JPEG picture with a thumbnail (a whole JPEG of its own, end marker
// included) inside an APP1 segment.
Bytes JpegWithThumbnail(uint32_t colour) {
  const Bytes main = Fixtures::JpegImage(32, 24, Fixtures::Plain(colour));
  const Bytes thumb = Fixtures::JpegImage(8, 8, Fixtures::Plain(0x00FF00));
  Bytes out(main.begin(), main.begin() + 2);
  const std::size_t length = thumb.size() + 2 + 6;
  const uint8_t app1[] = {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length), 'E', 'x', 'i', 'f', 0, 0};
  out.insert(out.end(), app1, app1 + sizeof app1);
  out.insert(out.end(), thumb.begin(), thumb.end());
  out.insert(out.end(), main.begin() + 2, main.end());
  return out;
}

std::string Part(const Bytes& picture, bool withLength) {
  std::string part = "--b\r\nContent-Type: image/jpeg\r\n";
  if (withLength) part += "Content-Length: " + std::to_string(picture.size()) + "\r\n";
  return part + "\r\n" + std::string(picture.begin(), picture.end()) + "\r\n";
}

// Feeds the stream in pieces of the size and collects the pictures.
std::vector<Bytes> Pictures(MjpegReader& reader, const std::string& stream, std::size_t piece) {
  std::vector<Bytes> out(1);
  std::string pending;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    pending += stream.substr(at, piece);
    while (!pending.empty()) {
      std::size_t consumed = 0;
      const auto result =
          reader.Feed(reinterpret_cast<const uint8_t*>(pending.data()), pending.size(), consumed,
                      [&](const uint8_t* d, std::size_t n) { out.back().insert(out.back().end(), d, d + n); });
      EXPECT_NE(result, MjpegReader::Failed) << reader.GetError();
      pending.erase(0, consumed);
      if (result == MjpegReader::FrameDone)
        out.emplace_back();
      else
        break;
    }
  }
  out.pop_back();
  return out;
}

TEST(MjpegReaderTest, WholePicturesWhateverThePiecesAndTheFraming) {
  const Bytes first = JpegWithThumbnail(0xFF0000), second = JpegWithThumbnail(0x0000FF);
  struct Framing {
    const char* name;
    std::string boundary;
    bool lengths;
    bool parts;
  } framings[] = {
      {"part lengths", "b", true, true},
      {"boundary only", "b", false, true},
      {"no multipart framing", "", false, false},
  };
  for (const Framing& f : framings) {
    std::string stream;
    for (const Bytes& p : {first, second})
      stream += f.parts ? Part(p, f.lengths) : std::string(p.begin(), p.end()) + "\r\n";
    for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(8192)}) {
      MjpegReader reader(f.boundary, 1 << 20);
      const std::vector<Bytes> got = Pictures(reader, stream, piece);
      ASSERT_EQ(got.size(), 2u) << f.name << " in pieces of " << piece;
      EXPECT_EQ(got[0], first) << f.name << " in pieces of " << piece;
      EXPECT_EQ(got[1], second) << f.name << " in pieces of " << piece;
    }
  }
}

TEST(MjpegReaderTest, APictureLargerThanTheCapFails) {
  const Bytes picture = Fixtures::JpegImage(64, 64, Fixtures::Plain(0x808080));
  for (bool lengths : {true, false}) {
    MjpegReader reader("b", picture.size() - 1);
    const std::string stream = Part(picture, lengths);
    std::size_t consumed = 0;
    EXPECT_EQ(reader.Feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), consumed, nullptr),
              MjpegReader::Failed);
  }
}

}  // namespace
