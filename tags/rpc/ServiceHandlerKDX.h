#pragma once
// The serving runtime's handler of the tag service: web processes publish,
// read, subscribe and write shared tags through it.
#include "rpc/ServiceHandlerAbs.h"

#include <boost/shared_ptr.hpp>

namespace Tag {
class AssignAndSyncWriteKDX;

namespace Rpc {

class IDMapper;
class Server;
class Subscriber;
class UserLogger;

class ServiceHandlerKDX : public Q2Q::ServiceHandlerAbs {
public:
    ServiceHandlerKDX(const boost::shared_ptr<Server>& server, const boost::shared_ptr<IDMapper>& mapper,
                      const boost::shared_ptr<Subscriber>& subscriber,
                      const boost::shared_ptr<AssignAndSyncWriteKDX>& writer,
                      const boost::shared_ptr<UserLogger>& logger);

    bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

private:
    void HandlePublish(int connection, Q2Q::Token token, boost::asio::const_buffer payload);
    void HandleSyncTags(int connection, Q2Q::Token token, boost::asio::const_buffer payload);
    void HandleAssignAndSyncWrite(int connection, Q2Q::Token token, boost::asio::const_buffer payload);
    void HandleUpdateTags(int connection, Q2Q::Token token, boost::asio::const_buffer payload);

    boost::shared_ptr<Server> server_;
    boost::shared_ptr<IDMapper> mapper_;
    boost::shared_ptr<Subscriber> subscriber_;
    boost::shared_ptr<AssignAndSyncWriteKDX> writer_;
    boost::shared_ptr<UserLogger> logger_;
};

}  // namespace Rpc
}  // namespace Tag
