#pragma once
// The JSON tag interface of a runtime process: one object per process that
// keeps the project's hyp tag tree and answers the bodies of "/API"
// requests. Each request logs into a profile of its own with its API key,
// reads the tags it may read and writes those it may write; writes reach
// the PLC through the tag services. Requests arrive one after the other on
// the web server's service thread.

#include "web/WebServerParts.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <memory>
#include <algorithm>
#include <cstddef>
#include <string>

namespace WebInterface {

class ApiRequestHandler;
class ClientService;
class HypTagTree;
class LwsServer;
struct WebSettings;

// The MQTT broker connections of the process: serviced after every pass of
// the web server's service loop, stopped before the interface's sessions.
class MqttManagerAbs {
 public:
  virtual ~MqttManagerAbs() {}
  virtual void Service() = 0;
  virtual void Stop() = 0;
  // The project's outgoing messages, published by number (any thread);
  // false when nothing was sent.
  virtual std::uint32_t GetMessageCount() const { return 0; }
  virtual bool SendMessage(std::uint32_t) { return false; }
};

// The answer to one request: 200 with the JSON text of the values, or 400
// with a plain-text message.
struct ApiReply {
  std::int32_t status = 400;
  // The text follows `headroom` leading bytes of the body (room a sender
  // may use in front of it); 0 unless the caller asks for room.
  std::string body;
  std::size_t headroom = 0;
  // The text, without the room in front.
  std::string Text() const { return body.substr(std::min(headroom, body.size())); }
};

// Made by boost::make_shared (its request handler holds it shared).
class ApiService : public ApiMqttServiceAbs, public boost::enable_shared_from_this<ApiService> {
 public:
  ApiService();
  ~ApiService() override;

  // The web server's handler of "/API" and of the WebSocket sessions;
  // the server registers it. The handler holds this object, this object
  // only watches the handler (it lives as long as the server keeps it).
  boost::shared_ptr<ApiRequestHandler> CreateRequestHandler(LwsServer& server, const std::string& path);
  // The service of the protocol sessions over TCP, with its buffer; an
  // existing one is kept. Its thread starts with the first session.
  ClientService& CreateClientService(std::uint32_t bufferSize);
  // Takes the settings' tag tree and sends what clients write to the
  // PLCs; when the settings enable MQTT it sets the project's broker
  // connections as the MQTT manager. False when a part of the interface
  // cannot start.
  bool Init(const WebSettings& settings);
  // Stops the MQTT broker connections, closes the hyp sessions, then
  // stops the client service (waiting for its thread). Any thread.
  void Stop() override;
  bool HasMqttClient() const override { return m_mqttManager != nullptr; }
  std::uint32_t GetMqttMessageCount() const override;
  void PublishMqttMessage(std::uint32_t n) override;

  // Processes one request body into the reply.
  void ProcessRequest(const std::string& body, ApiReply& reply) const;

  // Empty before Init.
  const boost::shared_ptr<HypTagTree>& GetTagTree() const { return m_tagTree; }
  // Empty when there is none, or once the server has let it go.
  boost::shared_ptr<ApiRequestHandler> GetRequestHandler() const { return m_requestHandler.lock(); }
  // Null before CreateClientService.
  ClientService* GetClientService() const { return m_clientService.get(); }
  // The process's MQTT broker connections (Init sets them when the
  // settings enable MQTT); empty without MQTT.
  void SetMqttManager(const boost::shared_ptr<MqttManagerAbs>& manager) { m_mqttManager = manager; }
  const boost::shared_ptr<MqttManagerAbs>& GetMqttManager() const { return m_mqttManager; }

 private:
  boost::shared_ptr<HypTagTree> m_tagTree;
  boost::weak_ptr<ApiRequestHandler> m_requestHandler;
  std::unique_ptr<ClientService> m_clientService;
  boost::shared_ptr<MqttManagerAbs> m_mqttManager;
};

}  // namespace WebInterface
