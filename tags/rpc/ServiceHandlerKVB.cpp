#include "tags/rpc/ServiceHandlerKVB.h"

#include "rpc/MarshallReader.h"
#include "rpc/RpcClient.h"
#include "tags/comm/AssignAndSyncWriteKVB.h"
#include "tags/rpc/IDMapper.h"
#include "tags/rpc/Server.h"
#include "tags/rpc/UserLogger.h"
#include "tags/rpc/WebClient.h"
#include "utility/Log.h"

namespace Tag {
namespace Rpc {

ServiceHandlerKVB::ServiceHandlerKVB(const boost::shared_ptr<WebClient>& client,
                                     const boost::shared_ptr<IDMapper>& mapper,
                                     const boost::shared_ptr<AssignAndSyncWriteKVB>& writer,
                                     const boost::shared_ptr<UserLogger>& logger)
    : m_client(client), m_mapper(mapper), m_writer(writer), m_logger(logger) {}

bool ServiceHandlerKVB::Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Q2Q::detail::MarshallReader reader(payload);
  std::uint8_t command = 0xFF;
  reader.Read8(command);
  Q2Q::RpcClient& rpc = *m_client->GetRpcClient();
  switch (command) {
    case CommandPublish: {
      SerializedValues values;
      ReadSerializedValues(reader, values);
      // Checked as a whole: a list naming an unknown tag applies nothing.
      std::vector<DataModel::DataAbs*> targets;
      for (const SerializedValue& entry : values) {
        DataModel::DataAbs* data = m_mapper->GetData(entry.tagId);
        if (!data) {
          KPN_LOG(kq::Logger::Log::Error, "tag") << "publish for unknown tag " << entry.tagId << " ignored\n";
          return true;
        }
        targets.push_back(data);
      }
      // A tag this process is writing (a script set it and may write it
      // next) keeps its value; it is read again once it is free.
      for (std::size_t i = 0; i < values.size(); ++i) ReceiveData(*targets[i], values[i].bytes);
      break;
    }
    case CommandAssignAndSyncWriteResult: {
      std::uint8_t result = 0, hasRecord = 0, kind = 0;
      std::string text;
      reader.Read8(result);
      reader.Read8(hasRecord);
      reader.Read8(kind);
      reader.ReadString(text);
      if (hasRecord) m_logger->Log(kind, text);
      rpc.SendCompletionByte(connection, token, m_writer->HandleRemote(result != 0) ? 1 : 0);
      break;
    }
    default: rpc.SendCompletionByte(connection, token, 0); break;
  }
  return true;
}

}  // namespace Rpc
}  // namespace Tag
