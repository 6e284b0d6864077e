// libFuzzer target for the Q2Q stream after the session key: the input is
// what a peer sends on an accepted connection. The reader checks each frame
// header, resynchronises on the marker and hands each payload to its
// service; here the completion service and a service that takes its payload
// apart with the marshalling reader, as every service does. Every outcome
// but a crash, a buffer past the frame cap or an undefined operation is fine.
#include "rpc/Exception.h"
#include "rpc/FrameHeader.h"
#include "rpc/MarshallReader.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/ServiceHandlerCompletion.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "support/StreamFeed.h"

#include <boost/asio/buffer.hpp>
#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::uint32_t kPayloadCap = 64 * 1024;

// Reads fields in the order the first payload byte picks, until the
// payload runs out.
class DecodingService : public Q2Q::ServiceHandlerAbs {
 public:
  bool Handle(int, Q2Q::Token, boost::asio::const_buffer payload) override {
    Q2Q::detail::MarshallReader reader(payload);
    try {
      std::uint8_t order = 0;
      reader.Read8(order);
      while (reader.Left() > 0) {
        switch (order++ % 5) {
          case 0: {
            std::uint8_t v;
            reader.Read8(v);
            break;
          }
          case 1: {
            std::uint16_t v;
            reader.Read16(v);
            break;
          }
          case 2: {
            std::string text;
            reader.ReadString(text);
            break;
          }
          case 3: {
            std::vector<unsigned int> ids;
            reader.ReadTagIdList(ids);
            break;
          }
          default: {
            std::vector<unsigned char> bytes;
            reader.ReadByteVector(bytes);
            break;
          }
        }
      }
    } catch (const Q2Q::detail::Exception&) {
      return false;
    }
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Q2Q::detail::ServiceHandlerDispatcher dispatcher;
  dispatcher.Register(Q2Q::detail::CompletionServiceId, boost::make_shared<Q2Q::detail::ServiceHandlerCompletion>());
  for (std::uint8_t service = 2; service < 12; ++service)
    dispatcher.Register(service, boost::make_shared<DecodingService>());
  FuzzSupport::FeedStream(dispatcher, data, size, kPayloadCap);
  return 0;
}
