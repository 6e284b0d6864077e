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
#include "web/mqtt/MqttManager.h"

#include <boost/make_shared.hpp>

#include <exception>

namespace WebInterface {

namespace {

// A value a web client changed goes to the PLC behind it before the client
// is answered; internal tags have none.
void WriteToPlc(Value& value) {
  if (value.GetCommunicationIndex() == Value::NoCommunication) return;
  try {
    Tag::CommunicationAccess::Instance().WriteTagSync(&value);
  } catch (const std::exception& error) {
    KPN_LOG(kq::Logger::Log::Warning, "Web")
        << "A tag written by a web client did not reach its PLC: " << error.what() << "\n";
  }
}

}  // namespace

ApiService::ApiService() = default;

ApiService::~ApiService() { Stop(); }

boost::shared_ptr<ApiRequestHandler> ApiService::CreateRequestHandler(LwsServer& server, const std::string& path) {
  const boost::shared_ptr<ApiRequestHandler> handler = boost::make_shared<ApiRequestHandler>(
      shared_from_this(), server, std::uint32_t(LwsServer::kSendBufferSize), path);
  m_requestHandler = handler;
  return handler;
}

ClientService& ApiService::CreateClientService(std::uint32_t bufferSize) {
  if (!m_clientService) m_clientService.reset(new ClientService(*this, bufferSize));
  return *m_clientService;
}

bool ApiService::Init(const WebSettings& settings) {
  m_tagTree = settings.tagTree;
  if (m_tagTree) m_tagTree->SetWriteHook(&WriteToPlc);
  if (settings.mqttEnabled && settings.mqttConfiguration) {
    const boost::shared_ptr<MqttManager> mqtt = boost::make_shared<MqttManager>(*this);
    const bool ready = mqtt->Init(settings.mqttConfiguration);
    SetMqttManager(mqtt);
    return ready;
  }
  return true;
}

void ApiService::Stop() {
  if (m_mqttManager) m_mqttManager->Stop();
  if (const boost::shared_ptr<ApiRequestHandler> handler = m_requestHandler.lock()) handler->CloseSessions();
  if (m_clientService) m_clientService->Stop();
}

std::uint32_t ApiService::GetMqttMessageCount() const { return m_mqttManager ? m_mqttManager->GetMessageCount() : 0; }

void ApiService::PublishMqttMessage(std::uint32_t n) {
  if (m_mqttManager) m_mqttManager->SendMessage(n);
}

void ApiService::ProcessRequest(const std::string& body, ApiReply& reply) const {
  // The body's room stays for the new text (a caller that keeps its reply
  // writes a long one without any new block), and so does the headroom.
  reply.status = 400;
  HypRequestJSON request(*this, body, reply);
  request.Response().Finish();
}

}  // namespace WebInterface
