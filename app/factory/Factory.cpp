#include "app/factory/Factory.h"

#include "app/core/Module.h"
#include "render/RunnerGUIImpl.h"
#include "rpc/Module.h"
#include "screen/Module.h"
#include "script/EventManager.h"
#include "sf/SpecialFunctions.h"
#include "sysmsg/rpc/RemoteLink.h"
#include "sysmsg/userlog/UserLogger.h"
#include "tags/module/ServiceFactory.h"
#include "tags/module/ServicesRemote.h"
#include "tags/rpc/IDMapper.h"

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

bool TagIdMapperOfServices::GetTagId(const DataModel::DataAbs* data, uint32_t& id) const {
    if (!mapper_) return false;
    const std::pair<bool, std::uint32_t> found = mapper_->GetTagId(data);
    if (found.first) id = found.second;
    return found.first;
}

DataModel::DataAbs* TagIdMapperOfServices::GetData(uint32_t id) const {
    return mapper_ ? mapper_->GetData(id) : nullptr;
}

} // namespace detail

Base::Base() : mainLoopServices_(new Ux::MainLoopServices), runnerServices_(new Ux::RunnerGUIServices) {}

Base::~Base() {
    // System messages stop going to the web processes before the transport goes.
    if (forwardsSystemMessages) SystemMessage::SetRemote(boost::shared_ptr<Q2Q::RpcClient>());
    // The kept products go in the reverse of their declaration order.
    commEmulModule.reset();
    sfModule.reset();
    tagIdMapper.reset();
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

boost::shared_ptr<Tag::Services> Base::KeepTagModule(
    const boost::function<Tag::Services*(const boost::shared_ptr<Tag::ServiceFactory>&)>& make) {
    if (!tagModule) tagModule.reset(make(CreateTagFactory()));
    return tagModule;
}

boost::shared_ptr<SF::ModuleAbs> Base::KeepSFModule(const boost::function<SF::ModuleAbs*()>& make) {
    if (!sfModule) sfModule.reset(make());
    return sfModule;
}

const boost::shared_ptr<CommEmulQ2Q::Rpc::TagIdMapperAbs>& Base::TagIdMapper() {
    if (!tagIdMapper) {
        const boost::shared_ptr<Tag::ServicesRemote> remote =
            boost::dynamic_pointer_cast<Tag::ServicesRemote>(GetTagModule());
        tagIdMapper = boost::make_shared<detail::TagIdMapperOfServices>(remote ? remote->GetIDMapper()
                                                                               : boost::shared_ptr<Tag::Rpc::IDMapper>());
    }
    return tagIdMapper;
}

boost::shared_ptr<Tag::ServiceFactory> Base::WithTagModule(const boost::shared_ptr<Tag::ServiceFactory>& factory) {
    if (tagModule) factory->AttachServices(tagModule);
    return factory;
}

boost::shared_ptr<Q2Q::BAsio::detail::IOAbs> Base::TransportIO() const {
    const boost::shared_ptr<Q2Q::ModuleTransport> transport = boost::dynamic_pointer_cast<Q2Q::ModuleTransport>(q2qModule);
    return transport ? transport->GetIO() : boost::shared_ptr<Q2Q::BAsio::detail::IOAbs>();
}

boost::shared_ptr<KPN::Core::Module> Base::GetCoreModule() {
    if (!coreModule) coreModule = boost::make_shared<KPN::Core::Module>();
    return coreModule;
}

boost::shared_ptr<Wnd::Module> Base::CreateWindowModule() { return boost::make_shared<Wnd::Module>(); }

boost::shared_ptr<EventManagerAbs> Base::CreateEventManager(ProjectAbs& project) {
    return boost::make_shared<EventManager>(project);
}

std::unique_ptr<ScreenManagerAbs> Base::CreateScreenManager(ProjectAbs&) {
    return std::unique_ptr<ScreenManagerAbs>(new ScreenManagerNull);
}

boost::shared_ptr<RunnerGUIImpl> Base::CreateGuiRunner(ProjectAbs& project, const WindowPtr& window) {
    // The runner draws into the window for its whole life, and its screens
    // reach the screen manager and the special functions: all of them live
    // as long as the runner.
    WindowPtr kept = window;
    boost::shared_ptr<ScreenManagerAbs> screens(CreateScreenManager(project).release());
    runnerScreens_ = screens;
    boost::shared_ptr<SF::FactoryAbs> functions = CreateSpecialFunctionFactory();
    RunnerGUIImpl* runner = new RunnerGUIImpl(*kept, *runnerServices_);
    // The user action log runs as long as the runner: it starts with it,
    // writes what is due once a second and logs the end when it goes.
    if (UL::UserLogger* log = UL::UserLogger::Instance()) {
        log->Init();
        runner->AddPeriodicCallback([] {
            if (UL::UserLogger* current = UL::UserLogger::Instance()) current->FlushIfDue(false);
        }, 1000);
    }
    return boost::shared_ptr<RunnerGUIImpl>(runner, [kept, screens, functions](RunnerGUIImpl* r) {
        if (UL::UserLogger* log = UL::UserLogger::Instance()) log->Stop(true);
        delete r;
    });
}

} // namespace Factory
