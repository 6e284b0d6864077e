// The recipe service between a serving runtime and its web processes, each
// side over a scripted transport: the runtime's manager performs requests,
// answers them and tells the others; the web process's manager asks and
// follows the answers and notifications. Frames are built byte by byte.
#include "tests/recipe/RecipeProject.h"

#include "tests/fixtures/Q2QFrameWriter.h"
#include "tests/fixtures/ScriptedIO.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeManagerKDX.h"
#include "recipe/RecipeManagerKVB.h"
#include "recipe/rpc/Protocol.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Fixtures::Q2QFrameWriter;
using Fixtures::ScriptedIO;
using Bytes = std::vector<unsigned char>;
using namespace RecipeTest;

// Token of a frame that nobody answers. The answer to a request carries the token of that request
// instead, 7 in these tests.
const std::uint32_t Notification = 0xFFFFFFFFu;

// Low byte first, as the frames carry numbers: 30 with width 4 gives 1E 00 00 00. The width must
// not exceed 4, since shifting a 32-bit value by 32 or more bits is undefined.
Bytes LittleEndian(std::uint32_t value, int width) {
  Bytes bytes;
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  return bytes;
}

// Fixture for both sides of the service. The manager of the base class is either the runtime's or
// the web process's, depending on whether a test calls Runtime() or Web(), and the scripted
// transport stands for the other side.
class RecipeRpc : public RecipeProject {
 protected:
  void SetUp() override {
    RecipeProject::SetUp();
    // Entries 0 to 3: an ordinary one, a protected one, an empty one and one with Temp 30, which
    // the load tests look for.
    WriteMix({MixLine(false, "First", 10, "1.0000000e+00", "abc"), MixLine(true, "Locked", 20, "2.5000000e+00", "lock"),
              MixLine(false, "", 0, "0.0000000e+00", ""), MixLine(false, "Last", 30, "1.2345680e+03", "x")});
    io = boost::make_shared<ScriptedIO>();
    rpc = boost::make_shared<Q2Q::RpcClient>(io);
    // Kept short because some tests give no answer and have to wait until the time-out ends the
    // call.
    rpc->SetResponseTimeout(50);
  }
  // The manager goes first, then leftover work is run so that it cannot reach the next test
  // through the shared queue. The base comes last because it takes away the tag store.
  void TearDown() override {
    manager.reset();
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    RecipeProject::TearDown();
  }
  // The fixture keeps ownership; the reference is valid until manager is reset. The recipe is
  // added afterwards because AddMix works on the manager just created.
  RecipeManagerKDX& Runtime() {
    manager.reset(new RecipeManagerKDX(Environment(), rpc));
    AddMix();
    return static_cast<RecipeManagerKDX&>(*manager);
  }
  // The states become the manager's answer about its PLC communications. A client number of 0
  // means that none was given: the environment function stays unset and the manager uses
  // WebClientNumber.
  RecipeManagerKVB& Web(std::vector<bool> states = {}, std::uint8_t clientNumber = 0) {
    RecipeManager::Environment environment = Environment();
    environment.communicationStates = [states] { return states; };
    if (clientNumber) environment.clientNumber = [clientNumber] { return clientNumber; };
    manager.reset(new RecipeManagerKVB(environment, rpc));
    AddMix();
    return static_cast<RecipeManagerKVB&>(*manager);
  }
  // A frame of service 7 from web process connection 1, run as the GUI
  // thread would.
  void Receive(const Bytes& payload) {
    // A failed assertion leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(io->Deliver(Recipe::Rpc::ServiceId, payload));
    // The frame's work is posted to the queue, so its effects can be checked only after this call.
    KPN::Utility::WorkQueue::Instance().ProcessPending();
  }

  boost::shared_ptr<ScriptedIO> io;
  boost::shared_ptr<Q2Q::RpcClient> rpc;
};

// A value in a list costs four bytes for the tag id, two for the length and then its data. The
// eight values here have 1 + 1 + 2 + 4 + 4 + 8 + 8 + 3 = 31 data bytes, so the list adds 48 + 31 =
// 79 and the whole save request takes 87 bytes.
TEST_F(RecipeRpc, SerializedValuesTakeTheirTypesBytesAndTheListTwoPlusSixPerValue) {
  struct Case {
    Value* value;
    std::size_t bytes;
  };
  NumericValue<bool> flag(true);
  NumericValue<signed char> small(-3);
  NumericValue<unsigned short> word(0x1234);
  NumericValue<int> number(-7);
  NumericValue<float> real(2.5f);
  NumericValue<std::int64_t> wide(1);
  NumericValue<double> precise(0.25);
  StringValue text(8, DataModel::StrEncoding::Utf8);
  text.Set(std::string("abc"));
  // The text counts with its three characters, not with the eight it could hold.
  const Case cases[] = {{&flag, 1}, {&small, 1}, {&word, 2},    {&number, 4},
                        {&real, 4}, {&wide, 8},  {&precise, 8}, {&text, 3}};
  Recipe::Rpc::Message save;
  save.operation = Recipe::Rpc::RequestId::SaveRecipe;
  std::size_t sum = 0;
  for (const Case& c : cases) {
    Tag::Rpc::SerializedValue value;
    value.tagId = 9;
    value.bytes = Tag::Rpc::SerializeData(*c.value->GetData());
    EXPECT_EQ(c.bytes, value.bytes.size()) << c.value->ToString();
    sum += 6 + value.bytes.size();
    save.values.push_back(value);
  }
  EXPECT_EQ(Bytes{1}, save.values[0].bytes);
  // Operation, client, recipe and entry, then the list.
  EXPECT_EQ(1 + 1 + 2 + 2 + 2 + sum, Recipe::Rpc::PayloadSize(Recipe::Rpc::Direction::Request, save));
  save.values.clear();
  // The number of values is sent even when it is 0, which leaves a request of 8 bytes.
  EXPECT_EQ(1 + 1 + 2 + 2 + 2u, Recipe::Rpc::PayloadSize(Recipe::Rpc::Direction::Request, save));
}

TEST_F(RecipeRpc, AReplyThatEndsEarlyLeavesTheResultAndTheCallerWaitsIntoItsTimeOut) {
  Recipe::Rpc::LoadedValues result;
  // A value that neither reply contains, so any write by the cut reply would show.
  result.result = 9;
  Q2Q::detail::ResultResponseWaiter<Recipe::Rpc::LoadedValues> waiter(result);
  // Result 1, one value of tag 4 announced with 4 bytes of which 2 came.
  const Bytes cut = {1, 1, 0, 4, 0, 0, 0, 4, 0, 0xAA, 0xBB};
  // The reply is decoded completely before the result is touched: the exception leaves 9 and an
  // empty list behind.
  EXPECT_ANY_THROW(waiter.OnResponse(boost::asio::const_buffer(cut.data(), cut.size())));
  // The waiter does not count the cut reply as an answer, so a caller keeps waiting.
  EXPECT_FALSE(waiter.Wait(0));
  EXPECT_EQ(9, result.result);
  EXPECT_TRUE(result.values.empty());
  const Bytes whole = {1, 1, 0, 4, 0, 0, 0, 2, 0, 0xAA, 0xBB};
  // The same waiter still accepts a complete reply; this one announces 2 bytes and brings 2.
  waiter.OnResponse(boost::asio::const_buffer(whole.data(), whole.size()));
  EXPECT_TRUE(waiter.Wait(0));
  ASSERT_EQ(1u, result.values.size());
  EXPECT_EQ(4u, result.values[0].tagId);
  EXPECT_EQ((Bytes{0xAA, 0xBB}), result.values[0].bytes);
}

// The request bytes are operation 1, client 1, recipe 0 and entry 3. Two frames must follow in
// this order: the answer, then the notification.
TEST_F(RecipeRpc, TheRuntimeLoadsAnEntryAnswersWithItsValuesAndTellsTheOtherWebProcesses) {
  Runtime();
  Receive(Q2QFrameWriter().U8(1).U8(1).U16(0).U16(3).Payload());
  EXPECT_EQ(30, Tag(TempTag).GetInt64());
  const std::vector<ScriptedIO::Frame> sent = io->Sent();
  ASSERT_EQ(2u, sent.size());
  // The answer to the requester: result 1 and the element tags' values.
  EXPECT_EQ(ScriptedIO::To::Connection, sent[0].to);
  EXPECT_EQ(1, sent[0].connection);
  EXPECT_EQ(1, sent[0].service);
  EXPECT_EQ(7u, sent[0].token);
  ASSERT_GE(sent[0].payload.size(), 3u);
  EXPECT_EQ(1, sent[0].payload[0]);
  // The count of values is a 16-bit number, low byte first: one for each of Temp, Speed and Label.
  EXPECT_EQ(3, sent[0].payload[1] | sent[0].payload[2] << 8);
  // Tag id 1 and length 4, followed by the number 30. The bytes are searched for in the whole
  // answer, so the test does not depend on the order of the values.
  Bytes temp = {TempTag, 0, 0, 0, 4, 0};
  const Bytes thirty = LittleEndian(30, 4);
  temp.insert(temp.end(), thirty.begin(), thirty.end());
  EXPECT_TRUE(std::search(sent[0].payload.begin(), sent[0].payload.end(), temp.begin(), temp.end()) !=
              sent[0].payload.end());
  // Every other web process hears of the load, never to answer it.
  EXPECT_EQ(ScriptedIO::To::AllBut, sent[1].to);
  // The requester's connection is the one left out, as it already has the answer.
  EXPECT_EQ(1, sent[1].connection);
  EXPECT_EQ(7, sent[1].service);
  EXPECT_EQ(Notification, sent[1].token);
  // Operation 23, recipe 0 and entry 3. This frame has no client byte, unlike the request.
  EXPECT_EQ((Bytes{23, 0, 0, 3, 0}), sent[1].payload);
}

// The recipe has entries 0 to 3, so 4 is the first index past the end. A load accepts 0xFFFF as
// the current entry, but a rename refuses it. A refused load still answers in its usual form,
// result 0 and a count of 0, while a rename answers with the result byte alone.
TEST_F(RecipeRpc, RequestsNamingNoRecipeOrNoEntryAreAnsweredZeroAndChangeNothing) {
  Runtime();
  const std::vector<std::string> before = MixFile();
  struct Case {
    const char* what;
    Bytes request;
    Bytes answer;
  };
  const Case cases[] = {
      {"load of recipe 5", Q2QFrameWriter().U8(1).U8(1).U16(5).U16(0).Payload(), {0, 0, 0}},
      {"load of entry 4", Q2QFrameWriter().U8(1).U8(1).U16(0).U16(4).Payload(), {0, 0, 0}},
      {"rename of entry 9", Q2QFrameWriter().U8(6).U8(1).U16(0).U16(9).U8(0).Text("Bad").Payload(), {0}},
      {"rename of the current entry", Q2QFrameWriter().U8(6).U8(1).U16(0).U16(0xFFFF).U8(0).Text("Bad").Payload(), {0}},
      {"protection of recipe 1", Q2QFrameWriter().U8(10).U8(1).U16(1).U16(0).Payload(), {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    io->ClearSent();
    Receive(c.request);
    const std::vector<ScriptedIO::Frame> sent = io->Sent();
    // Just the answer: a failed request produces no notification for the other web processes.
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(ScriptedIO::To::Connection, sent[0].to);
    EXPECT_EQ(c.answer, sent[0].payload);
  }
  EXPECT_EQ(before, MixFile());
}

// Each request is cut after every possible number of bytes. The load, for example, is 6 bytes long
// and is sent with 0 to 5 of them. None may be answered or change the file or Temp, because a
// request is carried out only when all its fields have been read.
TEST_F(RecipeRpc, TruncatedRequestsAndNotificationsAreDroppedAndTheNextRequestIsServed) {
  Runtime();
  const std::vector<std::string> before = MixFile();
  const std::int64_t temp = Tag(TempTag).GetInt64();
  Q2QFrameWriter save;
  save.U8(0).U8(1).U16(0).U16(1).U16(1).U32(TempTag).U16(4).Raw(LittleEndian(66, 4));
  // Requests of each kind of field: numbers only, a name, a search text,
  // a list of values, a value and a list.
  Q2QFrameWriter saveAs;
  saveAs.U8(4).U8(1).U16(0).U16(0).U16(2).U32(TempTag).U16(4).Raw(LittleEndian(5, 4)).U16(0);
  const Bytes requests[] = {
      Q2QFrameWriter().U8(1).U8(1).U16(0).U16(3).Payload(),
      Q2QFrameWriter().U8(6).U8(1).U16(0).U16(0).U8(0).Text("Renamed").Payload(),
      Q2QFrameWriter().U8(12).U8(1).U16(0).Text("Last").U8(0).Payload(),
      save.Payload(),
      saveAs.Payload(),
  };
  for (const Bytes& request : requests) {
    // The bound leaves out the full length, so no complete request is sent in this loop.
    for (std::size_t cut = 0; cut < request.size(); ++cut) {
      SCOPED_TRACE("request " + std::to_string(request[0]) + " cut at " + std::to_string(cut));
      io->ClearSent();
      Receive(Bytes(request.begin(), request.begin() + cut));
      EXPECT_TRUE(io->Sent().empty());
    }
  }
  // Ids that only web processes take, and an unknown one.
  for (const Bytes& notification :
       {Q2QFrameWriter().U8(2).U16(0).U16(1).Payload(),
        Q2QFrameWriter().U8(22).U8(1).U32(1).U32(0).Text("x").U32(0).Text("").U8(1).Payload(),
        Q2QFrameWriter().U8(99).U8(1).U16(0).U16(1).Payload()}) {
    io->ClearSent();
    Receive(notification);
    // Converted to a number because a byte would be printed as a character.
    EXPECT_TRUE(io->Sent().empty()) << unsigned(notification[0]);
  }
  EXPECT_EQ(before, MixFile());
  EXPECT_EQ(temp, Tag(TempTag).GetInt64());
  // The handler still serves whole requests.
  io->ClearSent();
  // The complete load of entry 3. Temp changes to 30 only now, which shows that the cut frames
  // have not blocked the handler.
  Receive(requests[0]);
  ASSERT_FALSE(io->Sent().empty());
  EXPECT_EQ(1, io->Sent()[0].payload.at(0));
  EXPECT_EQ(30, Tag(TempTag).GetInt64());
}

// The requester chooses the tag ids in a save, so the runtime must compare them with the recipe's
// elements and pass over the others.
TEST_F(RecipeRpc, ASaveWritesOnlyTheRecipesElementTags) {
  Runtime();
  Tag(IndexTag).Set(std::uint64_t(2));
  // Temp = 77 and the entry-index tag (no element of Mix) = 9.
  Q2QFrameWriter save;
  // Client 1, recipe 0, entry 2 and a list of two values.
  save.U8(0).U8(1).U16(0).U16(2).U16(2);
  save.U32(TempTag).U16(4).Raw(LittleEndian(77, 4));
  save.U32(IndexTag).U16(2).Raw(LittleEndian(9, 2));
  Receive(save.Payload());
  EXPECT_EQ(77, Tag(TempTag).GetInt64());
  // Checks just that the sent 9 was not taken over; the test leaves open which other value the tag
  // holds after the save.
  EXPECT_NE(9, Tag(IndexTag).GetInt64());
  EXPECT_NE(std::string::npos, MixFile().at(3).find("77")) << MixFile().at(3);
  // The assertion stops the test before it would index an empty list.
  ASSERT_FALSE(io->Sent().empty());
  EXPECT_EQ(Bytes{1}, io->Sent()[0].payload);
}

TEST_F(RecipeRpc, ARenameChangesTheDataFileAndTheOtherWebProcessesHearTheName) {
  Runtime();
  Receive(Q2QFrameWriter().U8(6).U8(1).U16(0).U16(0).U8(0).Text("Renamed").Payload());
  EXPECT_NE(std::string::npos, MixFile().at(1).find("Renamed")) << MixFile().at(1);
  const std::vector<ScriptedIO::Frame> sent = io->Sent();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(Bytes{1}, sent[0].payload);
  // The notification repeats the request byte for byte, including the client number of the
  // requester.
  EXPECT_EQ(Q2QFrameWriter().U8(6).U8(1).U16(0).U16(0).U8(0).Text("Renamed").Payload(), sent[1].payload);
  EXPECT_EQ(Notification, sent[1].token);
}

// The last argument decides whether the web processes are told. The first rename succeeds without
// a frame, the second sends one.
TEST_F(RecipeRpc, TheRuntimesOwnChangesReachEveryWebProcessOnlyWhenAskedTo) {
  RecipeManagerKDX& runtime = Runtime();
  ASSERT_TRUE(runtime.ChangeEntryName(0, 3, "Own", false));
  EXPECT_TRUE(io->Sent().empty());
  ASSERT_TRUE(runtime.ChangeEntryName(0, 3, "Told", true));
  const std::vector<ScriptedIO::Frame> sent = io->Sent();
  ASSERT_EQ(1u, sent.size());
  // No requester has to be left out here, so the frame goes to all connections, and its client
  // byte is 0.
  EXPECT_EQ(ScriptedIO::To::Write, sent[0].to);
  EXPECT_EQ(Notification, sent[0].token);
  EXPECT_EQ(Q2QFrameWriter().U8(6).U8(0).U16(0).U16(3).U8(0).Text("Told").Payload(), sent[0].payload);
}

TEST_F(RecipeRpc, AWebProcessLoadsThroughItsRuntimeAndTakesTheValuesIntoItsTags) {
  RecipeManagerKVB& web = Web({true, true});
  // Has to be set before the load, which waits for the answer inside the call. Anything other than
  // a load request gets an empty reply.
  io->answer = [](std::uint8_t service, const Bytes& payload) {
    if (service != Recipe::Rpc::ServiceId || payload.empty() || payload[0] != 1) return Bytes();
    return Q2QFrameWriter().U8(1).U16(1).U32(TempTag).U16(4).Raw(LittleEndian(55, 4)).Payload();
  };
  ASSERT_TRUE(web.LoadRecipeEntry(0, 1, true));
  // The file has 20 for entry 1, so 55 can only have come from the answer: the web process does
  // not read the values itself.
  EXPECT_EQ(55, Tag(TempTag).GetInt64());
  const std::vector<ScriptedIO::Frame> sent = io->Sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(ScriptedIO::To::Write, sent[0].to);
  // The web process's own client number, the recipe number, the entry.
  EXPECT_EQ((Bytes{1, RecipeManagerKVB::WebClientNumber, 0, 0, 1, 0}), sent[0].payload);
  // A successful load also moves the web process's current entry to the loaded one.
  EXPECT_EQ(1, manager->GetRecipe(0)->GetCurrentEntry());
}

// The web process does not work out the entry itself. It sends 0xFFFF, the index that stands for
// the current entry, and leaves the choice to the runtime.
TEST_F(RecipeRpc, AWebProcessWithoutRecipeControlLoadsTheCurrentEntry) {
  RecipeManagerKVB& web = Web({true});
  // Success with a count of 0, which is enough for the load to return true.
  io->answer = [](std::uint8_t, const Bytes&) { return Bytes{1, 0, 0}; };
  ASSERT_TRUE(web.LoadRecipe(0, true));
  ASSERT_EQ(1u, io->Sent().size());
  EXPECT_EQ((Bytes{1, RecipeManagerKVB::WebClientNumber, 0, 0, 0xFF, 0xFF}), io->Sent()[0].payload);
}

// The second byte of the report names the web process it is for. The report is shown if this is
// the own number or 0xFF and is dropped otherwise.
TEST_F(RecipeRpc, ARecipeErrorIsShownOnlyByTheWebProcessItIsFor) {
  Web();
  const auto error = [](std::uint8_t client, std::uint8_t shutDown) {
    return Q2QFrameWriter().U8(22).U8(client).U32(1).U32(0).Text("Mix").U32(0).Text("").U8(shutDown).Payload();
  };
  Receive(error(RecipeManagerKVB::WebClientNumber + 1, 0));
  EXPECT_TRUE(MessageTexts().empty());
  Receive(error(RecipeManagerKVB::WebClientNumber, 0));
  EXPECT_EQ(1u, MessageTexts().size());
  // Meant for every web process and asking to shut down: shown, and the
  // web process goes on.
  EXPECT_NO_THROW(Receive(error(0xFF, 1)));
  // The messages add up: one from the report with the own number and one from the report for all.
  EXPECT_EQ(2u, MessageTexts().size());
}

// A given number replaces WebClientNumber in both directions: it stands in the requests sent and
// is the one that reports are compared with.
TEST_F(RecipeRpc, AWebProcessSpeaksAndListensWithTheNumberItsDaemonGaveIt) {
  RecipeManagerKVB& web = Web({true}, 7);
  io->answer = [](std::uint8_t, const Bytes&) { return Bytes{1, 0, 0}; };
  ASSERT_TRUE(web.LoadRecipeEntry(0, 1, true));
  ASSERT_EQ(1u, io->Sent().size());
  EXPECT_EQ((Bytes{1, 7, 0, 0, 1, 0}), io->Sent()[0].payload);
  // The report for the web process that has the number of a process
  // without one is not this one's.
  const auto error = [](std::uint8_t client) {
    return Q2QFrameWriter().U8(22).U8(client).U32(1).U32(0).Text("Mix").U32(0).Text("").U8(0).Payload();
  };
  Receive(error(RecipeManagerKVB::WebClientNumber));
  EXPECT_TRUE(MessageTexts().empty());
  Receive(error(7));
  EXPECT_EQ(1u, MessageTexts().size());
}

// One state that is false among several is enough. The load is refused before a frame is sent, and
// the message names the reason.
TEST_F(RecipeRpc, AWebProcessSendsNoLoadWhileACommunicationIsNotWorking) {
  RecipeManagerKVB& web = Web({true, false});
  EXPECT_FALSE(web.LoadRecipeEntry(0, 1, true));
  EXPECT_TRUE(io->Sent().empty());
  EXPECT_EQ(std::vector<std::string>{"'Load' recipe function failed. At least one PLC communication is not working"},
            MessageTexts());
}

// No answer is scripted, so both calls end without a result from the runtime. The name stays as it
// was, since the web process changes its data only after the runtime has agreed. The load raises a
// message, the rename does not.
TEST_F(RecipeRpc, AWebProcessWithoutAnswerChangesNothing) {
  RecipeManagerKVB& web = Web();
  // The lease keeps the recipe data in existence, so the name can be read after the failed rename;
  // it is given back at the end.
  Recipe::RecipeData* data = manager->AcquireRecipeData(0);
  EXPECT_FALSE(web.ChangeEntryName(0, 0, "Never", true));
  EXPECT_EQ("First", data->GetEntryName(0));
  EXPECT_FALSE(web.LoadRecipeEntry(0, 0, true));
  EXPECT_EQ(std::vector<std::string>{"'Load' recipe function failed"}, MessageTexts());
  manager->ReleaseRecipeData(0);
}

TEST_F(RecipeRpc, AWebProcessChecksAndWritesNoRecipeFile) {
  RecipeManagerKVB& web = Web();
  // Removed beforehand so that a check that created the file again would be noticed. The check
  // still returns true without it.
  std::filesystem::remove(dir.File("data/Mix.act"));
  EXPECT_TRUE(web.CheckRecipes());
  EXPECT_FALSE(std::filesystem::exists(dir.File("data/Mix.act")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("data/Mix.rmod")));
}

TEST_F(RecipeRpc, AWebProcessTakesTheRuntimesNotificationsIntoItsRecipeData) {
  Web();
  Recipe::RecipeData* data = manager->AcquireRecipeData(0);
  // Operation 6 with entry 2: the same layout as a rename request, taken here as news and applied
  // to the leased data.
  Receive(Q2QFrameWriter().U8(6).U8(0).U16(0).U16(2).U8(0).Text("Fresh").Payload());
  EXPECT_EQ("Fresh", data->GetEntryName(2));
  // Operation 18 reports the protection of entry 0, which is unprotected in the file.
  Receive(Q2QFrameWriter().U8(18).U8(0).U16(0).U16(0).Payload());
  EXPECT_TRUE(data->IsProtected(0));
  // A request id, a truncated frame and an unknown id change nothing.
  Receive(Q2QFrameWriter().U8(0).U8(1).U16(0).U16(2).U16(0).Payload());
  Receive(Q2QFrameWriter().U8(6).U8(0).U16(0).Payload());
  Receive(Q2QFrameWriter().U8(99).Payload());
  EXPECT_EQ("Fresh", data->GetEntryName(2));
  // Notifications are never answered, and neither are the three frames that were ignored.
  EXPECT_TRUE(io->Sent().empty());
  manager->ReleaseRecipeData(0);
}

}  // namespace
