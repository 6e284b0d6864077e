// The user management service between a serving runtime and its web
// processes, over a scripted transport. As the runtime, this process
// performs the web processes' requests on its user data file; as a web
// process, it keeps a copy of the users that the test's script answers for.
// Frames are built byte by byte.
#include "tests/users/UsersFixture.h"

#include "tests/fixtures/Q2QFrameWriter.h"
#include "tests/fixtures/ScriptedIO.h"

#include "rpc/RpcClient.h"
#include "users/GroupTable.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "users/rpc/Client.h"
#include "users/rpc/ServiceHandlerKDX.h"
#include "users/rpc/ServiceHandlerKVB.h"
#include "users/rpc/UserRecords.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace Usermanagement;
using Fixtures::Q2QFrameWriter;
using Fixtures::ScriptedIO;
using Bytes = std::vector<unsigned char>;

// Sizes in the stored file: a field of the user with a given id lies at kHeader + id * kEntry +
// its offset, so anna's flags (id 1, offset 4) are at 204.
const std::size_t kEntry = 152, kHeader = 48;

// Reads the whole file; one that cannot be opened gives an empty vector.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts the user management on a scripted transport, so a test can deliver frames and look at what
// was sent without a second process. The two fixtures derived from it choose the side this process
// plays.
class UserRpc : public UsersTest::Users {
 protected:
  void SetUp() override {
    Users::SetUp();
    io = boost::make_shared<ScriptedIO>();
    env.rpc = boost::make_shared<Q2Q::RpcClient>(io);
    // Some tests leave requests unanswered on purpose; 50 milliseconds keep each of those waits
    // short.
    env.rpc->SetResponseTimeout(50);
  }
  void TearDown() override {
    // Work still queued may act on the users, so it runs while they exist, before the base fixture
    // takes them down.
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    Users::TearDown();
  }
  // A request of web process connection 1, run as the GUI thread would.
  std::vector<ScriptedIO::Frame> Request(const Bytes& payload) {
    // Frames of earlier requests are dropped, so the result holds what this request caused: the
    // answer first, then any notification.
    io->ClearSent();
    EXPECT_TRUE(io->Deliver(Rpc::ServiceId, payload));
    // Delivery just queues the request; nothing is performed or answered until the queue is run
    // here.
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    return io->Sent();
  }
  // Hides the base fixture's function of the same name, which gives the path, and returns the
  // contents instead.
  Bytes Stored() { return FileBytes(Users::Stored()); }

  boost::shared_ptr<ScriptedIO> io;
};

// ---------------------------------------------------------------- records

TEST_F(UserRpc, AUserRecordIsFortyTwoBytesAndItsName) {
  User user;
  user.id = 3;
  user.name = "Maria";
  user.locked = 1;
  const Rpc::UserWireRecord record = Rpc::ToWireRecord(user);
  // The fixed part is 4 + 2 + 1 + 1 for id, flags and two single bytes, 2 for the name's length, 4
  // + 4, 2 for the block's length, 20 for the block and 2 for the group: 42. "Maria" adds 5.
  EXPECT_EQ(47u, Rpc::UserRecordSize(record));
  EXPECT_EQ(0x08, record.flags);
  Bytes buffer(64);
  boost::asio::mutable_buffer view(buffer.data(), buffer.size());
  Q2Q::detail::MarshallWriter writer(view);
  Rpc::WriteUserRecord(writer, record);
  // The writer counts down the space left: 64 bytes less 17 gives the 47 written.
  EXPECT_EQ(47u, buffer.size() - writer.Left());
  Q2QFrameWriter expected;
  expected.U32(3).U16(0x08).U8(0).U8(0).Text("Maria").U32(0).U32(0).U16(20).Raw(Bytes(20, 0)).U16(0);
  EXPECT_EQ(expected.Payload(), Bytes(buffer.begin(), buffer.begin() + 47));
  // An empty list is still its two-byte count.
  EXPECT_EQ(2u, Rpc::UserListSize({}));
}

TEST_F(UserRpc, EachRequestHasItsPayloadLength) {
  Rpc::Client client(env.rpc);
  Rpc::UserListReply users;
  Rpc::PasswordHistoryReply history;
  Rpc::CreatedUserReply created;
  Rpc::RenumberingReply renumbered;
  // None is answered: each reports 0 after the short time-out.
  client.DeserializeUsers(users);
  EXPECT_EQ(0, client.ResetBadLogins(1));
  client.GetUserPasswords(1, 3, history);
  EXPECT_EQ(0, client.ChangePassword(1, "abcd"));
  EXPECT_EQ(0, client.RegisterBadLogins(1, 2, 0x08));
  EXPECT_EQ(0, client.AgeingStart(1, 9000));
  EXPECT_FALSE(client.CreateUser("ab", "xyz", 1, 0, created));
  EXPECT_FALSE(client.DeleteUser("ab", 1, renumbered));
  EXPECT_EQ(0, client.LockUser(1));
  EXPECT_EQ(0, client.UnlockUser(1));
  EXPECT_EQ(0, client.ChangeGroup(2, 1));
  EXPECT_EQ(0, client.ChangeLanguage(1, 2));
  // Pairs of request number and payload length. Number 7, for example, is 1 + (2 + 2) for "ab" +
  // (2 + 3) for "xyz" + 2 for the group + 4 for the creator = 16. Texts carry a two-byte length.
  const std::vector<std::pair<int, std::size_t>> expected = {{0, 2},  {1, 5}, {3, 6}, {4, 11}, {5, 8},  {6, 9},
                                                             {7, 16}, {8, 9}, {9, 5}, {10, 5}, {11, 7}, {12, 6}};
  const std::vector<ScriptedIO::Frame> sent = io->Sent();
  ASSERT_EQ(expected.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(Rpc::ServiceId, sent[i].service);
    EXPECT_EQ(expected[i].first, sent[i].payload[0]);
    EXPECT_EQ(expected[i].second, sent[i].payload.size()) << "request " << expected[i].first;
  }
}

// Each message's one field list gives its size, its write and its read: a
// message written by it takes exactly the bytes it was sized at and reads
// back field for field, for every request and notification.
TEST_F(UserRpc, EveryMessageReadsBackWhatItsFieldListWroteInTheBytesItWasSizedAt) {
  // Gives the fields different values, and different bytes within the wide ones, so that fields
  // read in the wrong order or width do not compare equal by accident.
  auto fill = [](auto& m, std::uint8_t operation) {
    m.operation = operation;
    m.user = 0x01020304;
    m.group = 0x0506;
    m.count = 7;
    m.flags = 0x0809;
    m.day = 0x0A0B0C0D;
    m.language = 14;
    m.password = "secret";
  };
  auto written = [](const auto& fieldList, std::size_t& size) {
    size = Q2Q::detail::SizeOfFields(fieldList);
    // The 16 spare bytes let a field list that writes more than it was sized at finish, so the
    // fault shows as a difference in length. The buffer is then cut to what was written.
    Bytes buffer(size + 16);
    boost::asio::mutable_buffer view(buffer.data(), buffer.size());
    Q2Q::detail::MarshallWriter writer(view);
    Q2Q::detail::FieldWriter fields(writer);
    fieldList(fields);
    buffer.resize(buffer.size() - writer.Left());
    return buffer;
  };
  // Number 2, the login, is missing here because it has no field list; it is tested below with two
  // unknown numbers.
  for (std::uint8_t op : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    Rpc::Request sent;
    fill(sent, op);
    sent.name = "Maria";
    sent.creator = 0x11121314;
    std::size_t size = 0;
    const Bytes bytes = written([&sent](auto& f) { Rpc::RequestFields(f, sent); }, size);
    EXPECT_EQ(size, bytes.size()) << "request " << unsigned(op);
    Rpc::Request read;
    // The operation must be set before reading, since it decides which fields are expected.
    read.operation = op;
    boost::asio::const_buffer view(bytes.data(), bytes.size());
    Q2Q::detail::MarshallReader reader(view);
    // Reading shortens the view, so its remaining size is the number of bytes left unread.
    ASSERT_TRUE(Rpc::ReadRequest(reader, read)) << "request " << unsigned(op);
    // The one byte of the users' request is never read.
    EXPECT_EQ(op == Rpc::RequestId::DeserializeUsers ? 1u : 0u, view.size())
        << "request " << unsigned(op) << " left bytes unread";
    // A deletion sends a name as well, but reading does not keep it: the id names the user.
    const bool named = op == Rpc::RequestId::CreateUser;
    EXPECT_EQ(named ? "Maria" : "", read.name) << "request " << unsigned(op);
    if (op == Rpc::RequestId::DeserializeUsers) continue;
    // A creation has no user id yet, so there is none to compare.
    if (op != Rpc::RequestId::CreateUser) {
      EXPECT_EQ(sent.user, read.user) << "request " << unsigned(op);
    }
  }
  const std::uint8_t request[] = {Rpc::RequestId::Login, 13, 200};
  for (std::uint8_t op : request) {
    Rpc::Request none;
    none.operation = op;
    std::size_t size = 0;
    // A number without a field list is reported by false.
    written([&none](auto& f) { EXPECT_FALSE(Rpc::RequestFields(f, none)); }, size);
  }
  // The numbers 0 and 3 are absent because the runtime answers them but does not notify anybody of
  // them.
  for (std::uint8_t op : {1, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    Rpc::Notification sent;
    fill(sent, op);
    sent.record.id = 0x21222324;
    sent.record.name = "Maria";
    sent.record.block.assign(20, 0x5A);
    sent.result = 1;
    sent.remaining = {{1, "anna"}, {2, "boss"}};
    std::size_t size = 0;
    const Bytes bytes = written([&sent](auto& f) { Rpc::NotificationFields(f, sent); }, size);
    EXPECT_EQ(size, bytes.size()) << "notification " << unsigned(op);
    Rpc::Notification read;
    read.operation = op;
    boost::asio::const_buffer view(bytes.data(), bytes.size());
    Q2Q::detail::MarshallReader reader(view);
    ASSERT_TRUE(Rpc::ReadNotification(reader, read)) << "notification " << unsigned(op);
    EXPECT_EQ(0u, view.size()) << "notification " << unsigned(op) << " left bytes unread";
    // The new user's id travels inside the record. Reading copies it to the user field, so
    // read.user is the record's 0x21222324 and not the 0x01020304 put in sent.user.
    if (op == Rpc::NotificationId::CreateUserKVB) {
      EXPECT_EQ(sent.record.id, read.user);
      EXPECT_EQ(sent.record.block, read.record.block);
      EXPECT_EQ(1, read.result);
      continue;
    }
    EXPECT_EQ(sent.user, read.user) << "notification " << unsigned(op);
    if (op == Rpc::NotificationId::DeleteUserKVB) {
      EXPECT_EQ(2u, read.remaining.size());
    }
    if (op == Rpc::NotificationId::ChangePasswordKVB) {
      EXPECT_EQ(sent.password, read.password);
    }
    if (op == Rpc::NotificationId::RegisterBadLoginsKVB) {
      EXPECT_EQ(sent.flags, read.flags);
    }
    if (op == Rpc::NotificationId::ChangeGroupKVB) {
      EXPECT_EQ(sent.group, read.group);
    }
  }
}

// ---------------------------------------------------------------- the runtime

class UserRpcRuntime : public UserRpc {
 protected:
  // The serving flag is set before Start, so that the user management comes up as the runtime with
  // its own user data file.
  void SetUp() override {
    UserRpc::SetUp();
    env.serving = true;
    Start();
  }
};

// The request is complete and well formed, so it is refused for what it asks, and the web process
// gets no frame that it could take for an answer.
TEST_F(UserRpcRuntime, ALoginRequestIsRefusedAndAnsweredByNothing) {
  EXPECT_TRUE(Request(Q2QFrameWriter().U8(Rpc::RequestId::Login).Text("boss").Text("secret").Payload()).empty());
  EXPECT_EQ(nullptr, UserDataBase::Instance().GetCurrentUser());
}

TEST_F(UserRpcRuntime, FailedLoginsOfAWebProcessLockOnlyAtTheMaximumAndNeverUnlock) {
  // anna's group allows three failed logins. A lock with one, and the
  // dynamic-password flag, are not taken.
  std::vector<ScriptedIO::Frame> sent = Request(Q2QFrameWriter().U8(5).U32(1).U8(1).U16(0x09).Payload());
  User* anna = UserDataBase::Instance().FindUser("anna");
  EXPECT_EQ(0, anna->locked);
  EXPECT_EQ(0, anna->dynamicPassword);
  EXPECT_EQ(1, anna->badLogins);
  // The first frame is the answer, 1 for accepted; the second tells the other processes. It
  // carries the flags as stored, 0, and not the 0x09 that was asked for.
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(Bytes{1}, sent[0].payload);
  EXPECT_EQ(ScriptedIO::To::AllBut, sent[1].to);
  EXPECT_EQ(0xFFFFFFFFu, sent[1].token);
  EXPECT_EQ(Q2QFrameWriter().U8(5).U32(1).U8(1).U16(0).Payload(), sent[1].payload);
  // At the maximum the lock is taken and written (flag bit 3).
  Request(Q2QFrameWriter().U8(5).U32(1).U8(3).U16(0x08).Payload());
  EXPECT_EQ(1, anna->locked);
  EXPECT_EQ(0x08, Stored()[kHeader + kEntry + 4]);
  // A count of 0 without the lock bit does not lift it.
  Request(Q2QFrameWriter().U8(5).U32(1).U8(0).U16(0).Payload());
  EXPECT_EQ(1, anna->locked);
  EXPECT_EQ(0x08, Stored()[kHeader + kEntry + 4]);
}

// The requested 200 is cut to the depth of 3. An entry is a four-byte encoding and a 20-byte
// block, so the answer is 3 leading bytes and 3 * 24 = 72 bytes of entries.
TEST_F(UserRpcRuntime, APasswordHistoryIsAtMostTheDepthOfAnExistingUser) {
  std::vector<ScriptedIO::Frame> sent = Request(Q2QFrameWriter().U8(3).U32(1).U8(200).Payload());
  ASSERT_EQ(1u, sent.size());
  ASSERT_EQ(3u + 3 * 24, sent[0].payload.size());
  EXPECT_EQ((Bytes{0, 72, 0}), Bytes(sent[0].payload.begin(), sent[0].payload.begin() + 3));
  // The first entry is anna's previous password, encoding 1.
  EXPECT_EQ((Bytes{1, 0, 0, 0}), Bytes(sent[0].payload.begin() + 3, sent[0].payload.begin() + 7));
  sent = Request(Q2QFrameWriter().U8(3).U32(77).U8(3).Payload());
  ASSERT_EQ(1u, sent.size());
  // An unknown user gets an answer of the same form with length 0, so the asking process need not
  // wait for its time-out.
  EXPECT_EQ((Bytes{0, 0, 0}), sent[0].payload);
}

TEST_F(UserRpcRuntime, TheLanguageOfAWebProcessesUserIsAnsweredStoredAndTold) {
  std::vector<ScriptedIO::Frame> sent = Request(Q2QFrameWriter().U8(12).U32(0).U8(2).Payload());
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(Bytes{1}, sent[0].payload);
  EXPECT_EQ(Q2QFrameWriter().U8(12).U32(0).U8(2).Payload(), sent[1].payload);
  // The language is byte 6 of the entry; user 0 has the first entry, directly after the header.
  EXPECT_EQ(2, Stored()[kHeader + 6]);
  sent = Request(Q2QFrameWriter().U8(12).U32(50).U8(2).Payload());
  // A missing user is answered with 0, and with nothing changed there is no second frame.
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(Bytes{0}, sent[0].payload);
}

TEST_F(UserRpcRuntime, ADeletionAnswersAndTellsTheIdsTheOthersHaveNow) {
  // The name travels but the id names the user.
  std::vector<ScriptedIO::Frame> sent = Request(Q2QFrameWriter().U8(8).Text("boss").U32(1).Payload());
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(nullptr, UserDataBase::Instance().FindUser("anna"));
  ASSERT_NE(nullptr, UserDataBase::Instance().FindUser("boss"));
  // The users left over with their new ids: dyn moved from 2 to 1 and newbie from 3 to 2.
  const Bytes list = Q2QFrameWriter().U16(3).U32(0).Text("boss").U32(1).Text("dyn").U32(2).Text("newbie").Payload();
  Bytes answer{0};
  answer.insert(answer.end(), list.begin(), list.end());
  // The answer is a 0, the list and a closing result byte. The notification instead starts with
  // the operation and the id that was removed, and needs no result.
  answer.push_back(1);
  EXPECT_EQ(answer, sent[0].payload);
  Bytes told = Q2QFrameWriter().U8(8).U32(1).Payload();
  told.insert(told.end(), list.begin(), list.end());
  EXPECT_EQ(told, sent[1].payload);
  EXPECT_EQ(ScriptedIO::To::AllBut, sent[1].to);
  // A user that is not there: answered, last byte 0, nobody told.
  sent = Request(Q2QFrameWriter().U8(8).Text("anna").U32(9).Payload());
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(0, sent[0].payload.back());
}

// Nobody is logged in at the runtime, so the rights come from the creator's id at the end of the
// request: 3 is newbie, 0 is boss.
TEST_F(UserRpcRuntime, ACreationTakesTheRightsOfTheWebProcessesUser) {
  // newbie's group may create nobody; boss's may.
  std::vector<ScriptedIO::Frame> sent =
      Request(Q2QFrameWriter().U8(7).Text("made").Text("pass1").U16(1).U32(3).Payload());
  ASSERT_EQ(1u, sent.size());
  // A refused creation is still answered in the form of an accepted one; the last byte tells them
  // apart.
  EXPECT_EQ(7, sent[0].payload.front());
  EXPECT_EQ(0, sent[0].payload.back());
  EXPECT_EQ(nullptr, UserDataBase::Instance().FindUser("made"));
  sent = Request(Q2QFrameWriter().U8(7).Text("made").Text("pass1").U16(1).U32(0).Payload());
  ASSERT_EQ(2u, sent.size());
  ASSERT_NE(nullptr, UserDataBase::Instance().FindUser("made"));
  // 1 + a record of 42 + 4 + 1.
  EXPECT_EQ(48u, sent[0].payload.size());
  EXPECT_EQ(1, sent[0].payload.back());
  EXPECT_EQ(48u, sent[1].payload.size());
}

// The cuts are a lock without an id, one with half an id, a creation whose name announces five
// bytes but has one, an empty payload and an unknown operation. None is answered, and the complete
// lock request after them still works.
TEST_F(UserRpcRuntime, TruncatedRequestsAreDroppedAndTheNextOneIsServed) {
  for (const Bytes& cut : {Bytes{9}, Bytes{9, 1, 0}, Bytes{7, 5, 0, 'a'}, Bytes{}, Bytes{13, 0}})
    EXPECT_TRUE(Request(cut).empty());
  std::vector<ScriptedIO::Frame> sent = Request(Q2QFrameWriter().U8(9).U32(1).Payload());
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(Bytes{1}, sent[0].payload);
  EXPECT_EQ(1, UserDataBase::Instance().FindUser("anna")->locked);
}

// ---------------------------------------------------------------- a web process

// The runtime's users as its answer to the user list request: boss, anna
// (with the lock given) and newbie, settings of a depth of 3.
Bytes UserList(const Fixtures::PwmWriter& pwm, bool annaLocked) {
  Q2QFrameWriter reply;
  // A 0 and then the number of users. The ids that follow have a gap, since "dyn" with id 2 is
  // left out, so the copy cannot take a user's position for the id.
  reply.U8(0).U16(3);
  const struct {
    std::uint32_t id;
    const char* name;
    const char* password;
    std::uint16_t group;
    std::uint16_t flags;
  } users[] = {{0, "boss", "secret", 0, 0},
               {1, "anna", "anna1", 1, std::uint16_t(annaLocked ? 0x08 : 0)},
               {3, "newbie", "start", 2, 0}};
  for (const auto& u : users) {
    // Enciphered with the text of encoding 1, the encoding that the record names; otherwise the
    // copy could not check a login.
    const auto block = Fixtures::PasswordBlockOf(pwm.texts[1], u.password);
    reply.U32(u.id)
        .U16(u.flags)
        .U8(0)
        .U8(0)
        .Text(u.name)
        .U32(500)
        .U32(1)
        .U16(20)
        .Raw(Bytes(block.begin(), block.end()))
        .U16(u.group);
  }
  // The settings follow the users. The 10 becomes maxUsers and the 3 historyDepth; 48 and 152 are
  // the header and entry sizes of the runtime's file.
  reply.U32(48).U16(10).U8(1).U8(3).U16(152);
  return reply.Payload();
}

// Plays the runtime from a table of prepared answers, so a test decides request by request what is
// accepted.
class UserRpcWeb : public UserRpc {
 protected:
  void SetUp() override {
    UserRpc::SetUp();
    env.web = true;
    io->answer = [this](std::uint8_t service, const Bytes& payload) {
      if (service != Rpc::ServiceId || payload.empty()) return Bytes();
      // Requests are noted before the lookup, so those without a prepared answer appear too. The
      // empty result for them counts as no answer, and the client runs into its time-out.
      asked.push_back(payload[0]);
      const auto found = answers.find(payload[0]);
      return found == answers.end() ? Bytes() : found->second;
    };
    // Must be in place before the start below, which asks for the users. The second answer is
    // needed because a successful login asks the runtime to reset the failed logins.
    answers[Rpc::RequestId::DeserializeUsers] = UserList(pwm, false);
    answers[Rpc::RequestId::ResetBadLogins] = {1};
    // The web process's own project; no user data file anywhere.
    UsersTest::Write(env.GetProjectFilePath(), section.BuildStandalone());
    ASSERT_TRUE(StartUserManagement(env));
    // The start has asked for the user list already; its messages and frames are cleared so that a
    // test sees its own.
    messages->ids.clear();
    asked.clear();
    io->ClearSent();
  }

  std::map<std::uint8_t, Bytes> answers;
  std::vector<std::uint8_t> asked;
};

// The login is decided here, against the copied password blocks; the password is not sent to the
// runtime. No user data file is made on this side.
TEST_F(UserRpcWeb, TheCopyComesFromTheRuntimeAndLoginsAreCheckedAgainstIt) {
  EXPECT_EQ(3u, UserDataBase::Instance().GetUserCount());
  EXPECT_EQ(3, UserDataBase::Instance().historyDepth);
  EXPECT_EQ(10, UserDataBase::Instance().maxUsers);
  EXPECT_FALSE(std::ifstream(Users::Stored()).good());
  EXPECT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
  EXPECT_EQ("boss", UserDataBase::Instance().GetCurrentUser()->name);
  // The reset of the failed logins went to the runtime.
  EXPECT_EQ(std::vector<std::uint8_t>{Rpc::RequestId::ResetBadLogins}, asked);
}

TEST_F(UserRpcWeb, ALockChangesTheCopyOnlyWhenTheRuntimeAccepts) {
  ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
  User* anna = UserDataBase::Instance().FindUser("anna");
  // A refusal, silence and acceptance are tried in turn. Changing the copy before the answer would
  // leave this process with a lock the runtime does not have.
  answers[Rpc::RequestId::LockUser] = {0};
  EXPECT_FALSE(UserDataBase::Instance().LockUser(anna, false, true));
  EXPECT_EQ(0, anna->locked);
  answers.erase(Rpc::RequestId::LockUser);  // no answer at all
  EXPECT_FALSE(UserDataBase::Instance().LockUser(anna, false, true));
  EXPECT_EQ(0, anna->locked);
  answers[Rpc::RequestId::LockUser] = {1};
  EXPECT_TRUE(UserDataBase::Instance().LockUser(anna, false, true));
  EXPECT_EQ(1, anna->locked);
  // An unlock waits for the runtime as well.
  answers[Rpc::RequestId::UnlockUser] = {0};
  EXPECT_FALSE(UserDataBase::Instance().UnlockUser(anna, false, true));
  EXPECT_EQ(1, anna->locked);
}

TEST_F(UserRpcWeb, ARefusedDeletionAnswersFalseAndKeepsTheUser) {
  ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
  // A leading 0, an empty list and the result 0. The empty list must not be applied to the copy,
  // or all its users would be lost.
  answers[Rpc::RequestId::DeleteUser] = Q2QFrameWriter().U8(0).U16(0).U8(0).Payload();
  EXPECT_FALSE(UserDataBase::Instance().DeleteUser("anna", false, true));
  EXPECT_NE(nullptr, UserDataBase::Instance().FindUser("anna"));
  // An accepted one renumbers the copy by the runtime's list first.
  answers[Rpc::RequestId::DeleteUser] =
      Q2QFrameWriter().U8(0).U16(2).U32(0).Text("boss").U32(1).Text("newbie").U8(1).Payload();
  EXPECT_TRUE(UserDataBase::Instance().DeleteUser("anna", false, true));
  EXPECT_EQ(nullptr, UserDataBase::Instance().FindUser("anna"));
  // Newbie moves from 3 to 1, the id anna had. Later requests name users by id, so a copy that
  // kept the 3 would address the wrong entry.
  EXPECT_EQ(1u, UserDataBase::Instance().FindUser("newbie")->id);
}

TEST_F(UserRpcWeb, ARefusedCreationAddsNothing) {
  ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
  Group* group = GroupTable::Instance().GetGroup(1);
  const auto block = Fixtures::PasswordBlockOf(pwm.texts[1], "pass1");
  // The record is complete in both answers; the result byte appended to it is the one difference,
  // so a record alone must not add a user.
  Q2QFrameWriter record;
  record.U8(7)
      .U32(4)
      .U16(0)
      .U8(0)
      .U8(0)
      .Text("made")
      .U32(0)
      .U32(1)
      .U16(20)
      .Raw(Bytes(block.begin(), block.end()))
      .U16(1);
  Bytes refused = record.Payload();
  refused.push_back(0);
  answers[Rpc::RequestId::CreateUser] = refused;
  EXPECT_FALSE(UserDataBase::Instance().CreateUser("made", "pass1", group, nullptr, true));
  EXPECT_EQ(nullptr, UserDataBase::Instance().FindUser("made"));
  Bytes accepted = refused;
  accepted.back() = 1;
  answers[Rpc::RequestId::CreateUser] = accepted;
  EXPECT_TRUE(UserDataBase::Instance().CreateUser("made", "pass1", group, nullptr, true));
  // The id is the record's 4, although the copy held three users before.
  EXPECT_EQ(4u, UserDataBase::Instance().FindUser("made")->id);
}

TEST_F(UserRpcWeb, AShortHistoryIsReadWithinItsLength) {
  ASSERT_TRUE(Service::Instance().CheckLogin("anna", "anna1"));
  // One entry of the depth of three: anna's previous password "old1".
  const auto old = Fixtures::PasswordBlockOf(pwm.texts[1], "old1");
  Q2QFrameWriter history;
  // The length of 24 covers one entry, 4 bytes of encoding and the 20-byte block. With a depth of
  // 3, a reader going by the depth would run past the end of the payload.
  history.U8(0).U16(24).U32(1).Raw(Bytes(old.begin(), old.end()));
  answers[Rpc::RequestId::GetUserPasswords] = history.Payload();
  answers[Rpc::RequestId::ChangePassword] = {1};
  User* anna = UserDataBase::Instance().FindUser("anna");
  // Refused here, by the history fetched from the runtime; message 41 is the same one a runtime
  // gives for its own users.
  EXPECT_FALSE(UserDataBase::Instance().ChangePassword(*anna, "old1", true));
  EXPECT_EQ(41, messages->ids.back());
  // The runtime accepts, and the copy takes the new password at once, so it can be verified
  // without another user list.
  EXPECT_TRUE(UserDataBase::Instance().ChangePassword(*anna, "fresh", true));
  EXPECT_TRUE(Service::Instance().VerifyPassword(*anna, "fresh"));
}

TEST_F(UserRpcWeb, TheRuntimesNotificationsChangeTheCopy) {
  // Notifications use the operation numbers of the requests. The handler's work waits in the
  // queue, so the copy is looked at after the queue has run.
  ASSERT_TRUE(io->Deliver(Rpc::ServiceId, Q2QFrameWriter().U8(9).U32(1).Payload()));
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(1, UserDataBase::Instance().FindUser("anna")->locked);
  ASSERT_TRUE(io->Deliver(Rpc::ServiceId,
                          Q2QFrameWriter().U8(8).U32(1).U16(2).U32(0).Text("boss").U32(1).Text("newbie").Payload()));
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(nullptr, UserDataBase::Instance().FindUser("anna"));
  // The list sent with the deletion renumbers the copy: newbie had id 3 and now has 1.
  EXPECT_EQ(1u, UserDataBase::Instance().FindUser("newbie")->id);
  // Ids the runtime only serves, a truncated one and an unknown one.
  for (const Bytes& ignored : {Bytes{0, 0}, Bytes{2}, Bytes{3, 0, 0, 0, 0, 3}, Bytes{9, 0}, Bytes{13}})
    ASSERT_TRUE(io->Deliver(Rpc::ServiceId, ignored));
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  // The ignored frames left boss and newbie as they were.
  EXPECT_EQ(2u, UserDataBase::Instance().GetUserCount());
  // A web process never answers a notification.
  EXPECT_TRUE(io->Sent().empty());
}

// Both cases share one copy and run in order: boss stays locked after the first, and anna is
// removed by the second. The current user must be cleared in either case, as a session must not go
// on for somebody locked or gone.
TEST_F(UserRpcWeb, ALockOrADeletionOfTheLoggedInUserLogsItOutFirst) {
  struct Case {
    const char* name;
    const char* password;
    Bytes notification;
  };
  const Case cases[] = {
      {"boss", "secret", Q2QFrameWriter().U8(9).U32(0).Payload()},
      {"anna", "anna1", Q2QFrameWriter().U8(8).U32(1).U16(2).U32(0).Text("boss").U32(1).Text("newbie").Payload()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Service::Instance().CheckLogin(c.name, c.password));
    ASSERT_NE(nullptr, UserDataBase::Instance().GetCurrentUser());
    ASSERT_TRUE(io->Deliver(Rpc::ServiceId, c.notification));
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    EXPECT_EQ(nullptr, UserDataBase::Instance().GetCurrentUser());
  }
  // After the logout the notification itself still has to take effect: the lock is set, the user
  // removed and the ids moved up.
  EXPECT_EQ(1, UserDataBase::Instance().FindUser("boss")->locked);
  EXPECT_EQ(nullptr, UserDataBase::Instance().FindUser("anna"));
  EXPECT_EQ(1u, UserDataBase::Instance().FindUser("newbie")->id);
}

}  // namespace
