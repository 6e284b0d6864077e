#include "web/api/ApiService.h"

#include "web/api/ApiRequestHandler.h"
#include "web/api/HypRequestJSON.h"
#include "web/links/ClientService.h"
#include "web/server/LwsServer.h"

#include "project/values/Value.h"
#include "project/web/HypTagTree.h"
#include "project/web/WebServerSettings.h"
#include "tags/comm/CommunicationAccess.h"
#include "utility/Log.h"

#include <boost/make_shared.hpp>

#include <exception>

namespace WebInterface {

namespace {

// A value a web client changed goes to the PLC behind it before the client
// is answered; internal tags have none.
void WriteToPlc(Value& value)
{
    if (value.GetCommunicationIndex() == Value::NoCommunication)
        return;
    try {
        Tag::CommunicationAccess::Instance().WriteTagSync(&value);
    } catch (const std::exception& error) {
        KPN_LOG(kq::Logger::Log::Warning, "Web") << "A tag written by a web client did not reach its PLC: "
                                                 << error.what() << "\n";
    }
}

}  // namespace

ApiService::ApiService() = default;

ApiService::~ApiService() { Stop(); }

boost::shared_ptr<ApiRequestHandler> ApiService::CreateRequestHandler(LwsServer& server, const std::string& path)
{
    const boost::shared_ptr<ApiRequestHandler> handler =
        boost::make_shared<ApiRequestHandler>(shared_from_this(), server, std::uint32_t(LwsServer::kSendBufferSize), path);
    requestHandler_ = handler;
    return handler;
}

ClientService& ApiService::CreateClientService(std::uint32_t bufferSize)
{
    if (!clientService_)
        clientService_.reset(new ClientService(*this, bufferSize));
    return *clientService_;
}

bool ApiService::Init(const WebSettings& settings)
{
    tagTree_ = settings.tagTree;
    if (tagTree_)
        tagTree_->SetWriteHook(&WriteToPlc);
    return true;
}

void ApiService::Stop()
{
    if (mqttManager_)
        mqttManager_->Stop();
    if (const boost::shared_ptr<ApiRequestHandler> handler = requestHandler_.lock())
        handler->CloseSessions();
    if (clientService_)
        clientService_->Stop();
}

void ApiService::ProcessRequest(const std::string& body, ApiReply& reply) const
{
    reply = ApiReply();
    HypRequestJSON request(*this, body, reply);
    request.Response().Finish();
}

}  // namespace WebInterface
