// The three parts of a process's web server as the web server record holds
// them: the HTTP server with its service thread, the web API and MQTT
// service, and the browser side of the web visualisation. They are the
// interfaces of the libwebsockets server (web/server/LwsServer), of the JSON
// tag interface with its MQTT client (web/api/ApiService) and of the web
// visualisation's session handler.
#pragma once

#include <cstdint>
#include <string>

namespace WebInterface {

class HttpServerAbs {
 public:
  virtual ~HttpServerAbs() {}
  // Tells the service thread to end and waits up to maxWaitMs for it;
  // true when it has ended.
  virtual bool Stop(uint32_t maxWaitMs) = 0;
  // TLS certificate and key (empty without TLS) and whether plain HTTP is
  // redirected to HTTPS (non-zero: yes).
  virtual void Configure(const std::string& certificate, const std::string& key, uint32_t redirect) = 0;
  // The port of the HTTP-to-HTTPS redirect (80 unless set).
  virtual void SetRedirectPort(uint16_t) {}
  // The largest request body a handler collects; a larger one is refused.
  virtual void SetMaxRequestBody(uint32_t) {}
  // Serves the three document roots on the port; the visualisation
  // service, when there is one, gets its browser links.
  virtual bool Start(class VisuServiceAbs* visu, uint16_t port, const std::string& webRoot,
                     const std::string& secondRoot, const std::string& fontsRoot) = 0;
};

class ApiMqttServiceAbs {
 public:
  virtual ~ApiMqttServiceAbs() {}
  // Stops each broker connection that exists.
  virtual void Stop() = 0;
  // The MQTT client's outgoing messages: none without MQTT.
  virtual bool HasMqttClient() const { return false; }
  virtual uint32_t GetMqttMessageCount() const { return 0; }
  // Publishes outgoing message n while its broker is connected (any
  // thread); dropped otherwise.
  virtual void PublishMqttMessage(uint32_t) {}
};

class VisuServiceAbs {
 public:
  virtual ~VisuServiceAbs() {}
  // Closes every browser connection.
  virtual void DisconnectAll() = 0;

  struct Settings {
    // The serving runtime's Q2Q port, which its web processes connect to.
    uint16_t q2qPort = 0;
    uint16_t port = 0;
    uint32_t setting = 0;
    // Browsers served at once, and the free memory (MB) a new one needs.
    uint32_t maxActive = 0;
    uint32_t memoryThresholdMb = 0;
    std::string webRoot;
    std::string fontsRoot;
  };
  virtual void Configure(const Settings& settings) = 0;
  // The port on which the web visualisation processes reach the server (0:
  // a free one); the server stores the port it really listens on.
  virtual uint16_t GetDaemonLinkPort() const { return 0; }
  virtual void SetDaemonLinkPort(uint16_t) {}
  // Starts with the visualisation configuration file; false when the
  // service cannot start.
  virtual bool Start(const std::string& configurationPath) = 0;
};

}  // namespace WebInterface
