// The runtime's service 5: takes each request of a web process apart on the
// runner thread, answers it at once, and hands the operation to the GUI thread.
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/commemul/IOHandler.h"
#include "rpc/commemul/TagIdMapperAbs.h"

#include <boost/function.hpp>

namespace CommEmulQ2Q {
namespace Rpc {

// Hands a work item to the GUI thread.
typedef boost::function<void(const boost::function<void()>&)> Poster;

namespace detail {

class RequestServiceHandler : public Q2Q::ServiceHandlerAbs {
 public:
  RequestServiceHandler(const boost::shared_ptr<Q2Q::RpcClient>& client,
                        const boost::shared_ptr<TagIdMapperAbs>& mapper, const boost::shared_ptr<IOHandler>& handler,
                        const Poster& post)
      : m_mapper(mapper), m_client(client), m_handler(handler), m_post(post) {}
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  kq::Core::DataList MapTags(const std::vector<unsigned int>& ids) const;

  boost::shared_ptr<TagIdMapperAbs> m_mapper;
  boost::shared_ptr<Q2Q::RpcClient> m_client;
  boost::shared_ptr<IOHandler> m_handler;
  Poster m_post;
};

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
