// A handler of web server connections: every object that serves web
// connections implements it and names the protocol ids it serves. The
// server hands each libwebsockets event of a connection to the handlers of
// the connection's protocol, in registration order, until one takes it.
#pragma once

#include <cstddef>
#include <vector>

struct lws;

namespace WebInterface {

// Protocol ids of the web server's protocol tables.
enum ProtocolId {
  kRedirectProtocolId = 0,
  kHttpProtocolId = 1,        // "http-only"
  kControlProtocolId = 2,     // "control-protocol"
  kDaemonLinkProtocolId = 3,  // "daemon-kvb-protocol"
  kHypProtocolId = 4,         // "hyp-protocol"
  kMqttProtocolId = 5,        // "mqttv3.1"
};

// Every event operation takes the protocol id, the connection, its
// per-session storage, the event's input and its length, and a flag that
// is false on entry and that a handler taking the event sets. The result is
// true to keep the connection, false to have it closed. An operation a
// handler does not serve returns true and leaves the flag alone.
class LwsHandlerAbs {
 public:
  virtual ~LwsHandlerAbs() {}

  virtual bool OnFilterProtocolConnection(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnNewClientInstantiated(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnClosed(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnEstablished(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnClientEstablished(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnClientConnectionError(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnWriteable(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  // binary: the frame is a binary frame.
  virtual bool OnReceive(int, bool, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnPeerInitiatedClose(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnHttpBody(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnHttpBodyCompletion(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnHttpFileCompletion(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  virtual bool OnHttp(int, lws*, void*, void*, std::size_t, bool&) { return true; }
  // After every pass of the server's service loop, at least about ten
  // times a second while the server is idle.
  virtual void OnService() {}

  const std::vector<int>& GetProtocolIds() const { return protocolIds; }

 protected:
  std::vector<int> protocolIds;
};

}  // namespace WebInterface
