// libFuzzer target for the runtime's half of the project file: the input is
// taken as a whole project file and loaded the way the runtime (not the
// test tool) loads it, with the panel runtime's own recipe manager, event
// manager and graph blocks: the project tables, recipe records and the
// start-up check of their files, the user section and dynamic passwords,
// graph blocks, parameter-list records, scripts and events. The web server
// the project may ask for is not started. Every outcome but a crash, a leak
// or an undefined operation is fine.
#include "app/factory/Factory.h"
#include "app/factory/FactoryAbs.h"
#include "app/project/LoadSteps.h"
#include "app/project/Project.h"
#include "platform/comm/kq/Manager.h"
#include "project/file/ProjectFile.h"
#include "project/load/ProjectLoad.h"
#include "project/load/TagServicesAbs.h"
#include "tests/fixtures/TestValueStore.h"
#include "tests/fuzz/support/FuzzFiles.h"
#include "users/Service.h"
#include "users/UserDataFile.h"
#include "utility/PathFunctions.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSupport::Silence();
  const std::string dir = FuzzSupport::ScratchDir() + "project/";
  static const bool made = [&dir] {
    KPN::Utility::CreatePath(dir + "appl");
    KPN::Utility::CreatePath(dir + "data");
    std::ofstream(dir + "appl/comm.ini") << "[Communication0]\nName=A\n\n[Communication1]\nName=B\n";
    return true;
  }();
  (void)made;
  FuzzSupport::WriteProjectInput(dir + "appl/fuzz@.kvp", data, size);
  int mode = 0;
  {
    const boost::shared_ptr<Factory::FactoryAbs> factory = Factory::Create(RTMode::KDX);
    Project project(false, false, false, false, &mode);
    project.SetModuleFactory(factory);
    project.SetRecipeManager(factory->CreateRecipeManager(project));
    project.SetEventManager(factory->CreateEventManager(project));
    project.SetGraphBlockManager(factory->CreateGraphBlockManager(project));
    Fixtures::TestValueStore store;
    KPN::DeSer::TagServicesNull tags(&store);
    struct StopCommunications {
      ~StopCommunications() { kq::Manager::Destroy(); }
    } stop;
    try {
      const boost::shared_ptr<KPN::DeSer::Factory> deserialization = factory->CreateDeserializationFactory();
      KPN::DeSer::ProjectFile file(dir, "");
      if (file.Open()) {
        KPN::DeSer::ProjectLoadParameters parameters(dir, file.GetHeader(), file.GetReader(), *deserialization, tags,
                                                     KPN::DeSer::LoadMode::Runtime);
        App::SetRuntimeLoadSteps(parameters.hooks, false);
        parameters.hooks.createWebServer = [](const WebInterface::WebSettings&) {};
        parameters.hooks.createConfiguration = [&factory](ProjectAbs& p, const std::string& name) {
          return factory->CreateConfiguration(p, name);
        };
        KPN::DeSer::LoadProject(parameters, project);
        parameters.tagPart.reset();
      }
    } catch (const ShutDownError&) {
    } catch (const std::exception&) {
    }
    Usermanagement::Service::Shutdown();
    Usermanagement::UserDataFile::Instance().Reset();
  }
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  return 0;
}
