// libFuzzer target for the files of a graph block. The first byte picks the
// file, the rest is its content: even, an archive (".gdb" text), loaded into
// the block and into a viewing graph; odd, the continuous-saving data file
// (".tdb"), which a start with resume checks, exports to an archive and
// restores into the ring. The block records three tags into ten slots.
// Every outcome but a crash, a leak or an undefined operation is fine.
#include "tests/fuzz/support/FuzzFiles.h"
#include "tests/trend/TrendTestSupport.h"
#include "trend/FileManager.h"
#include "trend/GraphBlock.h"
#include "utility/PathFunctions.h"
#include "utility/WorkQueue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

struct Files {
  Files() : dir(FuzzSupport::ScratchDir() + "trend/"), env(std::make_shared<TrendTest::FakeEnvironment>(dir)) {
    KPN::Utility::CreatePath(dir + "arch");
    for (int i = 0; i < 3; ++i) tags[i] = env->AddTag<double>(0);
    env->texts = {
        {100, "Line1.Temp"}, {101, "Line1.Pressure"}, {102, "Line2.Speed"}, {200, "arch"}, {201, "Trend_@start_date@"}};
  }
  Fixtures::GraphSectionWriter Section(bool saving) const {
    Fixtures::GraphBlockSpec b;
    b.id = 4;
    b.capacity = 10;
    b.archiving = true;
    b.directoryText = 200;
    b.templateText = 201;
    b.continuousSaving = saving;
    b.resume = saving;
    for (int i = 0; i < 3; ++i) b.tags.push_back({tags[i], 100u + i});
    Fixtures::GraphSectionWriter section;
    section.Add(b);
    return section;
  }

  std::string dir;
  std::shared_ptr<TrendTest::FakeEnvironment> env;
  std::uint32_t tags[3];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FuzzSupport::Silence();
  static Files* files = new Files();
  const bool archive = data[0] % 2 == 0;
  const std::string name = archive ? "trend/arch/x.gdb" : "trend/arch/GraphBlock_4.tdb";
  FuzzSupport::WriteInput(name, data + 1, size - 1);
  {
    GraphBlockManager manager(files->env, false);
    if (TrendTest::Create(manager, files->Section(!archive))) {
      manager.InitGraphArchives();
      if (Trend::GraphBlock* block = manager.GetBlock(0)) {
        if (archive) {
          TrendTest::CountingControl viewer;
          block->RegisterGraphControl(&viewer, true);
          block->LoadArchive(files->dir + "arch/x.gdb");
          block->ViewArchive(files->dir + "arch/x.gdb");
          block->UnregisterGraphControl(&viewer, true);
        }
        block->GetCount();
      }
    }
  }
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  return 0;
}
