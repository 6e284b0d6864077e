/*
 * Decodes binary tag requests, carries them out on the session's tag tree and sends binary
 * replies. A request opens with a 16-bit type and a 16-bit count, followed by that many 32-bit
 * ids; in a login the count is the length of the profile name instead. OnMessage passes the
 * request to Run, and a result other than kComplete becomes the reason the connection closes with.
 * Replies with values all go through SendValues, which lists the ids that gave nothing in a
 * message of their own.
 */
#include "web/api/HypProtocolHandler.h"

#include "project/web/HypTagTree.h"
#include "web/api/HypResponseValues.h"
#include "web/links/HypClient.h"

#include <boost/bind/bind.hpp>

#include <string>
#include <vector>

namespace WebInterface {

namespace {

std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }

std::uint32_t U32(const std::uint8_t* p) {
  // The casts come before the shifts because a byte of 128 or more, shifted by 24 as a signed int,
  // would not fit.
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v >> 8);
  p[1] = std::uint8_t(v);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24);
  p[1] = std::uint8_t(v >> 16);
  p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

// The most ids a 16-bit count field can announce.
constexpr std::size_t kMaxIdsPerMessage = 0xFFFF;

}  // namespace

void HypProtocolHandler::OnMessage(const WsMessage& message) {
  const std::uint8_t* data = message.GetData();
  const std::size_t length = message.GetLength();
  // Stays in force for a message too short to hold type and count, and for a type outside the
  // known range.
  int result = kMalformed;
  if (length >= 4) {
    const std::uint16_t type = U16(data);
    if (type >= kLogin && type <= kUnsubscribe) result = Run(type, U16(data + 2), data, length);
  }
  if (result != kComplete) Close(std::unique_ptr<CloseReason>(new CloseReason(result)));
}

// The length is at least 4 here, as OnMessage checked. Each test subtracts a position that never
// passes the length, so the unsigned difference cannot wrap. A name of 5 bytes and a key of 3 need
// 4 + 5 + 2 + 3 = 14 bytes.
int HypProtocolHandler::Login(std::uint16_t count, const std::uint8_t* data, std::size_t length) {
  std::size_t position = 4;
  if (length - position < count) return kMalformed;
  const std::string profile(reinterpret_cast<const char*>(data + position), count);
  position += count;
  if (length - position < 2) return kMalformed;
  const std::uint16_t keyLength = U16(data + position);
  position += 2;
  if (length - position < keyLength) return kMalformed;
  const std::string key(reinterpret_cast<const char*>(data + position), keyLength);
  if (!m_session.CheckApiKey(profile, key)) return kLoginFailed;
  std::unique_ptr<WsMessage> reply(new WsMessage(4));
  Put16(reply->GetData(), kLogin);
  Put16(reply->GetData() + 2, 1);
  m_session.Send(std::move(reply));
  return kComplete;
}

int HypProtocolHandler::Run(std::uint16_t type, std::uint16_t count, const std::uint8_t* data, std::size_t length) {
  if (type == kLogin) return Login(count, data, length);
  // Must come before the ids are read. A message of 14 bytes has room for (14 - 4) / 4 = 2 ids, so
  // a count of 3 is malformed.
  if ((length - 4) / 4 < count) return kMalformed;
  std::vector<std::uint32_t> ids(count);
  for (std::size_t i = 0; i < count; ++i) ids[i] = U32(data + 4 + 4 * i);
  // The values of a write request start right behind the ids.
  std::size_t position = 4 + 4 * std::size_t(count);
  HypTagTree* tree = m_session.GetTree();
  const std::int32_t profile = m_session.GetProfile().index;
  std::set<std::uint32_t> failed;
  switch (type) {
    case kRead:
    case kReadTypes: {
      NodeSet nodes;
      for (std::uint32_t id : ids)
        if (const HypTagNode* node = tree ? tree->FindNode(id) : nullptr) nodes.insert(node);
      SendChangedValues(nodes, type == kReadTypes);
      return kComplete;
    }
    case kWrite:
      for (std::uint32_t id : ids) {
        const HypTagTree::BinaryWrite result =
            tree ? tree->SetValueFromBinary(profile, id, position, data, length) : HypTagTree::Malformed;
        // The values lie one after the other, so an unreadable one leaves no known start for the
        // next and the request stops. Values written before it stay written, and no list of
        // refused ids is sent. A refused value only adds its id to the list.
        if (result == HypTagTree::Malformed) return kMalformed;
        if (result == HypTagTree::Refused) failed.insert(id);
      }
      break;
    case kSubscribe:
      for (std::uint32_t id : ids)
        if (!m_session.SubscribeTree(id)) failed.insert(id);
      break;
    case kUnsubscribe:
      for (std::uint32_t id : ids) m_session.UnsubscribeTree(id);
      break;
  }
  // A write or a subscription that succeeds for every id gets no reply; only the failed ids are
  // reported.
  if (!failed.empty()) SendIdList(kFailed, failed);
  return kComplete;
}

bool HypProtocolHandler::SendChangedValues(const NodeSet& nodes, bool types) {
  SendValues(nodes, types);
  return true;
}

bool HypProtocolHandler::SendValue(std::uint32_t nodeId, bool types) {
  HypTagTree* tree = m_session.GetTree();
  const HypTagNode* node = tree ? tree->FindNode(nodeId) : nullptr;
  if (!node) {
    // Nothing to read: an empty reply, then the id that gave nothing.
    SendValues(NodeSet(), types);
    SendIdList(kNoValue, std::set<std::uint32_t>{nodeId});
    return true;
  }
  NodeSet nodes;
  nodes.insert(node);
  SendValues(nodes, types);
  return true;
}

void HypProtocolHandler::SendValues(const NodeSet& nodes, bool types) {
  HypTagTree* tree = m_session.GetTree();
  const std::int32_t profile = m_session.GetProfile().index;
  HypResponseValues values;
  HypTagTree::ReportedIds reported;
  std::set<std::uint32_t> failed;
  for (const HypTagNode* node : nodes) {
    // A node gave nothing when the size is the same before and after its GetValues call. Whether
    // it was reported earlier has to be asked before that call, which may itself add to the
    // reported ids.
    const std::size_t before = values.Size();
    // A node reported through an earlier folder of the same reply is no
    // failure.
    const bool seen = reported.Contains(node->id);
    if (tree)
      tree->GetValues(
          node->id, profile,
          boost::bind(&HypResponseValues::AddValue, &values, boost::placeholders::_1, boost::placeholders::_2),
          reported);
    if (values.Size() == before && !seen) failed.insert(node->id);
  }
  // The values may take several messages; the list of ids without a value follows the last of
  // them.
  for (const HypResponseValues::Message& message : values.Serialize(types))
    m_session.Send(WsMessage::Copy(std::uint32_t(message.size()), message.data()));
  if (!failed.empty()) SendIdList(kNoValue, failed);
}

void HypProtocolHandler::SendIdList(std::uint16_t code, const std::set<std::uint32_t>& ids) {
  auto next = ids.begin();
  std::size_t left = ids.size();
  // An empty set sends nothing. The iterator runs on across messages: 70000 ids go out as 65535
  // and then 4465.
  while (left > 0) {
    const std::size_t n = left < kMaxIdsPerMessage ? left : kMaxIdsPerMessage;
    // Four bytes of code and count, then four for each id: 3 ids make 16 bytes.
    std::unique_ptr<WsMessage> message(new WsMessage(std::uint32_t(4 * (n + 1))));
    std::uint8_t* p = message->GetData();
    Put16(p, code);
    Put16(p + 2, std::uint16_t(n));
    for (std::size_t i = 0; i < n; ++i, ++next) Put32(p + 4 * (i + 1), *next);
    m_session.Send(std::move(message));
    left -= n;
  }
}

}  // namespace WebInterface
