// The special functions of a process: the module that owns their state, the
// factory that the GUI runner asks for the process's table, and the context
// that the table builders hand to every registration step. The serving
// runtime also offers its table to the web processes (service id `ServiceId`).
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/ServiceRegistration.h"
#include "sf/SpecialFunctions.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "sf/Services.h"

namespace SF {

class RpcClient;

const unsigned char ServiceId = 3;

// What every registration step builds its functions from. All pointers are
// borrowed from objects that outlive the table; the context itself lives
// only while the builder runs.
struct RegistrationContext {
  SpecialFunctions* table = nullptr;
  ProjectAbs* environment = nullptr;
  Wnd::Window* window = nullptr;
  ScreenManagerAbs* screens = nullptr;
  Alarm::ServiceAbs* alarms = nullptr;
  GraphBlockManager* graphBlocks = nullptr;
  ConversionTable* conversions = nullptr;
  RecipeManager* recipes = nullptr;
  KPN::Print::PrinterAbs* printer = nullptr;
  ConfigAbs* configuration = nullptr;
  KPN::Touch::Touchscreen* backlight = nullptr;
  ScriptManagerAbs* scripts = nullptr;
  std::string text;
  Value* backlightLevel = nullptr;
  Value* windowFrame = nullptr;
  UL::UserLogger* userLog = nullptr;
  PendingConfirmation* pending = nullptr;
  // A web process's link to the runtime that runs the panel's functions.
  boost::shared_ptr<RpcClient> remote;
};

// Fills the context for a table from the runtime environment facade.
RegistrationContext MakeRegistrationContext(SpecialFunctions& table, ProjectAbs* environment, Wnd::Window* window,
                                            ScreenManagerAbs* screens);

class ModuleAbs {
 public:
  virtual ~ModuleAbs() {}
  virtual void SetTable(const boost::shared_ptr<SpecialFunctions>& /*table*/) {}
};

class ModuleKDX : public ModuleAbs {};

class ModuleKVB : public ModuleAbs {};

namespace detail {
// Serves the web processes' special-function calls: each request is read on
// the RPC thread and run by the process's table on the GUI thread, with the
// system messages it raises collected for the reply instead of shown here.
class RpcServiceHandler : public Q2Q::ServiceHandlerAbs, public boost::enable_shared_from_this<RpcServiceHandler> {
 public:
  explicit RpcServiceHandler(const boost::shared_ptr<Q2Q::RpcClient>& client);
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;
  // GUI thread; null before the table exists.
  void SetTable(const boost::shared_ptr<SpecialFunctions>& table);
  // GUI thread: runs one request and answers the connection.
  void Execute(int connection, std::uint32_t token, std::uint16_t id, const Param& first, const Param& second,
               Caller caller, std::int16_t value);

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_client;
  boost::shared_ptr<SpecialFunctions> m_table;
};
}  // namespace detail

class ModuleKDXDaemon : public ModuleAbs {
 public:
  explicit ModuleKDXDaemon(const boost::shared_ptr<Q2Q::RpcClient>& client);
  ~ModuleKDXDaemon() override;
  // Binds service id `ServiceId` (done by the constructor).
  void Register();
  void SetTable(const boost::shared_ptr<SpecialFunctions>& table) override;

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_rpcClient;
  boost::shared_ptr<detail::RpcServiceHandler> m_handler;
  Q2Q::ServiceRegistration m_service;
};

// Creates the process's table, fills it and hands it to the module.
class FactoryAbs {
 public:
  explicit FactoryAbs(const boost::shared_ptr<ModuleAbs>& module) : m_module(module) {}
  virtual ~FactoryAbs() {}
  boost::shared_ptr<SpecialFunctions> Create(const CallerMasks& masks, ProjectAbs* environment, Wnd::Window* window,
                                             ScreenManagerAbs* screens);
  virtual boost::shared_ptr<SpecialFunctions> CreateTable(const CallerMasks& masks, ProjectAbs* environment,
                                                          Wnd::Window* window, ScreenManagerAbs* screens) = 0;
  const boost::shared_ptr<ModuleAbs>& GetModule() const { return m_module; }

 private:
  boost::shared_ptr<ModuleAbs> m_module;
};

// The runtime table, for the plain and the serving runtime alike.
class FactoryLocal : public FactoryAbs {
 public:
  using FactoryAbs::FactoryAbs;
  boost::shared_ptr<SpecialFunctions> CreateTable(const CallerMasks& masks, ProjectAbs* environment,
                                                  Wnd::Window* window, ScreenManagerAbs* screens) override;
};

class FactoryKDX : public FactoryLocal {
 public:
  using FactoryLocal::FactoryLocal;
};

class FactoryKDXDaemon : public FactoryLocal {
 public:
  using FactoryLocal::FactoryLocal;
};

// A web visualisation process: the functions that act on the client's own
// screens run here; those that act on the panel go to the runtime process
// or are refused here.
class FactoryKVB : public FactoryAbs {
 public:
  FactoryKVB(const boost::shared_ptr<ModuleAbs>& module, const boost::shared_ptr<Q2Q::RpcClient>& client)
      : FactoryAbs(module), m_rpcClient(client) {}
  boost::shared_ptr<SpecialFunctions> CreateTable(const CallerMasks& masks, ProjectAbs* environment,
                                                  Wnd::Window* window, ScreenManagerAbs* screens) override;

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_rpcClient;
};

}  // namespace SF
