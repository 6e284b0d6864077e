// The trend recording service of a process: creates the project's graph
// blocks and their shared memory while the project loads, finds them by id,
// starts and stops their sampling threads, and is the one entry through
// which a block starts, stops or refreshes its graph controls. The serving
// runtime tells the web processes over service 9; a web process asks the
// runtime and mirrors the answer.
#pragma once

#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/ServiceRegistration.h"
#include "trend/GraphBlock.h"
#include "trend/GraphEnvironment.h"
#include "trend/GraphRpc.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class ProjectAbs;

namespace KPN {
namespace DeSer {
class SectionReader;
}
}  // namespace KPN

class GraphBlockManager {
 public:
  // The facade's manager (the program).
  GraphBlockManager(ProjectAbs& project, bool web);
  // Over a given environment (tests).
  GraphBlockManager(const std::shared_ptr<Trend::GraphEnvironmentAbs>& environment, bool web);
  virtual ~GraphBlockManager();
  GraphBlockManager(const GraphBlockManager&) = delete;
  GraphBlockManager& operator=(const GraphBlockManager&) = delete;

  bool IsWeb() const { return m_web; }
  Trend::GraphEnvironmentAbs& GetEnvironment() { return *m_env; }

  // The project's graph block section (header: count u16 at 190, offset
  // u32 at 192, shared-memory size u32 at 204).
  bool CreateGraphBlocks(KPN::DeSer::SectionReader& reader, const std::uint8_t* header);
  // Reads count records at offset; false after a short read.
  bool CreateGraphBlocks(const boost::function<bool(std::uint64_t, void*, std::size_t)>& readAt, std::uint32_t offset,
                         std::uint16_t count, std::uint32_t sharedMemorySize);
  // Archive folders and continuous-saving files, after the project load.
  virtual void InitGraphArchives();
  void StartThreads();
  void StopThreads();
  // The boot's start of the graph blocks once the GUI runner exists.
  virtual void StartGraphBlocks();
  bool AreGraphBlocksStarted() const { return m_started; }

  Trend::GraphBlock* FindGraphBlock(std::uint16_t id) const;
  Value* GetStateValue(std::uint16_t id) const;
  std::uint16_t GetBlockCount() const { return m_blockCount; }
  Trend::GraphBlock* GetBlock(std::size_t position) const {
    return position < m_blockCount ? m_blocks[position].get() : nullptr;
  }
  Trend::GraphSharedMemory* GetSharedMemory() const { return m_memory.get(); }

  // mode -1 toggles, 0 stops, other values start.
  virtual bool StartStopGraphBlock(std::uint16_t id, int mode, int notify);
  virtual bool UpdateAfterLoadArchive(std::uint16_t id, int notify);
  virtual bool UpdateGraphControl(std::uint16_t id, int notify);
  // A sampling thread failed: the application shuts down on the GUI thread.
  void RequestShutdown();
  // What a failed sampling thread runs (the application's shutdown).
  void SetShutdownHandler(const boost::function<void()>& handler) { m_shutdown = handler; }

 protected:
  virtual boost::shared_ptr<Trend::Notificator> CreateNotificator(std::uint16_t id);
  bool LocalStartStop(std::uint16_t id, int mode);

 private:
  bool CreateGraphBlock(const Trend::GraphBlockRecord& record, const std::vector<Trend::GraphTagEntry>& tags,
                        std::uint16_t position);

  std::shared_ptr<Trend::GraphEnvironmentAbs> m_env;
  bool m_web;
  bool m_started = false;
  std::unique_ptr<Trend::GraphSharedMemory> m_memory;
  std::vector<std::unique_ptr<Trend::GraphBlock>> m_blocks;
  std::uint16_t m_blockCount = 0;
  boost::function<void()> m_shutdown;
};

class GraphBlockManagerKDX : public GraphBlockManager {
 public:
  GraphBlockManagerKDX(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client, bool web);
  GraphBlockManagerKDX(const std::shared_ptr<Trend::GraphEnvironmentAbs>& environment,
                       const boost::shared_ptr<Q2Q::RpcClient>& client);
  ~GraphBlockManagerKDX() override;
  bool StartStopGraphBlock(std::uint16_t id, int mode, int notify) override;
  bool UpdateAfterLoadArchive(std::uint16_t id, int notify) override;
  bool UpdateGraphControl(std::uint16_t id, int notify) override;
  const boost::shared_ptr<GraphCore::Rpc::Server>& GetServer() const { return graphServer; }

 protected:
  boost::shared_ptr<Trend::Notificator> CreateNotificator(std::uint16_t id) override;

 private:
  void Bind();
  boost::shared_ptr<GraphBlockManagerKDX*> m_self;
  boost::shared_ptr<GraphCore::Rpc::Server> graphServer;
  boost::shared_ptr<Q2Q::RpcClient> rpcClient;
  Q2Q::ServiceRegistration graphService;
};

class GraphBlockManagerKVB : public GraphBlockManager {
 public:
  GraphBlockManagerKVB(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client, bool web);
  GraphBlockManagerKVB(const std::shared_ptr<Trend::GraphEnvironmentAbs>& environment,
                       const boost::shared_ptr<Q2Q::RpcClient>& client);
  ~GraphBlockManagerKVB() override;
  bool StartStopGraphBlock(std::uint16_t id, int mode, int notify) override;
  bool UpdateAfterLoadArchive(std::uint16_t id, int notify) override;
  bool UpdateGraphControl(std::uint16_t id, int notify) override;
  void StartGraphBlocks() override;
  void SyncGraphBlockStates();
  const boost::shared_ptr<GraphCore::Rpc::Client>& GetClient() const { return graphClient; }

 private:
  void Bind();
  boost::shared_ptr<GraphBlockManagerKVB*> m_self;
  boost::shared_ptr<GraphCore::Rpc::Client> graphClient;
  boost::shared_ptr<Q2Q::RpcClient> rpcClient;
  Q2Q::ServiceRegistration graphService;
};
