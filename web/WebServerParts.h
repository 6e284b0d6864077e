// The three parts of a process's web server as the web server record holds
// them: the HTTP server with its service thread, the web API and MQTT
// service, and the browser side of the web visualisation.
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
    // TLS certificate and key (empty without TLS) and the server's setting.
    virtual void Configure(const std::string& certificate, const std::string& key, uint32_t setting) = 0;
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
        std::string webRoot;
        std::string fontsRoot;
    };
    virtual void Configure(const Settings& settings) = 0;
    // Starts with the visualisation configuration file; false when the
    // service cannot start.
    virtual bool Start(const std::string& configurationPath) = 0;
};

} // namespace WebInterface
