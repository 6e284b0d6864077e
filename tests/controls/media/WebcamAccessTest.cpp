// The webcam's HTTP client against a camera on loopback: single pictures
// and streams stored as served, Basic and Digest authorization, refused
// content, trickling cameras, HTTPS with a certificate authority made now,
// and credentials that never reach a message or the log.
#include "controls/media/WebcamAccess.h"

#include "MediaTestSupport.h"

#include "device/LoggerSetup.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/CameraServer.h"
#include "tests/fixtures/ImageFiles.h"
#include "utility/Log.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace KPN::Controls::Webcam;
using Fixtures::CameraServer;
namespace fs = std::filesystem;

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using MediaTest::Recorder;

class Reports : public WebcamReportsAbs {
 public:
  void OnFrameFile(const std::string& path) override { frameFile = path; }
  void OnFetchResult(bool hasImage, bool failed, const std::string&) override { results.push_back({hasImage, failed}); }
  void OnDisconnected() override { ++disconnections; }
  void OnStopAfterFailure() override { ++stops; }
  struct Result {
    bool hasImage, failed;
  };
  std::string frameFile;
  std::vector<Result> results;
  int disconnections = 0, stops = 0;
};

class WebcamAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-webcam-XXXXXX";
    dir = mkdtemp(tmpl);
    recorder = MediaTest::RecordMessages();
    settings.folder = dir + "/frames/";
    settings.timeoutMs = 2000;
  }
  void TearDown() override {
    access.reset();
    SystemMessage::ClearObservers();
    fs::remove_all(dir);
  }
  WebcamAccess& Make() {
    access.reset(new WebcamAccess(reports, cancel, settings));
    return *access;
  }
  // Connects and stores one picture.
  bool FetchOne(WebcamAccess& a) {
    a.RequestFrame();
    return a.Fetch();
  }

  std::string dir;
  boost::shared_ptr<Recorder> recorder;
  std::shared_ptr<Reports> reports = std::make_shared<Reports>();
  std::shared_ptr<NetworkCancel> cancel = std::make_shared<NetworkCancel>();
  WebcamAccess::Settings settings;
  std::unique_ptr<WebcamAccess> access;
};

TEST_F(WebcamAccessTest, SinglePicturesAreStoredAsServed) {
  struct Case {
    const char* type;
    Bytes picture;
    int kind;
    const char* extension;
  } cases[] = {
      {"image/jpeg", Fixtures::JpegImage(40, 30, Fixtures::Plain(0xFF0000)), WebcamAccess::KindJpeg, ".jpg"},
      {"image/png", Fixtures::PngImage(40, 30, Fixtures::Plain(0x00FF00)), WebcamAccess::KindPng, ".png"},
      {"image/bmp", Fixtures::BmpImage(40, 30, Fixtures::Plain(0x0000FF)), WebcamAccess::KindBmp, ".bmp"},
  };
  for (const Case& c : cases) {
    CameraServer::Options options;
    options.contentType = c.type;
    options.pictures = {c.picture};
    CameraServer camera(options);
    WebcamAccess& a = Make();
    ASSERT_TRUE(a.Connect(7, camera.Url(), 0)) << c.type << " " << ::testing::PrintToString(recorder->Texts());
    ASSERT_TRUE(FetchOne(a)) << c.type;
    EXPECT_EQ(a.GetContentKind(), c.kind);
    EXPECT_EQ(ReadAll(a.GetFrameFile()), c.picture) << c.type;
    ASSERT_FALSE(reports->results.empty());
    EXPECT_TRUE(reports->results.back().hasImage);
    // A fetch not asked for reads the picture but stores nothing.
    ASSERT_TRUE(a.Fetch());
    EXPECT_FALSE(reports->results.back().hasImage);
    // Both pictures came over one connection.
    EXPECT_EQ(camera.Connections(), 1);
    // A capture gets the kind's extension.
    const std::string target = dir + "/captures/shot";
    ASSERT_TRUE(a.Capture(target));
    EXPECT_EQ(ReadAll(target + c.extension), c.picture);
  }
  // The frame files live in a folder of their own that only this user reads.
  struct stat info;
  ASSERT_EQ(stat(settings.folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(reports->frameFile.rfind(settings.folder, 0), 0u);
}

TEST_F(WebcamAccessTest, CaptureNames) {
  EXPECT_EQ(WebcamAccess::CaptureName("a/b", WebcamAccess::KindPng), "a/b.png");
  EXPECT_EQ(WebcamAccess::CaptureName("a.d/b", WebcamAccess::KindPng), "a.d/b.png");
  EXPECT_EQ(WebcamAccess::CaptureName("a\\b.d\\c", WebcamAccess::KindStream), "a\\b.d\\c.jpg");
  EXPECT_EQ(WebcamAccess::CaptureName("a/b.gif", WebcamAccess::KindPng), "a/b.gif");
}

TEST_F(WebcamAccessTest, StreamPicturesAreWholeWhateverTheWrites) {
  const Bytes red = Fixtures::JpegImage(64, 48, Fixtures::Plain(0xFF0000));
  const Bytes blue = Fixtures::JpegImage(64, 48, Fixtures::Plain(0x0000FF));
  for (bool lengths : {true, false}) {
    CameraServer::Options options;
    options.stream = true;
    options.pictures = {red, blue};
    options.partLengths = lengths;
    options.pieceSize = 100;  // every picture in many writes
    options.rate = 50;
    CameraServer camera(options);
    WebcamAccess& a = Make();
    ASSERT_TRUE(a.Connect(1, camera.Url("/stream.mjpg"), 0));
    ASSERT_TRUE(FetchOne(a));
    EXPECT_EQ(a.GetContentKind(), WebcamAccess::KindStream);
    EXPECT_EQ(ReadAll(a.GetFrameFile()), red) << "lengths " << lengths;
    ASSERT_TRUE(FetchOne(a));
    EXPECT_EQ(ReadAll(a.GetFrameFile()), blue) << "lengths " << lengths;
    // One answer carries the whole stream.
    EXPECT_EQ(camera.Requests(), 1);
  }
}

TEST_F(WebcamAccessTest, TheEndOfAStreamFailsAtOnce) {
  CameraServer::Options options;
  options.stream = true;
  options.rate = 20;
  options.pictures = {Fixtures::JpegImage(16, 16, Fixtures::Plain(0xFFFFFF))};
  std::unique_ptr<CameraServer> camera(new CameraServer(options));
  WebcamAccess& a = Make();
  ASSERT_TRUE(a.Connect(1, camera->Url("/s"), 0));
  ASSERT_TRUE(FetchOne(a));
  camera.reset();
  const auto start = std::chrono::steady_clock::now();
  // What was sent before the end may still be read; the end itself fails.
  for (int i = 0; i < 100 && a.Fetch(); ++i) {
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(settings.timeoutMs / 2));
  EXPECT_TRUE(reports->results.back().failed);
}

TEST_F(WebcamAccessTest, ATricklingCameraFailsWithinTheTimeOut) {
  settings.timeoutMs = 600;
  CameraServer::Options options;
  options.stream = true;
  options.trickle = true;
  options.pictures = {Fixtures::JpegImage(16, 16, Fixtures::Plain(0xFFFFFF))};
  CameraServer camera(options);
  WebcamAccess& a = Make();
  ASSERT_TRUE(a.Connect(1, camera.Url("/s"), 0));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(FetchOne(a));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(1500));
  // Nothing of the unfinished picture is left behind.
  EXPECT_FALSE(fs::exists(a.GetFrameFile()));
  EXPECT_FALSE(fs::exists(a.GetFrameFile() + ".part"));
  ASSERT_FALSE(recorder->Texts().empty());
  EXPECT_NE(recorder->Texts().back().find(camera.Url("/s")), std::string::npos);
}

TEST_F(WebcamAccessTest, HtmlIsRefusedWithItsType) {
  CameraServer::Options options;
  options.contentType = "text/html";
  options.pictures = {Bytes{'<', 'h', '>'}};
  CameraServer camera(options);
  WebcamAccess& a = Make();
  ASSERT_TRUE(a.Connect(1, camera.Url(), 0));
  EXPECT_FALSE(FetchOne(a));
  const std::vector<std::string> texts = recorder->Texts();
  ASSERT_GE(texts.size(), 1u);
  EXPECT_EQ(texts.front(), "Webcam file type error: Expected image but received TEXT/HTML");
}

struct AuthCase {
  const char* name;
  CameraServer::Auth server;
  uint8_t mode;
};

class WebcamAuthTest : public WebcamAccessTest, public ::testing::WithParamInterface<AuthCase> {};

TEST_P(WebcamAuthTest, TheCameraLetsTheClientInAndTheSchemeStaysSettled) {
  const std::string password = "s3cr3t-pw";
  const std::string logPath = dir + "/log.txt";
  KPN::Utility::OpenLogOutput(logPath);
  KPN::Utility::SetReportingLevel(8);
  CameraServer::Options options;
  options.auth = GetParam().server;
  options.user = "op";
  options.password = password;
  options.pictures = {Fixtures::JpegImage(8, 8, Fixtures::Plain(0x123456))};
  CameraServer camera(options);
  WebcamAccess& a = Make();
  const std::string url = "http://op:" + password + "@127.0.0.1:" + std::to_string(camera.Port()) + "/c.jpg";
  ASSERT_TRUE(a.Connect(1, url, GetParam().mode));
  ASSERT_TRUE(FetchOne(a)) << ::testing::PrintToString(camera.Authorizations());
  ASSERT_TRUE(FetchOne(a));
  EXPECT_EQ(ReadAll(a.GetFrameFile()), options.pictures[0]);
  const std::vector<std::string> sent = camera.Authorizations();
  // Each request carries at most one Authorization; the settled scheme goes
  // along with the second picture at once.
  const std::string last = sent.back();
  if (GetParam().server == CameraServer::Auth::Digest) {
    EXPECT_EQ(a.GetAuthState(), 1);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "");
    EXPECT_NE(sent[1].find("nc=00000001"), std::string::npos) << sent[1];
    EXPECT_NE(sent[2].find("nc=00000002"), std::string::npos) << sent[2];
    EXPECT_NE(sent[1].find("qop=auth,"), std::string::npos) << sent[1];
  } else {
    EXPECT_EQ(a.GetAuthState(), 0);
    EXPECT_EQ(last, "Basic " + std::string("b3A6czNjcjN0LXB3"));
    if (GetParam().server == CameraServer::Auth::BasicAfterDigest) {
      ASSERT_EQ(sent.size(), 4u);
      EXPECT_EQ(sent[1].rfind("Digest ", 0), 0u);
      EXPECT_EQ(sent[2].rfind("Basic ", 0), 0u);
    }
  }
  // A refused request, then the credentials never show.
  a.Disconnect();
  access.reset();
  KPN::Utility::CloseLogOutput();
  const Bytes log = ReadAll(logPath);
  const std::string text(log.begin(), log.end());
  EXPECT_NE(text.find("SaveFile"), std::string::npos);
  EXPECT_EQ(text.find(password), std::string::npos);
  for (const std::string& message : recorder->Texts()) EXPECT_EQ(message.find(password), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Schemes, WebcamAuthTest,
                         ::testing::Values(AuthCase{"Basic", CameraServer::Auth::Basic, 0},
                                           AuthCase{"Digest", CameraServer::Auth::Digest, 1},
                                           AuthCase{"DigestFirst", CameraServer::Auth::BasicAfterDigest, 2}),
                         [](const ::testing::TestParamInfo<AuthCase>& info) { return std::string(info.param.name); });

TEST_F(WebcamAccessTest, WrongCredentialsFailWithoutShowingThem) {
  CameraServer::Options options;
  options.auth = CameraServer::Auth::Digest;
  options.user = "op";
  options.password = "right";
  options.pictures = {Fixtures::JpegImage(8, 8, Fixtures::Plain(0))};
  CameraServer camera(options);
  WebcamAccess& a = Make();
  ASSERT_TRUE(a.Connect(1, "http://op:wr%40ng@127.0.0.1:" + std::to_string(camera.Port()) + "/c.jpg", 1));
  EXPECT_FALSE(FetchOne(a));
  for (const std::string& message : recorder->Texts()) {
    EXPECT_EQ(message.find("wr"), std::string::npos) << message;
    EXPECT_NE(message.find("http://127.0.0.1:"), std::string::npos) << message;
  }
}

TEST_F(WebcamAccessTest, HttpsNeedsATrustedCertificateForTheHost) {
  const Fixtures::TestCertificates trusted = Fixtures::TestCertificates::Make("trusted");
  const Fixtures::TestCertificates other = Fixtures::TestCertificates::Make("other");
  const std::string caFile = dir + "/ca.pem";
  std::ofstream(caFile) << trusted.caPem;
  CameraServer::Options options;
  options.pictures = {Fixtures::JpegImage(8, 8, Fixtures::Plain(0xABCDEF))};
  options.certificatePem = trusted.serverChainPem;
  options.keyPem = trusted.serverKeyPem;
  CameraServer camera(options);

  settings.caFile = caFile;
  for (const char* host : {"127.0.0.1", "localhost"}) {
    WebcamAccess& a = Make();
    ASSERT_TRUE(a.Connect(1, camera.Url("/c.jpg", host), 0)) << host;
    ASSERT_TRUE(FetchOne(a)) << host;
    EXPECT_EQ(ReadAll(a.GetFrameFile()), options.pictures[0]);
  }

  // Signed by an authority nobody trusts: refused, and nothing falls back
  // to plain HTTP.
  const std::string otherFile = dir + "/other.pem";
  std::ofstream(otherFile) << other.caPem;
  settings.caFile = otherFile;
  EXPECT_FALSE(Make().Connect(1, camera.Url(), 0));
  // Trusted, but for another name.
  const Fixtures::TestCertificates elsewhere = Fixtures::TestCertificates::Make("trusted", "DNS:camera.invalid");
  options.certificatePem = elsewhere.serverChainPem;
  options.keyPem = elsewhere.serverKeyPem;
  CameraServer misnamed(options);
  const std::string elsewhereFile = dir + "/elsewhere.pem";
  std::ofstream(elsewhereFile) << elsewhere.caPem;
  settings.caFile = elsewhereFile;
  EXPECT_FALSE(Make().Connect(1, misnamed.Url("/c.jpg"), 0));
  EXPECT_EQ(camera.Requests() + misnamed.Requests(), 2);
}

TEST_F(WebcamAccessTest, AFailedConnectIsReported) {
  WebcamAccess& a = Make();
  // A port nobody listens on.
  std::unique_ptr<CameraServer> gone(new CameraServer(CameraServer::Options()));
  const std::string url = gone->Url();
  gone.reset();
  EXPECT_FALSE(a.Connect(1, url, 0));
  EXPECT_FALSE(a.Connect(1, "ftp://127.0.0.1/x", 0));
  const std::vector<std::string> texts = recorder->Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find(url), std::string::npos);
  EXPECT_NE(texts[1].find("ftp://127.0.0.1/x"), std::string::npos);
}

TEST_F(WebcamAccessTest, ACancelEndsAFetchThatWaitsAtOnce) {
  settings.timeoutMs = 30000;
  CameraServer::Options options;
  options.stream = true;
  options.trickle = true;
  options.pictures = {Fixtures::JpegImage(16, 16, Fixtures::Plain(0xFFFFFF))};
  CameraServer camera(options);
  WebcamAccess& a = Make();
  ASSERT_TRUE(a.Connect(1, camera.Url("/s"), 0));
  std::thread canceller([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel->Cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(FetchOne(a));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  canceller.join();
  // Cancelled: nothing to tell the operator.
  EXPECT_TRUE(recorder->Texts().empty());
}

}  // namespace
