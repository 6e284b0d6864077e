// libFuzzer target for the project file reader: the input is taken as a
// whole project file and loaded the way the test tool loads it. Every
// outcome but a crash, a leak or an undefined operation is fine: a refused
// prefix, a load error naming a section, or a loaded project.

#include "app/project/Project.h"

#include "platform/comm/kq/Manager.h"
#include "project/file/ProjectFile.h"
#include "project/load/ProjectLoad.h"
#include "project/load/TagServicesAbs.h"
#include "project/values/OptionalOwner.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/Observer.h"
#include "tests/fixtures/TestValueStore.h"
#include "tests/fuzz/support/FuzzFiles.h"
#include "utility/ShutDownError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Quiet : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string&, SystemMessage::Level, SystemMessage::Action) override {}
};

std::string MakeDirectory() {
  char pattern[] = "/tmp/kaveno-fuzz-project-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (!dir) std::abort();
  const std::string path = std::string(dir) + "/";
  FuzzSupport::RemoveAtExit(dir);
  ::mkdir((path + "appl").c_str(), 0755);
  std::ofstream ini(path + "appl/comm.ini");
  ini << "[Communication0]\nName=A\n\n[Communication1]\nName=B\nAddressMode=numeric\n";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = MakeDirectory();
  static bool registered = false;
  if (!registered) {
    SystemMessage::RegisterObserver(boost::shared_ptr<SystemMessage::Observer>(new Quiet()));
    registered = true;
  }
  FuzzSupport::WriteProjectInput(dir + "appl/fuzz@.kvp", data, size);
  int mode = 0;
  Project project(false, false, false, false, &mode);
  Fixtures::TestValueStore store;
  KPN::DeSer::TagServicesNull tags(&store);
  // The communications store into the registered data objects until the
  // manager is destroyed: that happens before the objects go.
  struct StopCommunications {
    ~StopCommunications() { kq::Manager::Destroy(); }
  } stop;
  try {
    KPN::DeSer::DeserializationFactory factory;
    KPN::DeSer::ProjectFile file(dir, "");
    if (file.Open()) {
      KPN::DeSer::ProjectLoadParameters parameters(dir, file.GetHeader(), file.GetReader(), factory, tags,
                                                   KPN::DeSer::LoadMode::Tool);
      KPN::DeSer::LoadProject(parameters, project);
      parameters.tagPart.reset();
    }
  } catch (const ShutDownError&) {
  } catch (const std::exception&) {
  }
  return 0;
}
