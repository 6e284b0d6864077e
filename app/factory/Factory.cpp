#include "app/factory/Factory.h"

#include "app/core/Module.h"
#include "render/RunnerGUIImpl.h"
#include "screen/Module.h"
#include "script/EventManager.h"
#include "sf/SpecialFunctions.h"

#include <boost/make_shared.hpp>

namespace Factory {


boost::shared_ptr<FactoryAbs> Create(RTMode mode) {
    switch (static_cast<uint32_t>(mode)) {
    case 0:
        return boost::make_shared<KDX>();
    case 1:
        return boost::make_shared<KDXDaemon>();
    case 2:
        return boost::make_shared<KDXPlusPlus>();
    case 3:
        return boost::make_shared<KVB>();
    default:
        throw std::runtime_error("Invalid RTMode");
    }
}

namespace detail {

namespace {
// Knows no tags until the tag services map them.
class EmptyTagIdMapper : public CommEmulQ2Q::Rpc::TagIdMapperAbs {
public:
    bool GetTagId(const DataModel::DataAbs*, uint32_t&) const override { return false; }
    DataModel::DataAbs* GetData(uint32_t) const override { return nullptr; }
};
} // namespace

TagModule::TagModule(const char* className, const boost::shared_ptr<Q2Q::RpcClient>& client)
    : Pending(className), rpcClient_(client), idMapper_(boost::make_shared<EmptyTagIdMapper>()) {}

} // namespace detail

Base::Base() : mainLoopServices_(new Ux::MainLoopServices), runnerServices_(new Ux::RunnerGUIServices) {}

Base::~Base() {
    // The kept products go in the reverse of their declaration order.
    commEmulModule.reset();
    sfModule.reset();
    tagModule.reset();
    q2qModule.reset();
    coreModule.reset();
}

const boost::shared_ptr<Q2Q::RpcClient>& Base::RequireRpcClient() {
    if (!q2qModule) throw Q2QModuleNotExisting();
    return q2qModule->GetRpcClient();
}

boost::shared_ptr<Q2Q::ModuleAbs> Base::KeepQ2QModule(const boost::function<Q2Q::ModuleAbs*()>& make) {
    if (!q2qModule) q2qModule.reset(make());
    return q2qModule;
}

boost::shared_ptr<Pending> Base::KeepTagModule(const char* className, bool remote) {
    if (!tagModule) {
        const boost::shared_ptr<Q2Q::RpcClient> client = remote ? RequireRpcClient() : boost::shared_ptr<Q2Q::RpcClient>();
        // The tag module is made from the control/status service of a tag factory of the mode.
        CreateTagFactory();
        tagModule = boost::make_shared<detail::TagModule>(className, client);
    }
    return tagModule;
}

boost::shared_ptr<SF::ModuleAbs> Base::KeepSFModule(const boost::function<SF::ModuleAbs*()>& make) {
    if (!sfModule) sfModule.reset(make());
    return sfModule;
}

const boost::shared_ptr<CommEmulQ2Q::Rpc::TagIdMapperAbs>& Base::TagIdMapper() {
    GetTagModule();
    return static_cast<detail::TagModule&>(*tagModule).GetIDMapper();
}

boost::shared_ptr<KPN::Core::Module> Base::GetCoreModule() {
    if (!coreModule) coreModule = boost::make_shared<KPN::Core::Module>();
    return coreModule;
}

boost::shared_ptr<Wnd::Module> Base::CreateWindowModule() { return boost::make_shared<Wnd::Module>(); }

boost::shared_ptr<EventManagerAbs> Base::CreateEventManager(ProjectAbs& project) {
    return boost::make_shared<EventManager>(project);
}

std::unique_ptr<KPN::Utility::ObjectAbs> Base::CreateScreenManager(ProjectAbs&) {
    return std::unique_ptr<KPN::Utility::ObjectAbs>(new Pending("ScreenManager"));
}

boost::shared_ptr<RunnerGUIImpl> Base::CreateGuiRunner(ProjectAbs& project, const WindowPtr& window) {
    // The runner draws into the window for its whole life, and its screens
    // reach the screen manager and the special functions: all of them live
    // as long as the runner.
    WindowPtr kept = window;
    std::shared_ptr<KPN::Utility::ObjectAbs> screens(CreateScreenManager(project).release());
    boost::shared_ptr<SF::FactoryAbs> functions = CreateSpecialFunctionFactory();
    RunnerGUIImpl* runner = new RunnerGUIImpl(*kept, *runnerServices_);
    return boost::shared_ptr<RunnerGUIImpl>(runner, [kept, screens, functions](RunnerGUIImpl* r) { delete r; });
}

} // namespace Factory
