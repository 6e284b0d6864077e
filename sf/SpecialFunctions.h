// The special functions of a process: the module that owns their state and
// the factory that the GUI runner asks for the functions of buttons, scripts
// and PLC commands. The serving runtime serves the web processes' function
// calls (service id 3); a web process forwards them to the runtime.
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/ServiceRegistration.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace SF {

const unsigned char ServiceId = 3;

class ModuleAbs {
public:
    virtual ~ModuleAbs() {}
};

class ModuleKDX : public ModuleAbs {};

class ModuleKVB : public ModuleAbs {};

namespace detail {
// Serves the web processes' special-function calls.
class RpcServiceHandler : public Q2Q::ServiceHandlerAbs {
public:
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override { return true; }
};
} // namespace detail

class ModuleKDXDaemon : public ModuleAbs {
public:
    explicit ModuleKDXDaemon(const boost::shared_ptr<Q2Q::RpcClient>& client);
    ~ModuleKDXDaemon() override;
    // Binds service id 3 (done by the constructor).
    void Register();

private:
    boost::shared_ptr<Q2Q::RpcClient> rpcClient_;
    Q2Q::ServiceRegistration service_;
};

// Executes a special function by its 16-bit id; false when it does not exist.
class FactoryAbs {
public:
    virtual ~FactoryAbs() {}
    virtual bool Execute(uint16_t id) = 0;
};

class FactoryLocal : public FactoryAbs {
public:
    explicit FactoryLocal(const boost::shared_ptr<ModuleAbs>& module) : module_(module) {}
    bool Execute(uint16_t) override { return false; }
    const boost::shared_ptr<ModuleAbs>& GetModule() const { return module_; }

private:
    boost::shared_ptr<ModuleAbs> module_;
};

class FactoryKDX : public FactoryLocal {
public:
    using FactoryLocal::FactoryLocal;
};

class FactoryKDXDaemon : public FactoryLocal {
public:
    using FactoryLocal::FactoryLocal;
};

class FactoryKVB : public FactoryLocal {
public:
    FactoryKVB(const boost::shared_ptr<ModuleAbs>& module, const boost::shared_ptr<Q2Q::RpcClient>& client)
        : FactoryLocal(module), rpcClient_(client) {}

private:
    boost::shared_ptr<Q2Q::RpcClient> rpcClient_;
};

} // namespace SF
