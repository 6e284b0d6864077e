/*
 * Runs functions of a small test library through ExternalFunctionCall, with arguments named by tag
 * ids in a map of values. The fixture fills the store, Call builds a call from the function name
 * and the argument text, and Execute loads the library, passes the values and copies outputs back.
 * Failures show up as a false result plus a text in the message recorder, except for an
 * unsupported value type, which throws.
 */
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

#include "device/ExternalFunctionCall.h"
#include "project/values/DurationValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/device/TouchTestSupport.h"

using KPN::Utility::ExternalFunctionCall;
using namespace touchtest;

namespace {

std::string LibraryDirectory() {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  // readlink adds no terminator, so the length comes from its result. A failure leaves the path
  // empty. For example, /build/bin/tests gives /build/bin/external/.
  std::string path(self, n > 0 ? n : 0);
  return path.substr(0, path.rfind('/')) + "/external/";
}

class ExternalFunctionCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tags 100 and 101 are the summands 20 and 22, and 102 takes the sum. Tag 200 is a string of
    // size 4, and 300 has a type that calls do not support.
    store.values[100].reset(new NumericValue<int>(20));
    store.values[101].reset(new NumericValue<int>(22));
    store.values[102].reset(new NumericValue<int>(0));
    store.values[200].reset(new StringValue(4, DataModel::StrEncoding::Utf8));
    store.values[300].reset(new DurationValue(0, 0));
    messages = boost::make_shared<MessageRecorder>();
    SystemMessage::RegisterObserver(messages);
  }
  void TearDown() override { SystemMessage::DestroyService(); }
  ExternalFunctionCall Call(const std::string& function, const std::string& arguments,
                            const std::string& library = "libexternal_test.so") {
    // The function from id to name serves the messages: a missing tag 999 is reported as Tag999.
    return ExternalFunctionCall(
        LibraryDirectory(), store, [](uint32_t id) { return "Tag" + std::to_string(id); }, library, function,
        arguments);
  }
  MapStore store;
  boost::shared_ptr<MessageRecorder> messages;
};

}  // namespace

TEST_F(ExternalFunctionCallTest, ArgumentListParsing) {
  const struct {
    const char* text;
    // The text is a list of pairs, flag then tag id, where the flag "1" marks an output. The flag
    // is compared as text, so "01" and "2" mean input. A lone "100" is an input id, a trailing
    // comma adds nothing, and an id that is not a number becomes 0.
    std::vector<std::pair<uint32_t, bool>> arguments;
  } cases[] = {
      {"1,100,0,200", {{100, true}, {200, false}}},
      {"100", {{100, false}}},
      {"1,100,", {{100, true}}},
      {"01,5,2,6", {{5, false}, {6, false}}},
      {"", {}},
      {"1,x7", {{0, true}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<uint32_t, bool>> got;
    const ExternalFunctionCall call = Call("Add", c.text);
    for (const auto& a : call.GetArguments()) got.push_back({a.tagId, a.output});
    EXPECT_EQ(got, c.arguments) << c.text;
  }
  std::string library, function;
  ExternalFunctionCall::SplitTarget("lib.so,Add", library, function);
  EXPECT_EQ(library + "|" + function, "lib.so|Add");
  // Both strings still hold the parts of the split before, so this shows that a target without a
  // comma clears them.
  ExternalFunctionCall::SplitTarget("lib.so", library, function);
  EXPECT_EQ(library + "|" + function, "|");
}

TEST_F(ExternalFunctionCallTest, OutputsAreWrittenOnlyOnSuccess) {
  EXPECT_TRUE(Call("Add", "0,100,0,101,1,102").Execute());
  EXPECT_EQ(store.GetValue(102)->GetInt32(), 42);
  // Refuse is found and called, hence the true result, but its outputs are not copied: 102 keeps
  // the 42 from Add.
  EXPECT_TRUE(Call("Refuse", "0,100,0,101,1,102").Execute());
  EXPECT_EQ(store.GetValue(102)->GetInt32(), 42);
  EXPECT_TRUE(Call("Add", "0,100,0,101,0,102").Execute());  // an input is never written back
  EXPECT_TRUE(Call("NoArguments", "").Execute());
  EXPECT_TRUE(messages->texts.empty());
}

TEST_F(ExternalFunctionCallTest, StringFilledWithoutTerminatorComesBackWhole) {
  static_cast<StringValue*>(store.GetValue(200))->SetText("abcd");
  // The four characters fill the value's whole size with no room for a zero, so the length must
  // come from that size.
  EXPECT_TRUE(Call("Fill", "1,200").Execute());
  EXPECT_EQ(store.GetValue(200)->ToString(), "xxxx");
}

TEST_F(ExternalFunctionCallTest, FailuresAreReportedAndNothingIsCalled) {
  EXPECT_FALSE(Call("Add", "", "").Execute());
  EXPECT_FALSE(Call("Add", "", "missing.so").Execute());
  // This path would lead back to the existing library, so it is the name with a folder in it that
  // is refused.
  EXPECT_FALSE(Call("Add", "", "../external/libexternal_test.so").Execute());
  EXPECT_FALSE(Call("Nothing", "").Execute());
  EXPECT_FALSE(Call("Add", "0,100,0,101,1,999").Execute());
  EXPECT_EQ(store.GetValue(102)->GetInt32(), 0);
  EXPECT_EQ(messages->texts,
            (std::vector<std::string>{"Could not load library ()! ", "Could not load library (missing.so)! ",
                                      "Could not load library (../external/libexternal_test.so)! ",
                                      "Invalid syntax for function call (Nothing)! ",
                                      "No instance of tag Tag999 found! Execution Aborted!"}));
  // A duration cannot be passed. This throws instead of sending a message, and it does so before
  // the output is touched.
  EXPECT_THROW(Call("Add", "0,300,0,101,1,102").Execute(), KPN::Utility::NotSupported);
  EXPECT_EQ(store.GetValue(102)->GetInt32(), 0);
}
