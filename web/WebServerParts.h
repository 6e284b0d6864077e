// The three parts of a process's web server as the web server record holds
// them: the HTTP server with its service thread, the web API and MQTT
// service, and the browser side of the web visualisation.
#pragma once

#include <cstdint>

namespace WebInterface {

class HttpServerAbs {
public:
    virtual ~HttpServerAbs() {}
    // Tells the service thread to end and waits up to maxWaitMs for it;
    // true when it has ended.
    virtual bool Stop(uint32_t maxWaitMs) = 0;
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
};

} // namespace WebInterface
