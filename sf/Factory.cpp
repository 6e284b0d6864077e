#include "sf/Factory.h"

#include "project/config/ConfigAbs.h"
#include "project/ProjectAbs.h"
#include "project/tags/SystemValueIds.h"
#include "script/ScriptManagerAbs.h"
#include "sf/Registration.h"
#include "sf/RpcClient.h"
#include "userlog/UserLogger.h"

#include <boost/make_shared.hpp>

namespace SF {

RegistrationContext MakeRegistrationContext(SpecialFunctions& table, ProjectAbs* environment, Wnd::Window* window,
                                            ScreenManagerAbs* screens) {
  RegistrationContext c;
  c.table = &table;
  c.environment = environment;
  c.window = window;
  c.screens = screens;
  if (environment) {
    c.alarms = environment->GetAlarmService();
    c.graphBlocks = environment->GetGraphBlockManager();
    c.conversions = environment->GetConversionTable();
    c.recipes = environment->GetRecipeManager();
    c.printer = environment->GetPrinter();
    c.configuration = environment->GetConfiguration();
    c.backlight = environment->GetTouchService();
    c.windowFrame = environment->GetWindowFrameValue();
    c.backlightLevel = environment->FindSystemValue(SystemValueId::Brightness);
    c.text = environment->GetDataDirectory();
  }
  c.scripts = &ScriptManagerAbs::Installed();
  c.userLog = UL::UserLogger::Instance();
  c.pending = &table.GetPendingConfirmation();
  return c;
}

ModuleKDXDaemon::ModuleKDXDaemon(const boost::shared_ptr<Q2Q::RpcClient>& client)
    : m_rpcClient(client), m_handler(boost::make_shared<detail::RpcServiceHandler>(client)) {
  Register();
}

ModuleKDXDaemon::~ModuleKDXDaemon() = default;

void ModuleKDXDaemon::Register() { m_service.Bind(m_rpcClient, ServiceId, m_handler); }

void ModuleKDXDaemon::SetTable(const boost::shared_ptr<SpecialFunctions>& table) { m_handler->SetTable(table); }

boost::shared_ptr<SpecialFunctions> FactoryAbs::Create(const CallerMasks& masks, ProjectAbs* environment,
                                                       Wnd::Window* window, ScreenManagerAbs* screens) {
  boost::shared_ptr<SpecialFunctions> table = CreateTable(masks, environment, window, screens);
  if (m_module) m_module->SetTable(table);
  return table;
}

namespace {

// A table with its caller masks, filled by the builder of the process kind.
boost::shared_ptr<SpecialFunctions> BuildTable(const CallerMasks& masks, ProjectAbs* environment, Wnd::Window* window,
                                               ScreenManagerAbs* screens, void (*build)(RegistrationContext&)) {
  boost::shared_ptr<SpecialFunctions> table = boost::make_shared<SpecialFunctions>(masks);
  RegistrationContext context = MakeRegistrationContext(*table, environment, window, screens);
  build(context);
  return table;
}

}  // namespace

boost::shared_ptr<SpecialFunctions> FactoryLocal::CreateTable(const CallerMasks& masks, ProjectAbs* environment,
                                                              Wnd::Window* window, ScreenManagerAbs* screens) {
  return BuildTable(masks, environment, window, screens, &BuildRuntimeTable);
}

boost::shared_ptr<SpecialFunctions> FactoryKVB::CreateTable(const CallerMasks& masks, ProjectAbs* environment,
                                                            Wnd::Window* window, ScreenManagerAbs* screens) {
  boost::shared_ptr<SpecialFunctions> table = boost::make_shared<SpecialFunctions>(masks);
  RegistrationContext context = MakeRegistrationContext(*table, environment, window, screens);
  context.remote = boost::make_shared<RpcClient>(m_rpcClient);
  BuildWebTable(context);
  return table;
}

}  // namespace SF
