// Simple tags go to their communications while the tag section is still
// being read, where the communication can take them then: every
// communication is offered the same tags in the same order, and the load
// reports the same answers in the same order, as when its tags wait for
// the sets. A communication that may get a date/time tag waits, so each
// project is loaded twice, once with such communications, and the two
// loads compared.

#include "tests/project/ProjectLoadFixture.h"

#include "utility/ByteOrder.h"

#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "project/load/Deserializer.h"
#include "project/tags/TagSets.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ProjectTest;
using Fixtures::TagSpec;

namespace {

// More tags than the load hands over at once, several times, and than a
// communication is offered at once.
constexpr unsigned TagCount = 5000;

struct Outcome {
  std::string result;  // "loaded", "failed" or the exception's text
  std::vector<std::string> offered;
  std::vector<std::uint8_t> finished;
  std::string messages;
  // Per communication, the addresses in the order its PLC took them.
  std::vector<std::vector<std::string>> plcAddresses;
  // The registered flag of every simple set entry, in set order.
  std::string registered;
};

// One load of the project `build` writes, in a store, facade and
// communications of its own; `waiting` gives every communication a
// date/time creator, so that none takes tags ahead; `observed` records the
// offered descriptions.
Outcome LoadOnce(const std::function<void(Fixtures::ProjectWriter&, bool waiting)>& build, bool waiting,
                 Fixtures::Break damage, bool observed = true) {
  Fixtures::TempDir dir;
  Fixtures::ProjectWriter w("ahead");
  build(w, waiting);
  w.WriteTo(dir.Path(), damage);

  const auto recorder = boost::make_shared<MessageRecorder>();
  SystemMessage::RegisterObserver(recorder);
  RegistrationRecorder registrations;
  int runtimeMode = 0;
  Project project{false, false, false, false, &runtimeMode};
  TestValueStore store;
  KPN::DeSer::TagServicesNull tags{&store};
  KPN::DeSer::DeserializationFactory factory;
  Outcome outcome;
  {
    KPN::DeSer::ProjectFile file(dir.Path(), "");
    EXPECT_TRUE(file.Open());
    KPN::DeSer::ProjectLoadParameters parameters(dir.Path(), file.GetHeader(), file.GetReader(), factory, tags,
                                                 KPN::DeSer::LoadMode::Tool);
    if (observed) parameters.registrationObserver = &registrations;
    try {
      outcome.result = KPN::DeSer::LoadProject(parameters, project) ? "loaded" : "failed";
    } catch (const std::exception& e) {
      outcome.result = e.what();
    }
    if (parameters.tagPart) {
      for (const KPN::DeSer::Tag::TagEntry& e : parameters.tagPart->GetTagSets().simple)
        outcome.registered += e.IsRegistered() ? '1' : '0';
    }
    for (int comm = 0; comm < 4; ++comm) {
      std::vector<std::string> addresses;
      if (const auto plc = kq::Manager::Instance().GetSimulatedPlc(comm)) {
        for (std::size_t slot = 0;; ++slot) {
          try {
            addresses.push_back(plc->GetAddress(slot));
          } catch (const std::out_of_range&) {
            break;
          }
        }
      }
      // Arrays and structures follow the simple tags in the order of
      // their records' places in memory: their elements are kept
      // apart, sorted.
      const auto element = std::stable_partition(addresses.begin(), addresses.end(), [](const std::string& a) {
        return a.find_first_of("[.") == std::string::npos;
      });
      std::sort(element, addresses.end());
      outcome.plcAddresses.push_back(addresses);
    }
    kq::Manager::Destroy();
  }
  SystemMessage::ClearObservers();
  outcome.offered = registrations.lines;
  outcome.finished = registrations.finished;
  outcome.messages = recorder->All();
  return outcome;
}

Fixtures::Communication Comm(bool waiting, std::vector<std::string> lines = {}) {
  Fixtures::Communication c;
  if (waiting) {
    lines.push_back("DateTimeEnabled=1");
    lines.push_back("DateTimeElements=0");
  }
  c.extraLines = lines;
  return c;
}

// Tags of mixed types over two communications (every seventh without
// one), `special` called for each position to put something else there.
void Tags(Fixtures::ProjectWriter& w, const std::function<bool(unsigned, Fixtures::ProjectWriter&)>& special) {
  static const std::uint8_t codes[] = {Fixtures::CodeInt16, Fixtures::CodeFloat, Fixtures::CodeBool,
                                       Fixtures::CodeUInt32, Fixtures::CodeString};
  for (unsigned i = 0; i < TagCount; ++i) {
    if (special && special(i, w)) continue;
    TagSpec t;
    t.code = codes[i % sizeof codes];
    if (i % 7 == 6)
      w.AddTag(t);
    else
      w.AddCommTag(std::uint8_t(i % 3 == 0), "Tag" + std::to_string(i), t, std::uint8_t(i % 16), std::uint16_t(i % 5));
  }
}

// A symbolic address with an index: offered with an address bag.
void AddIndexedTag(Fixtures::ProjectWriter& w, std::uint8_t comm, const std::string& name) {
  std::vector<std::uint8_t> r(36, 0);
  KPN::Utility::WriteLe32At(r, 0, 36);
  const std::uint32_t nameId = w.AddText(name);
  KPN::Utility::WriteLe32At(r, 8, nameId);
  r[15] = comm;
  KPN::Utility::WriteLe32At(r, 16, nameId);
  KPN::Utility::WriteLe32At(r, 20, Fixtures::NoId);
  KPN::Utility::WriteLe32At(r, 24, Fixtures::NoId);
  KPN::Utility::WriteLe32At(r, 28, Fixtures::NoId);
  KPN::Utility::WriteLe32At(r, 32, 3);
  TagSpec t;
  t.commRecord = w.AddCommRecord(r, {});
  w.AddTag(t);
}

Fixtures::MemberSpec Member(const std::string& name, std::uint8_t code) {
  Fixtures::MemberSpec m;
  m.name = name;
  m.code = code;
  return m;
}

struct Case {
  const char* name;
  std::function<void(Fixtures::ProjectWriter&, bool waiting)> build;
  Fixtures::Break damage = Fixtures::Break::None;
};

class AheadRegistrationTest : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { kq::Manager::Destroy(); }
};

TEST_P(AheadRegistrationTest, CommunicationsSeeAndTheLoadReportsTheSameAsWhenTheTagsWait) {
  const Case& c = GetParam();
  const Outcome ahead = LoadOnce(c.build, false, c.damage);
  const Outcome waiting = LoadOnce(c.build, true, c.damage);
  EXPECT_EQ(ahead.result, waiting.result);
  EXPECT_EQ(ahead.messages, waiting.messages);
  EXPECT_EQ(ahead.offered, waiting.offered);
  EXPECT_EQ(ahead.finished, waiting.finished);
  EXPECT_EQ(ahead.registered, waiting.registered);
  // Unobserved, the answers are taken apart from the offers' order.
  const Outcome unobserved = LoadOnce(c.build, false, c.damage, false);
  EXPECT_EQ(unobserved.result, waiting.result);
  EXPECT_EQ(unobserved.messages, waiting.messages);
  EXPECT_EQ(unobserved.registered, waiting.registered);
  // What a failed load leaves in the PLCs is no one's to see.
  if (ahead.result != "loaded") return;
  ASSERT_EQ(ahead.plcAddresses.size(), waiting.plcAddresses.size());
  for (std::size_t comm = 0; comm < ahead.plcAddresses.size(); ++comm) {
    EXPECT_EQ(ahead.plcAddresses[comm], waiting.plcAddresses[comm]) << "communication " << comm;
    EXPECT_EQ(unobserved.plcAddresses[comm], waiting.plcAddresses[comm]) << "communication " << comm;
  }
}

const Case cases[] = {
    {"Plain",
     [](Fixtures::ProjectWriter& w, bool waiting) {
       w.AddCommunication(Comm(waiting, {"RejectTags=Tag100,Tag901"}));
       w.AddCommunication(Comm(waiting));
       Tags(w, nullptr);
     }},
    // From a tag offered with a bag on, its communication's tags wait; the
    // other's do not.
    {"TagWithABag",
     [](Fixtures::ProjectWriter& w, bool waiting) {
       w.AddCommunication(Comm(waiting));
       w.AddCommunication(Comm(waiting));
       Tags(w, [](unsigned i, Fixtures::ProjectWriter& p) {
         if (i != 2700) return false;
         AddIndexedTag(p, 1, "Indexed");
         return true;
       });
     }},
    // A tag of the system function F1 takes its communication's life time:
    // from it on, every tag waits.
    {"SystemFunctionTag",
     [](Fixtures::ProjectWriter& w, bool waiting) {
       w.AddCommunication(Comm(waiting));
       w.AddCommunication(Comm(waiting));
       Tags(w, [](unsigned i, Fixtures::ProjectWriter& p) {
         if (i != 3000) return false;
         TagSpec f1;
         f1.code = Fixtures::CodeSysUInt32;
         f1.functionId = 0xF1;
         p.AddCommTag(0, "Handshake", f1);
         return true;
       });
     }},
    // A numeric communication and a communication that was not created
    // take nothing ahead; arrays and structures come after the simple tags.
    {"NumericRefusedArraysAndStructures",
     [](Fixtures::ProjectWriter& w, bool waiting) {
       w.AddCommunication(Comm(waiting));
       w.AddCommunication(Comm(waiting));
       Fixtures::Communication numeric = Comm(waiting);
       numeric.addressMode = "numeric";
       w.AddCommunication(numeric);
       w.AddCommunication(Comm(waiting, {"RefuseCreation=1"}));
       Tags(w, [](unsigned i, Fixtures::ProjectWriter& p) {
         if (i % 101 == 50) {
           p.AddCommTag(std::uint8_t(2 + i % 2), "Other" + std::to_string(i), Fixtures::SpecOf(Fixtures::CodeInt16));
           return true;
         }
         if (i % 401 == 200) {
           p.AddArray(0, "Array" + std::to_string(i), Fixtures::CodeInt16, 3);
           return true;
         }
         if (i % 499 == 300) {
           p.AddStruct(1, "Struct" + std::to_string(i),
                       {Member("A", Fixtures::CodeInt16), Member("B", Fixtures::CodeFloat)});
           return true;
         }
         return false;
       });
     }},
    // A project whose tag section ends early fails as it did, and so does
    // one with an unknown data type at a tag well into the section: what
    // was offered before is not reported.
    {"TruncatedTagSection",
     [](Fixtures::ProjectWriter& w, bool waiting) {
       w.AddCommunication(Comm(waiting));
       w.AddCommunication(Comm(waiting));
       Tags(w, nullptr);
     },
     Fixtures::Break::TruncateTags},
    {"UnknownDataType",
     [](Fixtures::ProjectWriter& w, bool waiting) {
       w.AddCommunication(Comm(waiting));
       w.AddCommunication(Comm(waiting));
       Tags(w, [](unsigned i, Fixtures::ProjectWriter& p) {
         if (i != 4500) return false;
         p.AddCommTag(0, "Unknown", Fixtures::SpecOf(14));
         return true;
       });
     }},
};

INSTANTIATE_TEST_SUITE_P(Projects, AheadRegistrationTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
