#pragma once
// Brings the current values of listed tags into this process: a web process
// asks the serving runtime; the serving runtime holds them already.
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Tag {
namespace Rpc {

class Server;
class WebClient;

class UpdateTagsRequesterAbs {
 public:
  virtual ~UpdateTagsRequesterAbs() = default;
  virtual bool Update(const std::vector<std::uint32_t>& ids) = 0;
};

class UpdateTagsRequester : public UpdateTagsRequesterAbs {
 public:
  explicit UpdateTagsRequester(const boost::shared_ptr<WebClient>& client) : m_client(client) {}
  bool Update(const std::vector<std::uint32_t>& ids) override;

 private:
  boost::shared_ptr<WebClient> m_client;
};

class UpdateTagsRequesterLocal : public UpdateTagsRequesterAbs {
 public:
  explicit UpdateTagsRequesterLocal(const boost::shared_ptr<Server>& server) : m_server(server) {}
  bool Update(const std::vector<std::uint32_t>&) override { return true; }

 private:
  boost::shared_ptr<Server> m_server;
};

}  // namespace Rpc
}  // namespace Tag
