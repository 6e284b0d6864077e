// libFuzzer target for the script interpreter: the input is taken as one
// script's byte code and run against a few tags of every type. Every outcome
// but a crash, a leak or an undefined operation is fine. Seeds come from the
// assembler (make_fuzz_seeds).

#include "script/ScriptContext.h"
#include "script/ScriptEnvironmentAbs.h"
#include "script/ScriptManager.h"
#include "script/ScriptTagAccess.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/TestValueStore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class Quiet : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string&, SystemMessage::Level, SystemMessage::Action) override {}
};

class Environment : public ScriptEnvironmentAbs {
 public:
  std::string GetProjectFilePath() const override { return "/nonexistent/fuzz.kvp"; }
  std::string GetText(uint32_t id) const override { return id == 1 ? "text" : std::string(); }
};

// No PLC: reads, writes and blocks go nowhere.
class Access : public ScriptTagAccess {
 public:
  uint8_t GetCommunicationCount() const override { return 2; }
  void ReadSync(unsigned, const kq::Core::DataList&) override {}
  void BeginBlock() override {}
  void EndBlock() override {}
  bool ReadTagSync(Value*) override { return true; }
  bool WriteTagNow(Value*) override { return true; }
  void StartErrorRefresh(unsigned) override {}
  bool Subscribe(Value*) override { return true; }
  bool Unsubscribe(Value*) override { return true; }
};

// Tags 0..11: one of each type the commands tell apart.
Fixtures::TestValueStore& Store() {
  static Fixtures::TestValueStore* store = [] {
    auto* s = new Fixtures::TestValueStore;
    s->InsertBucket(0, 0, 12);
    auto put = [s](uint32_t id, Value* v) { s->SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(v)); };
    put(0, new BitValue(false));
    put(1, new NumericValue<bool>(false));
    put(2, new NumericValue<signed char>(-1));
    put(3, new NumericValue<short>(-300));
    put(4, new NumericValue<int>(70000));
    put(5, new NumericValue<std::int64_t>(-5));
    put(6, new NumericValue<unsigned char>(200));
    put(7, new NumericValue<unsigned short>(60000));
    put(8, new NumericValue<unsigned int>(7));
    put(9, new NumericValue<std::uint64_t>(~std::uint64_t(0)));
    put(10, new NumericValue<double>(-2.5));
    put(11, new StringValue(40, DataModel::StrEncoding::Utf8));
    return s;
  }();
  return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool registered = false;
  if (!registered) {
    SystemMessage::RegisterObserver(boost::shared_ptr<SystemMessage::Observer>(new Quiet()));
    registered = true;
  }
  // Long inputs spend the time in copying, not in decoding.
  if (size > 4096) return 0;
  static Environment environment;
  static Access access;
  ScriptManager manager(environment, Store(), access);
  // Jumps may loop: the budget ends every run quickly.
  manager.SetCommandBudget(2000);
  ScriptContext context(manager, 0, std::vector<std::uint8_t>(data, data + size));
  context.Run();
  return 0;
}
