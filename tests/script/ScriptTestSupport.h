/*
 * Gives the script tests a complete manager without a running system. Harness::Load turns a
 * ScriptSectionWriter into a file, builds a new ScriptManager on it and deserializes the section;
 * Harness::Run does this for one script and runs it. During a run the manager calls the recording
 * environment and access, which answer from fields the test has set and note what was asked. Tags,
 * settings and texts can be prepared before Load, but anything set on the manager itself has to
 * wait until after it.
 */
#pragma once
// A script manager on a script section written by the assembler fixture,
// with tags in a test store, an environment that records what scripts ask
// of the runtime, a tag access that records PLC traffic, and the system
// messages raised.

#include "script/ScriptContext.h"
#include "script/ScriptEnvironmentAbs.h"
#include "script/ScriptManager.h"
#include "script/ScriptTagAccess.h"

#include "project/file/SectionReader.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/ValueText.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileStream.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScriptAssembler.h"
#include "tests/fixtures/TestValueStore.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace ScriptTest {

using namespace Fixtures;

// Keeps the id next to the text so that ScriptErrors can pick out the script messages.
struct Message {
  SystemMessage::ID id;
  std::string text;
};

// Collects the messages in the order they are raised; level and action are dropped.
class MessageLog : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    seen.push_back({id, text});
  }
  std::vector<Message> seen;
};

// Questions are answered from the public fields, which tests fill in. Actions are written as text
// lines into calls, so a test can compare the whole sequence in order.
class RecordingEnvironment : public ScriptEnvironmentAbs {
 public:
  std::string GetProjectFilePath() const override { return path; }
  // An id without an entry gives an empty text, not a failure; the test of text operands without
  // text rests on this.
  std::string GetText(uint32_t id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  }
  Value* FindSystemValue(uint32_t id) const override {
    auto it = systemValues.find(id);
    return it == systemValues.end() ? nullptr : it->second;
  }
  // Begin and end move the same counter, so a depth of 0 after a run shows that the two were
  // balanced.
  void BeginScriptRun() override { ++runDepth; }
  void EndScriptRun() override { --runDepth; }
  bool HasScreen(uint16_t id) const override { return screens.count(id) != 0; }
  void ChangeScreen(uint16_t id, uint8_t flag) override {
    // std::to_string widens the uint8_t to int, so a flag of 1 is logged as the digit: "screen 3
    // 1".
    calls.push_back("screen " + std::to_string(id) + " " + std::to_string(flag));
  }
  uint16_t GetCurrentScreen() const override { return currentScreen; }
  void ShowSlideScreen(uint16_t id, uint8_t d, bool a, bool b) override {
    calls.push_back("slide " + std::to_string(id) + " " + std::to_string(d) + " " + std::to_string(a) + " " +
                    std::to_string(b));
  }
  void CloseSlideScreen() override { calls.push_back("slideclose"); }
  // The three flags are joined without spaces: screen 7 at 10, 20 with true, false, true is logged
  // as "popup 7 10 20 101".
  void OpenPopupScreen(uint16_t id, uint16_t x, uint16_t y, bool d, bool e, bool f) override {
    calls.push_back("popup " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(d) + std::to_string(e) + std::to_string(f));
  }
  void CloseTopPopup() override { calls.push_back("popclose"); }
  void CloseAllPopups() override { calls.push_back("popcloseall"); }
  void LoadRecipeEntry(uint16_t r, uint16_t e) override {
    calls.push_back("load " + std::to_string(r) + " " + std::to_string(e));
  }
  void SaveRecipeEntry(uint16_t r, uint16_t e) override {
    calls.push_back("save " + std::to_string(r) + " " + std::to_string(e));
  }
  void SaveCurrentRecipeEntry(uint16_t r) override { calls.push_back("savecurrent " + std::to_string(r)); }
  void LoadSelectedRecipeEntry(uint16_t r) override { calls.push_back("loadselected " + std::to_string(r)); }
  // Reading takes the flag: if it was set, the first call gives true and the next gives false
  // until a test sets it again. A recipe without an entry returns false and leaves loaded
  // untouched.
  bool TakeRecipeLoaded(uint16_t r, bool& loaded) override {
    auto it = recipeLoaded.find(r);
    if (it == recipeLoaded.end()) return false;
    loaded = it->second;
    it->second = false;
    return true;
  }
  // Each text is quoted directly after its number, so an empty text stays visible: 4, 1, "a", 2,
  // "", 9 gives "sf 4 1'a' 2'' 9".
  void ExecuteSpecialFunction(uint16_t id, uint32_t n1, const std::string& t1, uint32_t n2, const std::string& t2,
                              uint16_t value) override {
    calls.push_back("sf " + std::to_string(id) + " " + std::to_string(n1) + "'" + t1 + "' " + std::to_string(n2) + "'" +
                    t2 + "' " + std::to_string(value));
  }
  void RequestConversionRefresh() override { calls.push_back("conversion"); }
  std::string GetListText(int list, uint32_t id) const override {
    auto it = listTexts.find({list, id});
    return it == listTexts.end() ? std::string() : it->second;
  }
  bool IsUsTimeFormat() const override { return usTime; }
  // Stores the condition as decoded from the script and gives the preset answer without looking at
  // any clock.
  bool TestTimeCondition(const ScriptTimeCondition& c) override {
    conditions.push_back(c);
    return timeAnswer;
  }

  std::string path;
  std::map<uint32_t, std::string> texts;
  std::map<uint32_t, Value*> systemValues;
  std::set<uint16_t> screens;
  uint16_t currentScreen = 0;
  std::map<uint16_t, bool> recipeLoaded;
  std::map<std::pair<int, uint32_t>, std::string> listTexts;
  bool usTime = false;
  bool timeAnswer = true;
  std::vector<ScriptTimeCondition> conditions;
  std::vector<std::string> calls;
  int runDepth = 0;
};

// PLC traffic as lines: "read <comm> <count>", "begin", "end", ...
class RecordingAccess : public ScriptTagAccess {
 public:
  // With the default of 2 the valid indexes are 0 and 1; a tag on communication 9 is therefore
  // refused before a run.
  uint8_t GetCommunicationCount() const override { return communications; }
  void ReadSync(unsigned c, const kq::Core::DataList& data) override {
    log.push_back("read " + std::to_string(c) + " " + std::to_string(data.size()));
    // Holds the latest read only; earlier ones are left as a count in the log.
    lastRead = data;
  }
  void BeginBlock() override {
    log.push_back("begin");
    // Sampled at every begin, so with nested blocks the value of the innermost, latest one
    // remains.
    if (probe) probeRestricted = probe->GetData()->IsRestrictedAccess();
  }
  void EndBlock() override { log.push_back("end"); }
  bool ReadTagSync(Value* v) override {
    log.push_back("readtag");
    // The log line is written first, so a callback already finds its own transfer in the log. The
    // check is needed because calling an empty std::function throws.
    if (onTransfer) onTransfer("readtag", *v);
    return true;
  }
  bool WriteTagNow(Value* v) override {
    log.push_back("writenow");
    if (onTransfer) onTransfer("writenow", *v);
    return true;
  }
  void StartErrorRefresh(unsigned c) override { log.push_back("refresh " + std::to_string(c)); }
  bool Subscribe(Value* v) override {
    // The map starts a new tag at 0, so each count is subscribes minus unsubscribes, and an
    // unsubscribe too many shows as -1.
    ++subscriptions[v];
    return true;
  }
  bool Unsubscribe(Value* v) override {
    --subscriptions[v];
    return true;
  }

  uint8_t communications = 2;
  // A tag whose restricted access is noted when a block begins.
  Value* probe = nullptr;
  bool probeRestricted = false;
  std::vector<std::string> log;
  kq::Core::DataList lastRead;
  std::map<Value*, int> subscriptions;
  // Told of each immediate read and write as it is asked for.
  std::function<void(const std::string&, Value&)> onTransfer;
};

// Owns everything one test needs. The manager is declared last and is therefore destroyed first,
// before the environment, store and access it was built with; the temporary directory goes last of
// all.
class Harness {
 public:
  static constexpr std::size_t kHeaderSize = 1024;

  Harness() : log(boost::make_shared<MessageLog>()) {
    // The observers are shared by the whole process, so they are cleared here and in the
    // destructor to keep messages of one test out of the log of another.
    SystemMessage::ClearObservers();
    SystemMessage::RegisterObserver(log);
    store.InsertBucket(0, 0, 1000);
    env.path = dir.File("project.kvp");
  }
  ~Harness() { SystemMessage::ClearObservers(); }

  // T picks the numeric type of the tag. Without a communication the tag is internal and is not
  // read before a run. The value is handed to the store with Own, so the returned pointer is for
  // looking at it and must not be deleted.
  template <class T>
  Value* AddTag(uint32_t id, T initial, uint8_t communication = Value::NoCommunication) {
    auto* v = new NumericValue<T>(initial);
    v->SetCommunicationIndex(communication);
    store.SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(v));
    return v;
  }
  Value* AddBit(uint32_t id, bool initial) {
    auto* v = new BitValue(initial);
    store.SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(v));
    return v;
  }
  Value* AddString(uint32_t id, const std::string& text) {
    auto* v = new StringValue(80, DataModel::StrEncoding::Utf8);
    // The text is set before the value goes into the store, so the tag already holds it when the
    // first script runs.
    SetValueFromText(*v, text);
    store.SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(v));
    return v;
  }
  Value* Get(uint32_t id) const { return store.GetValue(id); }

  // Writes the section into a file of its own (after an empty header) and
  // reads it; the names become the environment's texts.
  bool Load(const ScriptSectionWriter& scripts, uint32_t firstTextId = 90000) {
    std::map<std::size_t, uint8_t> fields;
    std::vector<uint8_t> bytes(kHeaderSize, 0);
    const std::vector<uint8_t> section = scripts.Build(kHeaderSize, fields, firstTextId);
    bytes.insert(bytes.end(), section.begin(), section.end());
    // Build returns the header bytes as absolute file positions, which is why the header is
    // reserved first and the section appended behind it.
    for (const auto& f : fields) bytes[f.first] = f.second;
    // Text ids follow the script order from the same firstTextId that Build was given: script 0
    // gets 90000, script 1 gets 90001. A different start would leave the scripts without names.
    for (std::size_t i = 0; i < scripts.GetScripts().size(); ++i)
      env.texts[firstTextId + uint32_t(i)] = scripts.GetScripts()[i].name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is opened for reading below.
    std::ofstream(env.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    manager.reset(new ScriptManager(env, store, access));
    // The stream and the reader end with this function, so the manager cannot use them in later
    // runs.
    KPN::Utility::FileStream stream;
    stream.Open(env.path, KPN::Utility::FileStream::ModeRead);
    KPN::DeSer::SectionReader reader(stream, bytes.size(), env.path);
    return manager->Deserialize(reader, bytes.data());
  }

  // One script named name, run from the file.
  bool Run(const std::vector<AsmLine>& lines, const std::string& name = "TEST") {
    ScriptSectionWriter scripts;
    scripts.AddScript({name, Assemble(lines), {}, {}, {}});
    // EXPECT is used because ASSERT needs a function returning void; a failed load is reported,
    // but the run is still tried.
    EXPECT_TRUE(Load(scripts));
    return manager->RunEventScript(0, false);
  }

  // Messages pile up over the life of the harness, so after several runs this returns those of all
  // of them, oldest first.
  std::vector<std::string> ScriptErrors() const {
    std::vector<std::string> out;
    for (const Message& m : log->seen)
      if (m.id == 17) out.push_back(m.text);
    return out;
  }

  TempDir dir;
  boost::shared_ptr<MessageLog> log;
  TestValueStore store;
  RecordingEnvironment env;
  RecordingAccess access;
  std::unique_ptr<ScriptManager> manager;
};

}  // namespace ScriptTest
