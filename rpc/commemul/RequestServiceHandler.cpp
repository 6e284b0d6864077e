#include "rpc/commemul/RequestServiceHandler.h"

#include "rpc/MarshallReader.h"
#include "rpc/commemul/Protocol.h"
#include "sysmsg/SystemMessage.h"

#include <boost/bind/bind.hpp>

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

kq::Core::DataList RequestServiceHandler::MapTags(const std::vector<unsigned int>& ids) const {
  kq::Core::DataList data;
  data.reserve(ids.size());
  for (unsigned int id : ids) {
    DataModel::DataAbs* object = m_mapper ? m_mapper->GetData(id) : nullptr;
    if (object)
      data.push_back(object);
    else
      SystemMessage::Error("tags: Cannot evaluate tag id", SystemMessage::ActionContinue);
  }
  return data;
}

bool RequestServiceHandler::Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  uint8_t type = 0, code = 0, comm = 0;
  reader.Read8(type);
  reader.Read8(code);
  IOHandler* h = m_handler.get();
  boost::shared_ptr<IOHandler> keep = m_handler;
  boost::function<void()> work;

  if (type == TypeReadSync || type == TypeReadAsync || type == TypeWriteSync || type == TypeWriteAsync) {
    uint16_t doneId = 0, resultId = 0;
    std::vector<unsigned int> ids;
    reader.Read8(comm);
    reader.Read16(doneId);
    reader.Read16(resultId);
    reader.ReadTagIdList(ids);
    const kq::Core::DataList data = MapTags(ids);
    const bool read = type == TypeReadSync || type == TypeReadAsync;
    work = boost::bind(read ? &IOHandler::Read : &IOHandler::Write, keep, connection, comm, resultId, data, doneId);
  } else if (type == TypeExecute) {
    uint16_t first = 0, resultId = 0;
    switch (code) {
      case CodeCommunicationOff:
      case CodeCommunicationOn: {
        uint32_t argument = 0;
        reader.Read8(comm);
        reader.Read16(first);
        reader.Read16(resultId);
        reader.Read32(argument);
        work = boost::bind(
            code == CodeCommunicationOff ? &IOHandler::ExecuteCommunicationOff : &IOHandler::ExecuteCommunicationOn,
            keep, connection, comm, resultId, argument, first);
        break;
      }
      case CodePlainCommandA:
      case CodeEnableErrorReporting:
      case CodePlainCommandB:
      case CodePlainCommandC: {
        reader.Read8(comm);
        reader.Read16(resultId);
        void (IOHandler::*operation)(int, uint8_t, uint16_t) =
            code == CodePlainCommandA          ? &IOHandler::ExecutePlainCommandA
            : code == CodeEnableErrorReporting ? &IOHandler::ExecuteEnableErrorReporting
            : code == CodePlainCommandB        ? &IOHandler::ExecutePlainCommandB
                                               : &IOHandler::ExecutePlainCommandC;
        work = boost::bind(operation, keep, connection, comm, resultId);
        break;
      }
      case CodeFlagCommandA:
      case CodeFlagCommandB: {
        uint8_t flag = 0;
        reader.Read8(comm);
        reader.Read16(first);
        reader.Read16(resultId);
        reader.Read8(flag);
        work = boost::bind(code == CodeFlagCommandA ? &IOHandler::ExecuteFlagCommandA : &IOHandler::ExecuteFlagCommandB,
                           keep, connection, comm, resultId, flag != 0, first);
        break;
      }
      case CodeCallbackCommand:
        reader.Read8(comm);
        reader.Read16(first);
        reader.Read16(resultId);
        work = boost::bind(&IOHandler::ExecuteCallbackCommand, keep, connection, comm, resultId, first);
        break;
      case CodeValueCommand: {
        uint32_t value = 0;
        reader.Read8(comm);
        reader.Read16(resultId);
        reader.Read32(value);
        work = boost::bind(&IOHandler::ExecuteValueCommand, keep, connection, comm, resultId, static_cast<int>(value));
        break;
      }
      case CodeTextQuery: {
        reader.Read8(comm);
        Q2Q::CompletionTextResult reply;
        reply.text.reserve(255);
        reply.result = h->ExecuteTextQuery(comm, &reply.text) ? 1 : 0;
        m_client->SendCompletionText(connection, token, reply);
        return true;
      }
      default: break;
    }
  }

  if (!work) {
    m_client->SendCompletionByte(connection, token, 0);
    return false;
  }
  m_post(work);
  m_client->SendCompletionByte(connection, token, 1);
  return true;
}

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
