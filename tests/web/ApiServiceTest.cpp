// The JSON tag interface on a loaded project: profiles and keys from the
// project file, reads and writes by the rights of each profile, writes that
// reach the simulated PLC, and every refusal's text.

#include "tests/project/ProjectLoadFixture.h"

#include "web/api/ApiService.h"

#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "project/web/WebServerSettings.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>

namespace {

using Fixtures::WebProfile;

// Tags by id: 0 speed (int32), 1 name (string), 2 counter (uint32),
// 3 level (float), 4 alarm (bit), 5 ratio (double).
// Nodes: 10 speed, 11 name, 12 counter, 13 level, 14 alarm, 15 ratio,
// 20 folder of 21 (speed again) and 22 (name again), 30 folder hidden from
// "op" with 31 (counter again).
// "op" (key "k1") reads everything but 30 and writes 10, 11, 12, 13, 15;
// "viewer" (key "v1") reads 10 only.
class ApiServiceTest : public ProjectTest::ProjectLoadTest {
 protected:
  void SetUp() override {
    ProjectLoadTest::SetUp();
    // The store has to be in place before the load and the values set below; TearDown takes it out
    // again.
    ValueStoreAbs::Install(&store);
    Fixtures::ProjectWriter w("api");
    Fixtures::Communication comm;
    comm.name = "PLC1";
    w.AddCommunication(comm);
    // Codes and names run in parallel, and their position becomes the tag id. The loops then give
    // tag i the node id 10 + i, so inserting an entry shifts the ids that the tests spell out.
    const std::uint8_t codes[] = {Fixtures::CodeInt32, Fixtures::CodeString, Fixtures::CodeUInt32,
                                  Fixtures::CodeFloat, Fixtures::CodeBit,    Fixtures::CodeDouble};
    const char* names[] = {"speed", "name", "counter", "level", "alarm", "ratio"};
    for (unsigned i = 0; i < 6; ++i) w.AddCommTag(0, names[i], Fixtures::SpecOf(codes[i]));
    for (std::uint32_t i = 0; i < 6; ++i) w.AddWebNode({i, 10 + i, Fixtures::NoId});
    w.AddWebNode({Fixtures::NoId, 20, Fixtures::NoId});
    // A node names its tag, its own id and its parent. Tag 0 thus appears twice, as node 10 and as
    // node 21 below folder 20, with one shared value.
    w.AddWebNode({0, 21, 20});
    w.AddWebNode({1, 22, 20});
    w.AddWebNode({Fixtures::NoId, 30, Fixtures::NoId});
    w.AddWebNode({2, 31, 30});
    const std::uint32_t rw = WebProfile::Read | WebProfile::Write;
    // Node 30 is missing from this list while its child 31 is in it. The tests use that to tell a
    // folder's rights from those of its tags.
    w.AddWebProfile(WebProfile::WithKey("op", "k1",
                                        {{10, rw},
                                         {11, rw},
                                         {12, rw},
                                         {13, rw},
                                         {14, WebProfile::Read},
                                         {15, rw},
                                         {20, WebProfile::Read},
                                         {21, WebProfile::Read},
                                         {22, WebProfile::Read},
                                         {31, WebProfile::Read}}));
    w.AddWebProfile(WebProfile::WithKey("viewer", "v1", {{10, WebProfile::Read}}));
    ASSERT_TRUE(Load(w)) << recorder->All();
    // The settings arrive through a callback, and a failed ASSERT_TRUE inside it leaves just the
    // callback. The check of the tag tree afterwards is what stops the set-up.
    KPN::DeSer::SetUpWebServer(file->GetReader(), file->GetHeader(), project, parameters->tagPart->GetTexts(),
                               KPN::DeSer::MqttConfigurationReader(),
                               [&](const WebInterface::WebSettings& settings) { ASSERT_TRUE(api->Init(settings)); });
    ASSERT_TRUE(api->GetTagTree());
    plc = kq::Manager::Instance().GetSimulatedPlc(0);
    ASSERT_TRUE(plc);
    // The values are chosen for their form in JSON: quotes and a line break need escaping,
    // 4000000000 does not fit a signed 32-bit number, and 5.0 must keep its decimal. The alarm bit
    // gets no value here.
    ValueOf(0)->Set(7);
    ValueOf(1)->Set(std::string("Line \"4\"\n"));
    ValueOf(2)->Set(4000000000u);
    ValueOf(3)->Set(0.5f);
    ValueOf(5)->Set(5.0);
  }
  void TearDown() override {
    // The service is released while the store is still installed, the reverse of the order in
    // SetUp.
    api.reset();
    ValueStoreAbs::Install(nullptr);
    ProjectLoadTest::TearDown();
  }

  WebInterface::ApiReply Post(const std::string& body) {
    WebInterface::ApiReply reply;
    api->ProcessRequest(body, reply);
    return reply;
  }
  // The object is left open for more members, so rest is either empty or starts with a comma:
  // Op(",\"get\":[10]") ends in "key":"k1","get":[10]}.
  static std::string Op(const std::string& rest) { return R"({"profile":"op","key":"k1")" + rest + "}"; }

  boost::shared_ptr<WebInterface::ApiService> api = boost::make_shared<WebInterface::ApiService>();
  std::shared_ptr<kq::Simulation::SimulatedPlc> plc;
};

TEST_F(ApiServiceTest, ReadsAnswerTheValuesTheProfileMayRead) {
  // Repeats are judged by node id and not by tag. In [20,21,10] the folder gives 21 and 22, the 21
  // named next is dropped, and 10 is still reported although it shares its tag with 21.
  struct Case {
    std::string body, reply;
  } cases[] = {
      {Op(""), R"({"values":[]})"},
      {Op(R"(,"get":[])"), R"({"values":[]})"},
      {Op(R"(,"get":[10,11,12,13,15])"),
       R"({"values":[{"key":10,"val":7},{"key":11,"val":"Line \"4\"\n"},{"key":12,"val":4000000000},)"
       R"({"key":13,"val":0.5},{"key":15,"val":5.0}]})"},
      // A folder reports its tags once, and a tag named again is not repeated.
      {Op(R"(,"get":[20,21,10])"),
       R"({"values":[{"key":21,"val":7},{"key":22,"val":"Line \"4\"\n"},{"key":10,"val":7}]})"},
      // Hidden below an unreadable folder, but readable on its own.
      {Op(R"(,"get":[30])"), R"({"values":[]})"},
      {Op(R"(,"get":[31])"), R"({"values":[{"key":31,"val":4000000000}]})"},
      // Ids that are not in the tree, and -1 as 4294967295.
      {Op(R"(,"get":[99,-1])"), R"({"values":[]})"},
      {R"({"profile":"viewer","key":"v1","get":[10,11,20]})", R"({"values":[{"key":10,"val":7}]})"},
  };
  for (const Case& c : cases) {
    const WebInterface::ApiReply reply = Post(c.body);
    EXPECT_EQ(reply.status, 200) << c.body << ": " << reply.body;
    // Replies are compared as whole strings, so the order of the members, the escaping and the
    // number format are all part of what clients can rely on.
    EXPECT_EQ(reply.body, c.reply) << c.body;
  }
}

TEST_F(ApiServiceTest, EveryRefusalAnswers400WithItsText) {
  // The number in parentheses is the offset where parsing gave up: three blanks give 3, and the
  // unfinished {"key": gives 7. With 65 opening and 64 closing brackets the outermost array is
  // still open at 129. A text that parses is then checked for key, profile name and their match,
  // in that order.
  struct Case {
    std::string body, text;
  } cases[] = {
      {"", "Invalid JSON format. The document is empty. (0)"},
      {"   ", "Invalid JSON format. The document is empty. (3)"},
      {"{\"key\":", "Invalid JSON format. Invalid value. (7)"},
      {"{} []", "Invalid JSON format. The document root must not be followed by other values. (3)"},
      {"{\"a\" 1}", "Invalid JSON format. Missing a colon after a name of object member. (5)"},
      {"[1 2]", "Invalid JSON format. Missing a comma or ']' after an array element. (3)"},
      {"1e400", "Invalid JSON format. Number too big to be stored in double. (0)"},
      {std::string(100000, '['), "Invalid JSON format. Invalid value. (100000)"},
      // Texts on which parsers of JSON disagree: the codes and offsets
      // stay these, however shallow the text.
      {"]", "Invalid JSON format. The document is empty. (0)"},
      {"}r]", "Invalid JSON format. The document is empty. (0)"},
      {",[[[]]]", "Invalid JSON format. The document is empty. (0)"},
      {std::string(64, '[') + std::string(64, ']'), "API key missing or invalid."},
      {std::string(65, '[') + std::string(65, ']'), "API key missing or invalid."},
      {std::string(65, '[') + std::string(64, ']'),
       "Invalid JSON format. Missing a comma or ']' after an array element. (129)"},
      {R"({"key":"[[\"{{","profile":")" + std::string(100, '[') + "\"}", "Invalid API key"},
      {"{}", "API key missing or invalid."},
      {"[]", "API key missing or invalid."},
      {"\"op\"", "API key missing or invalid."},
      {R"({"key":5,"profile":"op"})", "API key missing or invalid."},
      {R"({"key":"k1"})", "Profile name is missing or invalid."},
      {R"({"key":"k1","profile":null})", "Profile name is missing or invalid."},
      {R"({"key":"k2","profile":"op"})", "Invalid API key"},
      {R"({"key":"","profile":"op"})", "Invalid API key"},
      {R"({"key":"k1","profile":""})", "Invalid API key"},
      {R"({"key":"k1","profile":"OP"})", "Invalid API key"},
      {R"({"key":"v1","profile":"op"})", "Invalid API key"},
      {Op(R"(,"get":10)"), "The 'get' key needs to be an array of numeric tag ids."},
      {Op(R"(,"get":[1.0])"), "Invalid tag id to get on index: 0"},
      {Op(R"(,"get":[4294967295])"), "Invalid tag id to get on index: 0"},
      {Op(R"(,"get":[10,"11"])"), "Invalid tag id to get on index: 1"},
      {Op(R"(,"get":[14])"), "Not supported tag type of tag: 14"},
      {Op(R"(,"set":[1])"), "The 'set' key needs to have value object with id:value pairs."},
      {Op(R"(,"set":{"abc":1,"10":2})"), "The 'set' key needs to be an (integer) hyp tag's id."},
      {Op(R"(,"set":{"":1})"), "The 'set' key needs to be an (integer) hyp tag's id."},
      {Op(R"(,"set":{" 10":1})"), "The 'set' key needs to be an (integer) hyp tag's id."},
      {Op(R"(,"set":{"4294967296":1})"), "The 'set' key needs to be an (integer) hyp tag's id."},
      {Op(R"(,"set":{"-1":1})"), "Failed to set value of tag  withID: 4294967295"},
      {Op(R"(,"set":{"14":1})"), "Failed to set value of tag  withID: 14"},
      {Op(R"(,"set":{"20":1})"), "Failed to set value of tag  withID: 20"},
      {Op(R"(,"set":{"10":3000000000})"), "Failed to set value of tag  withID: 10"},
      {Op(R"(,"set":{"13":1e39})"), "Failed to set value of tag  withID: 13"},
      {R"({"profile":"viewer","key":"v1","set":{"10":1}})", "Failed to set value of tag  withID: 10"},
  };
  // Ids under "get" must be whole numbers in the signed 32-bit range, so 4294967295 is refused
  // although -1 stands for the same id. Ids under "set" are strings: "-1" wraps to 4294967295 and
  // fails as an unknown tag, while "4294967296" does not fit and is refused as an id.
  for (const Case& c : cases) {
    const WebInterface::ApiReply reply = Post(c.body);
    // Messages show the first 80 characters, since one of the bodies is 100000 brackets long.
    EXPECT_EQ(reply.status, 400) << c.body.substr(0, 80);
    EXPECT_EQ(reply.body, c.text) << c.body.substr(0, 80);
  }
  // No refused request may leave a trace, not even the one that names a valid 10 after the bad id
  // "abc". The values 3000000000 and 1e39 are beyond int32 and float, and are refused instead of
  // being cut to fit.
  EXPECT_EQ(ValueOf(0)->GetInt32(), 7);
  EXPECT_EQ(ValueOf(3)->GetFloat(), 0.5f);
}

// A reply kept from request to request (as the server keeps one), with
// room in front of its text: each answer is exactly what a fresh reply
// gets, whatever the one before it was (longer, shorter, an error after
// values, or values after an error), and the room stays in front.
TEST_F(ApiServiceTest, AKeptReplyHoldsEachAnswerBehindItsRoom) {
  const std::string bodies[] = {
      Op(R"(,"get":[10,11,12,13,15])"),
      Op(R"(,"get":[31])"),
      Op(R"(,"get":[10,14])"),
      Op(R"(,"get":[20,21,10])"),
      "{\"key\":",
      Op(""),
      Op(R"(,"get":[10,11,12,13,15],"set":{"14":1})"),
      Op(R"(,"get":[10,11])"),
  };
  WebInterface::ApiReply kept;
  kept.headroom = 16;
  // The second pass lets the first body follow the last one as well, so the long answer also comes
  // after a shorter one.
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& body : bodies) {
      // The fresh answer is taken right before the kept one. The one write among the bodies is
      // refused, so both requests see the same values.
      const WebInterface::ApiReply fresh = Post(body);
      api->ProcessRequest(body, kept);
      EXPECT_EQ(kept.status, fresh.status) << body;
      EXPECT_EQ(kept.Text(), fresh.body) << body;
      // The stored body is longer than the answer by exactly the room, which shows that nothing of
      // an earlier, longer answer is left behind the text.
      EXPECT_EQ(kept.body.size(), 16 + fresh.body.size()) << body;
      EXPECT_EQ(kept.headroom, 16u);
    }
  }
}

TEST_F(ApiServiceTest, WritesReachThePlcAndReadsSeeTheValuesFromBefore) {
  const WebInterface::ApiReply reply =
      Post(Op(R"(,"get":[10,11,12],"set":{"10":5,"11":0.1,"12":"-1","+13":true,"15":1e39})"));
  // Reads are answered with the values from before the writes of the same request, so 10 still
  // reports 7 while 5 is being written.
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.body,
            R"({"values":[{"key":10,"val":7},{"key":11,"val":"Line \"4\"\n"},{"key":12,"val":4000000000}]})");
  EXPECT_EQ(ValueOf(0)->GetInt32(), 5);
  // Values are converted to the type of the tag. The number 0.1 passes through a float and becomes
  // nine digits of text, "-1" wraps to 4294967295 in the unsigned counter, and true becomes 1.0.
  // The id "+13" is read as 13.
  EXPECT_EQ(ValueOf(1)->ToString(), "0.100000001");
  EXPECT_EQ(ValueOf(2)->GetUInt32(), 4294967295u);
  EXPECT_EQ(ValueOf(3)->GetFloat(), 1.0f);
  EXPECT_EQ(ValueOf(5)->GetDouble(), 1e39);
  // The simulated PLC is asked directly, because the local values alone would not show that the
  // writes were passed on.
  EXPECT_EQ(plc->GetValue("speed").ToString(), "5");
  EXPECT_EQ(plc->GetValue("name").ToString(), "0.100000001");
  EXPECT_EQ(plc->GetValue("counter").ToString(), "4294967295");
  EXPECT_EQ(Post(Op(R"(,"get":[10,11])")).body, R"({"values":[{"key":10,"val":5},{"key":11,"val":"0.100000001"}]})");
}

TEST_F(ApiServiceTest, AFailedWriteLeavesTheOthersWrittenAndAnUnsupportedReadTheWrites) {
  // An unsupported read does not hold back the writes: 10 and 12 are written although 14 cannot be
  // read. The failed write then replaces the text of the failed read. The body names 7 after 14,
  // yet 14 is reported, so last means by id and not by place in the body.
  const WebInterface::ApiReply reply = Post(Op(R"(,"get":[14],"set":{"10":8,"14":1,"7":2,"12":9})"));
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.body, "Failed to set value of tag  withID: 14");  // the last of 7 and 14
  EXPECT_EQ(ValueOf(0)->GetInt32(), 8);
  EXPECT_EQ(ValueOf(2)->GetUInt32(), 9u);
}

TEST_F(ApiServiceTest, ARepeatedIdWritesItsLastValue) {
  // Duplicate names are legal for the parser and are no error here; the later value wins and the
  // request still answers 200.
  EXPECT_EQ(Post(Op(R"(,"set":{"10":1,"10":2})")).status, 200);
  EXPECT_EQ(ValueOf(0)->GetInt32(), 2);
}

TEST_F(ApiServiceTest, NonFiniteValuesAnswerNull) {
  // The texts "inf" and "-nan" are accepted for floating-point tags, whereas the number 1e39 is
  // refused for a float. JSON has no number for such values, so reading them back gives null.
  EXPECT_EQ(Post(Op(R"(,"set":{"13":"inf","15":"-nan"})")).body, R"({"values":[]})");
  EXPECT_EQ(Post(Op(R"(,"get":[13,15])")).body, R"({"values":[{"key":13,"val":null},{"key":15,"val":null}]})");
}

}  // namespace
