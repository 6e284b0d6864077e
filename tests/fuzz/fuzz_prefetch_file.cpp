// libFuzzer target for the screens' prefetch file ("SPFETCH"): the first six
// bytes of the input are the project's index entry for the screen (entry
// count, offset), the rest is the prefetch file. An ordinary screen is read
// as the resource manager reads it, with its prefetch list taken from that
// file, once in full and once limited to the manager's prefetch count.
// Every outcome but a crash, a leak or an undefined operation is fine.
#include "screen/items/ScreenDeserializer.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fuzz/support/FuzzFiles.h"
#include "tests/screen/ScreenTestSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  FuzzSupport::Silence();
  static ScreenTest::TestEnvironment* env = [] {
    auto* e = new ScreenTest::TestEnvironment();
    FuzzSupport::RemoveAtExit(e->dir.path);
    Fixtures::ScreenSpec screen;
    screen.name = "Main";
    e->WriteScreen(1, Fixtures::BuildScreenFile(screen));
    return e;
  }();
  const std::uint16_t count = std::uint16_t(data[0] | data[1] << 8);
  const std::uint32_t offset = std::uint32_t(data[2]) | std::uint32_t(data[3]) << 8 | std::uint32_t(data[4]) << 16 |
                               std::uint32_t(data[5]) << 24;
  env->prefetchIndex = {{1, {count, offset}}};
  Fixtures::WriteBytes(env->GetPrefetchFilePath(), Fixtures::Bytes(data + 6, data + size));
  for (std::int32_t limit : {-1, 3}) {
    CGUICompositeObject owner(nullptr, 0, 0, 0, 0);
    KPN::Utility::FileStream stream;
    if (!stream.Open(env->GetScreenFilePath(1), KPN::Utility::FileStream::ModeRead)) return 0;
    KPN::DeSer::PrefetchSettings prefetch;
    prefetch.count = limit;
    KPN::DeSer::SerializedScreen reader(&owner, *env, stream, 1, -1, {0xFFFF, 0}, ScreenTest::TestFactory(), prefetch);
    try {
      reader.Load();
    } catch (const std::exception&) {
    }
  }
  return 0;
}
