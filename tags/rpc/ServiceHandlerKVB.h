#pragma once
// A web process's handler of the tag service: the serving runtime's
// publishes and the results of this process's text writes.
#include "rpc/ServiceHandlerAbs.h"

#include <boost/shared_ptr.hpp>

namespace Tag {
class AssignAndSyncWriteKVB;

namespace Rpc {

class IDMapper;
class UserLogger;
class WebClient;

class ServiceHandlerKVB : public Q2Q::ServiceHandlerAbs {
 public:
  ServiceHandlerKVB(const boost::shared_ptr<WebClient>& client, const boost::shared_ptr<IDMapper>& mapper,
                    const boost::shared_ptr<AssignAndSyncWriteKVB>& writer,
                    const boost::shared_ptr<UserLogger>& logger);

  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  boost::shared_ptr<WebClient> m_client;
  boost::shared_ptr<IDMapper> m_mapper;
  boost::shared_ptr<AssignAndSyncWriteKVB> m_writer;
  boost::shared_ptr<UserLogger> m_logger;
};

}  // namespace Rpc
}  // namespace Tag
