// The graph block manager of the facade: the project's graph blocks with
// their sampling and archives. The serving runtime serves the web
// processes' graph requests (service id 9); a web process asks the runtime.
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/ServiceRegistration.h"

#include <boost/shared_ptr.hpp>

class ProjectAbs;
class GraphBlockManager;
class GraphBlockManagerKDX;
class GraphBlockManagerKVB;

namespace GraphCore {
namespace Rpc {

const unsigned char ServiceId = 9;

class Server {
public:
    explicit Server(const boost::shared_ptr<Q2Q::RpcClient>& client) : rpcClient_(client) {}

private:
    boost::shared_ptr<Q2Q::RpcClient> rpcClient_;
};

class Client {
public:
    explicit Client(const boost::shared_ptr<Q2Q::RpcClient>& client) : rpcClient_(client) {}

private:
    boost::shared_ptr<Q2Q::RpcClient> rpcClient_;
};

class ServiceHandlerKDX : public Q2Q::ServiceHandlerAbs {
public:
    ServiceHandlerKDX(const boost::shared_ptr<Server>& server, GraphBlockManagerKDX& manager)
        : server_(server), manager_(manager) {}
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override { return true; }

private:
    boost::shared_ptr<Server> server_;
    GraphBlockManagerKDX& manager_;
};

class ServiceHandlerKVB : public Q2Q::ServiceHandlerAbs {
public:
    explicit ServiceHandlerKVB(GraphBlockManagerKVB& manager) : manager_(manager) {}
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override { return true; }

private:
    GraphBlockManagerKVB& manager_;
};

} // namespace Rpc
} // namespace GraphCore

class GraphBlockManager {
public:
    GraphBlockManager(ProjectAbs& project, bool web) : project_(project), web_(web) {}
    virtual ~GraphBlockManager() {}
    bool IsWeb() const { return web_; }
    // Prepares the archive paths and files of the project's graph blocks
    // once the project is loaded; the trend subsystem has none yet.
    virtual void InitGraphArchives() {}
    // Starts sampling the graph blocks (the web process at boot).
    virtual void StartGraphBlocks() { started_ = true; }
    bool AreGraphBlocksStarted() const { return started_; }

protected:
    ProjectAbs& project_;

private:
    bool web_;
    bool started_ = false;
};

class GraphBlockManagerKDX : public GraphBlockManager {
public:
    GraphBlockManagerKDX(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client, bool web);
    ~GraphBlockManagerKDX() override;

private:
    boost::shared_ptr<GraphCore::Rpc::Server> graphServer;
    boost::shared_ptr<Q2Q::RpcClient> rpcClient;
    Q2Q::ServiceRegistration graphService;
};

class GraphBlockManagerKVB : public GraphBlockManager {
public:
    GraphBlockManagerKVB(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client, bool web);
    ~GraphBlockManagerKVB() override;

private:
    boost::shared_ptr<GraphCore::Rpc::Client> graphClient;
    boost::shared_ptr<Q2Q::RpcClient> rpcClient;
    Q2Q::ServiceRegistration graphService;
};
