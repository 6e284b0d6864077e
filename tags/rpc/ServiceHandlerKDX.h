/*
 * Declares a dispatcher that picks a private handler by the command byte of a request. Handlers
 * that only store or read values answer at once, while PLC writes, text writes and tag updates are
 * posted to the work queue.
 */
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

  // Returns true for unknown commands too, after answering them with completion byte 0.
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  void HandlePublish(int connection, Q2Q::Token token, boost::asio::const_buffer payload);
  // One id that is not a shared tag refuses the whole read; HandleUpdateTags skips such ids
  // instead.
  void HandleSyncTags(int connection, Q2Q::Token token, boost::asio::const_buffer payload);
  // Completion byte 1 means the write was queued, not that it succeeded; the outcome follows as a
  // separate request.
  void HandleAssignAndSyncWrite(int connection, Q2Q::Token token, boost::asio::const_buffer payload);
  void HandleUpdateTags(int connection, Q2Q::Token token, boost::asio::const_buffer payload);

  // Queued jobs copy this pointer, so the server can outlive the handler.
  boost::shared_ptr<Server> m_server;
  boost::shared_ptr<IDMapper> m_mapper;
  boost::shared_ptr<Subscriber> m_subscriber;
  boost::shared_ptr<AssignAndSyncWriteKDX> m_writer;
  boost::shared_ptr<UserLogger> m_logger;
};

}  // namespace Rpc
}  // namespace Tag
