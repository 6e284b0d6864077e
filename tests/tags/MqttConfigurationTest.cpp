/*
 * Builds a binary MQTT section with a writer, saves it to a temporary file and reads it back into
 * a configuration. Each test starts from the same complete section, and the failure tests damage
 * one field of it before reading. Text ids and tag ids in the section are resolved through two
 * lookup functions that the fixture supplies. Bad enumeration values come out as exceptions, while
 * a broken structure makes the reader answer false.
 */
#include "tags/mqtt/MqttConfigurationReader.h"

#include "project/file/SectionReader.h"
#include "project/values/NumericValue.h"
#include "tests/fixtures/MqttSectionWriter.h"
#include "utility/FileStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

using namespace KPN::DeSer;
using Fixtures::MqttSectionWriter;

namespace {

class MqttConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kaveno-mqtt-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    dir = pattern;
    texts = {{1, "broker.local"}, {2, "panel-7"},  {3, "user"},      {4, "s3cret"}, {5, "plant/in"},
             {6, "$.temp"},       {7, "{\"t\":}"}, {8, "plant/out"}, {9, "hello"}};
    // An id without a text gives an empty string, so password id 0 in the second broker is not an
    // error.
    sources.text = [this](std::uint32_t id) {
      auto it = texts.find(id);
      return it == texts.end() ? std::string() : it->second;
    };
    // Only id 42 resolves, and to the fixture's own tag, which lets a test compare the pointer it
    // gets back.
    sources.tag = [this](std::uint32_t id) { return id == 42 ? &tag : nullptr; };
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  // Reads the writer's file; false as the reader answers.
  bool Read(const MqttSectionWriter& writer) {
    const auto bytes = writer.Build();
    const std::string path = dir + "/mqtt.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    KPN::Utility::FileStream stream;
    EXPECT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
    SectionReader reader(stream, bytes.size());
    return ReadMqttConfiguration(reader, bytes.data(), sources, configuration);
  }

  // A valid section with each record kind. Records refer to texts by id and to messages by
  // position: the outgoing configuration uses message 0 with topic text 8, and the first broker
  // subscribes to incoming messages 0 and 1. In the first constraint 0x40590000 is the upper half
  // of the double 100.0, whose lower half is 0.
  static MqttSectionWriter Complete() {
    MqttSectionWriter w;
    w.messagesIn.push_back(
        {0, {{42, 6, {{0x0003, 3, 0, 0x40590000}, {0x0021, 1, 42, 0}, {0x0010, 2, 9, 0}}}, {0xFFFFFFFF, 6, {}}}});
    w.messagesIn.push_back({0, {}});
    w.messagesOut.push_back({0, 7, {{5, 0}}});
    w.placeholders.push_back({0x0001, 42, 0});
    w.outConfigs.push_back({0, 8, 77, 2, 0x0002});
    w.brokers.push_back({1, 2, 1883, 3, 4, 0, 1, {{0, 5}, {1, 5}}});
    w.brokers.push_back({1, 2, 8883, 3, 0, 0xFFFFFFFF, 2, {}});
    return w;
  }

  std::string dir;
  std::map<std::uint32_t, std::string> texts;
  MqttSources sources;
  NumericValue<int> tag{0};
  MqttConfiguration configuration;
};

TEST_F(MqttConfigurationTest, EveryRecordKind) {
  ASSERT_TRUE(Read(Complete()));
  ASSERT_EQ(configuration.messagesIn.size(), 2u);
  const auto& pair = configuration.messagesIn[0]->pairs[0];
  EXPECT_EQ(pair.path, "$.temp");
  EXPECT_EQ(pair.tagId, 42u);
  ASSERT_EQ(pair.constraints.size(), 3u);
  EXPECT_EQ(pair.constraints[0].kind, MqttDataKind::Double);  // 0x02 before 0x01
  EXPECT_EQ(pair.constraints[0].high, 0x40590000u);
  EXPECT_EQ(pair.constraints[0].op, MqttConstraintOperator::Greater);
  // Flags 0x0003 read back as rejecting the message, while 0x0021 in the next constraint, which
  // has 0x0020 set, do not.
  EXPECT_TRUE(pair.constraints[0].rejectMessage);
  EXPECT_EQ(pair.constraints[1].kind, MqttDataKind::Tag);
  EXPECT_EQ(pair.constraints[1].tag, &tag);
  EXPECT_FALSE(pair.constraints[1].rejectMessage);
  EXPECT_EQ(pair.constraints[2].text, "hello");
  EXPECT_TRUE(configuration.messagesIn[1]->pairs.empty());

  ASSERT_EQ(configuration.messagesOut.size(), 1u);
  EXPECT_EQ(configuration.messagesOut[0]->templateTextId, 7u);
  EXPECT_EQ(configuration.placeholders[0]->kind, MqttDataKind::Tag);
  const auto& out = *configuration.messageOutConfigs[0];
  // The configuration refers to the very object in the message list, not to an equal copy; the
  // subscriptions below do the same.
  EXPECT_EQ(out.message, configuration.messagesOut[0]);
  EXPECT_EQ(out.topic, "plant/out");
  EXPECT_EQ(out.value, 77u);
  EXPECT_EQ(out.qos, 2);
  EXPECT_TRUE(out.retain);

  ASSERT_EQ(configuration.brokers.size(), 2u);
  const auto& broker = *configuration.brokers[0];
  EXPECT_EQ(broker.host, "broker.local");
  EXPECT_EQ(broker.port, 1883);
  EXPECT_EQ(broker.password, "s3cret");
  EXPECT_EQ(broker.connectionType, 0u);
  ASSERT_EQ(broker.subscriptions.size(), 2u);
  EXPECT_EQ(broker.subscriptions[1]->message, configuration.messagesIn[1]);
  EXPECT_EQ(configuration.brokers[1]->index, 1u);
  EXPECT_EQ(configuration.brokers[1]->connectionType, 1u);
  EXPECT_TRUE(configuration.brokers[1]->subscriptions.empty());

  // The password is never shown.
  std::ostringstream text;
  text << broker;
  EXPECT_EQ(text.str().find("s3cret"), std::string::npos);
  EXPECT_NE(text.str().find("***"), std::string::npos);
}

TEST_F(MqttConfigurationTest, InvalidFieldsThrowTheirTexts) {
  // One damage to a complete section and the exact exception text it must cause.
  struct Case {
    std::function<void(MqttSectionWriter&)> damage;
    const char* text;
  };
  // A constraint or placeholder whose flags name no data kind gets the same operator text as an
  // unknown operator, even though the operator value itself is valid.
  const std::vector<Case> cases = {
      {[](MqttSectionWriter& w) { w.outConfigs[0].qos = 3; }, "Given QOS not supported!"},
      {[](MqttSectionWriter& w) { w.messagesIn[0].pairs[0].constraints[0].op = 7; },
       "Given MqttConstraintOperator not supported!"},
      {[](MqttSectionWriter& w) { w.messagesIn[0].pairs[0].constraints[0].flags = 0x0020; },
       "Given MqttConstraintOperator not supported!"},
      {[](MqttSectionWriter& w) { w.placeholders[0].flags = 0; }, "Given MqttConstraintOperator not supported!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto writer = Complete();
    c.damage(writer);
    // A fresh configuration keeps records read before the previous exception out of this case.
    configuration = MqttConfiguration();
    try {
      Read(writer);
      // Reached only if the read did not throw.
      ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

TEST_F(MqttConfigurationTest, BrokenSectionsAreRejected) {
  // Two wrong type fields, two references past the end of their lists (message 5 of one, message 9
  // of two) and a shortened section.
  const std::vector<std::function<void(MqttSectionWriter&)>> cases = {
      [](MqttSectionWriter& w) { w.messagesIn[1].type = 1; },
      [](MqttSectionWriter& w) { w.messagesOut[0].type = 2; },
      [](MqttSectionWriter& w) { w.outConfigs[0].message = 5; },
      [](MqttSectionWriter& w) { w.brokers[0].subscriptions[0].first = 9; },
      [](MqttSectionWriter& w) { w.truncate = 10; },
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto writer = Complete();
    cases[i](writer);
    configuration = MqttConfiguration();
    // These errors are reported by the return value; an exception here would fail the test.
    EXPECT_FALSE(Read(writer));
    EXPECT_TRUE(configuration.brokers.empty());
  }
  // A failed incoming section leaves its list as it was.
  auto writer = Complete();
  writer.messagesIn[0].type = 1;
  configuration = MqttConfiguration();
  EXPECT_FALSE(Read(writer));
  // The damaged message is the first one, and the second is still valid, yet neither appears.
  // Reading also stops there, so the outgoing list stays empty.
  EXPECT_TRUE(configuration.messagesIn.empty());
  EXPECT_TRUE(configuration.messagesOut.empty());
}

}  // namespace
