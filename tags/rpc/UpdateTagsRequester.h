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
    explicit UpdateTagsRequester(const boost::shared_ptr<WebClient>& client) : client_(client) {}
    bool Update(const std::vector<std::uint32_t>& ids) override;

private:
    boost::shared_ptr<WebClient> client_;
};

class UpdateTagsRequesterLocal : public UpdateTagsRequesterAbs {
public:
    explicit UpdateTagsRequesterLocal(const boost::shared_ptr<Server>& server) : server_(server) {}
    bool Update(const std::vector<std::uint32_t>&) override { return true; }

private:
    boost::shared_ptr<Server> server_;
};

}  // namespace Rpc
}  // namespace Tag
