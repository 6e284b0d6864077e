// libFuzzer target for the screen deserializer: the input is taken as a
// whole screen file and read the way background loading reads it, one item
// per step. Every outcome but a crash, a leak or an undefined operation is
// fine: a refused file, a failed item, or a screen.

#include "screen/items/ScreenDeserializer.h"
#include "tests/fuzz/support/FuzzFiles.h"
#include "tests/screen/ScreenTestSupport.h"

#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScreenTest::TestEnvironment* env = [] {
    auto* e = new ScreenTest::TestEnvironment();
    FuzzSupport::RemoveAtExit(e->dir.path);
    return e;
  }();
  {
    std::ofstream file(env->GetScreenFilePath(1), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  CGUICompositeObject owner(nullptr, 0, 0, 0, 0);
  KPN::Utility::FileStream stream;
  if (!stream.Open(env->GetScreenFilePath(1), KPN::Utility::FileStream::ModeRead)) return 0;
  KPN::DeSer::SerializedScreen reader(&owner, *env, stream, 1, -1, {0xFFFF, 0}, ScreenTest::TestFactory());
  try {
    // Bounded: a step reads at most one item.
    for (int step = 0; step < 70000 && reader.HasMore(); ++step)
      if (!reader.LoadStep()) break;
  } catch (const std::exception&) {
  }
  return 0;
}
