// The hyp tag protocol on a WebSocket ("hyp-protocol"): binary requests to
// log in with a profile's API key, read values and wire types, write values
// and watch tags, performed on the hyp tag tree with the rights of the
// session's profile. Malformed requests close the connection with 4001, a
// failed login with 4002. Big-endian throughout.
#pragma once

#include "web/links/ProtocolHandlerAbs.h"

#include <cstdint>
#include <set>

namespace WebInterface {

class HypProtocolHandler : public ProtocolHandlerAbs {
 public:
  enum Request : std::uint16_t { kLogin = 1, kRead = 2, kReadTypes = 3, kWrite = 4, kSubscribe = 5, kUnsubscribe = 6 };
  enum Reply : std::uint16_t { kNoValue = 4004, kFailed = 4005 };
  enum Outcome : int { kComplete = 4000, kMalformed = 4001, kLoginFailed = 4002 };

  HypProtocolHandler(HypClient& session, const ProtocolDescriptor& descriptor)
      : ProtocolHandlerAbs(session, descriptor) {}

  void OnMessage(const WsMessage& message) override;
  bool SendChangedValues(const NodeSet& nodes, bool types) override;
  bool SendValue(std::uint32_t nodeId, bool types) override;

 private:
  int Run(std::uint16_t type, std::uint16_t count, const std::uint8_t* data, std::size_t length);
  int Login(std::uint16_t count, const std::uint8_t* data, std::size_t length);
  // 4004 and 4005: the ids in ascending order, at most 65535 a message.
  void SendIdList(std::uint16_t code, const std::set<std::uint32_t>& ids);
  void SendValues(const NodeSet& nodes, bool types);
};

}  // namespace WebInterface
