#pragma once
// The JSON tag interface of a runtime process: one object per process that
// keeps the project's hyp tag tree and answers the bodies of "/API"
// requests. Each request logs into a profile of its own with its API key,
// reads the tags it may read and writes those it may write; writes reach
// the PLC through the tag services. Requests arrive one after the other on
// the web server's service thread.

#include "web/WebServerParts.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace WebInterface {

class HypTagTree;
struct WebSettings;

// The answer to one request: 200 with the JSON text of the values, or 400
// with a plain-text message.
struct ApiReply {
    std::int32_t status = 400;
    std::string body;
};

class ApiService : public ApiMqttServiceAbs {
public:
    ApiService();
    ~ApiService() override;

    // Takes the settings' tag tree and sends what clients write to the
    // PLCs; false when a part of the interface cannot start.
    bool Init(const WebSettings& settings);
    void Stop() override;

    // Processes one request body into the reply.
    void ProcessRequest(const std::string& body, ApiReply& reply) const;

    // Empty before Init.
    const boost::shared_ptr<HypTagTree>& GetTagTree() const { return tagTree_; }

private:
    boost::shared_ptr<HypTagTree> tagTree_;
};

}  // namespace WebInterface
