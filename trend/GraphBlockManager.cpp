/*
 * Builds the project's graph blocks and their shared memory from the project file, then routes
 * start, stop and refresh requests to them by id. Loading reads the same records three times: to
 * total the memory, to lay out segments and columns, and to construct the blocks on top of them.
 * After that, lookups and thread control walk the first m_blockCount entries of m_blocks. The KDX
 * manager acts on its own blocks first and then sends the result out through graphServer, while
 * the KVB manager asks through graphClient first and changes its blocks only when the request
 * succeeds.
 */
#include "trend/GraphBlockManager.h"

#include "project/file/SectionReader.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

#include <cstring>

using Trend::GraphBlock;
using Trend::GraphBlockRecord;
using Trend::GraphTagEntry;

namespace {

// Reads one record and its tag entries, and moves at past them to the next record. A record with 3
// tags moves it by 80 + 3 * 8 = 104 bytes. A record without tags skips the second read. After a
// false return at may stand in the middle of a record, so the callers give up the whole pass.
bool ReadRecord(const boost::function<bool(std::uint64_t, void*, std::size_t)>& readAt, std::uint64_t& at,
                GraphBlockRecord& record, std::vector<GraphTagEntry>& tags) {
  if (!readAt(at, record.bytes, GraphBlockRecord::Size)) return false;
  at += GraphBlockRecord::Size;
  tags.resize(record.TagCount());
  if (!tags.empty() && !readAt(at, tags.data(), tags.size() * sizeof(GraphTagEntry))) return false;
  at += tags.size() * sizeof(GraphTagEntry);
  return true;
}

}  // namespace

GraphBlockManager::GraphBlockManager(ProjectAbs& project, bool web)
    : m_env(std::make_shared<Trend::ProjectGraphEnvironment>(project)), m_web(web) {}

GraphBlockManager::GraphBlockManager(const std::shared_ptr<Trend::GraphEnvironmentAbs>& environment, bool web)
    : m_env(environment), m_web(web) {}

// Blocks go before the memory because each keeps a pointer to its segment, and the threads stop
// before either is released.
GraphBlockManager::~GraphBlockManager() {
  StopThreads();
  m_blocks.clear();
  m_memory.reset();
}

bool GraphBlockManager::CreateGraphBlocks(KPN::DeSer::SectionReader& reader, const std::uint8_t* header) {
  std::uint16_t count;
  std::uint32_t offset, size;
  // Copying the bytes works whatever the alignment of header; the values are taken in the
  // machine's own byte order.
  std::memcpy(&count, header + 190, 2);
  std::memcpy(&offset, header + 192, 4);
  std::memcpy(&size, header + 204, 4);
  return CreateGraphBlocks(
      [&reader](std::uint64_t at, void* buffer, std::size_t n) {
        // The range check turns a record that reaches past the section into a false return, which
        // ReadRecord passes on as a short read.
        if (!reader.Fits(at, n, 1)) return false;
        reader.ReadAt(at, buffer, n, "graph blocks");
        return true;
      },
      offset, count, size);
}

// Returns true when there is nothing to create and also when the reservation is too small, so only
// a failed read gives false. A tag missing from the value store throws in the first pass, before
// any memory is created.
bool GraphBlockManager::CreateGraphBlocks(const boost::function<bool(std::uint64_t, void*, std::size_t)>& readAt,
                                          std::uint32_t offset, std::uint16_t count, std::uint32_t size) {
  if (count == 0) return true;
  ValueStoreAbs& store = m_env->GetValueStore();
  // The size the blocks need is known before anything is mapped: a
  // project that asks for more than it reserved records nothing.
  std::uint64_t need = 0;
  {
    std::uint64_t at = offset;
    GraphBlockRecord record;
    std::vector<GraphTagEntry> tags;
    for (std::uint16_t i = 0; i < count; ++i) {
      if (!ReadRecord(readAt, at, record, tags)) return false;
      // The total is kept in 64 bits, so a sum beyond the 32-bit reservation still compares as
      // larger. Records with a duplicate id are counted too, although they get no segment later.
      need += Trend::GraphSharedMemory::SegmentSize(record.Capacity());
      for (const GraphTagEntry& t : tags) {
        Value* v = store.GetValue(t.tagId);
        if (!v) {
          KPN_LOG(kq::Logger::Log::Error, "GraphBlock") << "Tag not found\n";
          throw Exception("Tag not found");
        }
        need += Trend::GraphSharedMemory::ColumnSize(record.Capacity(), v->GetDataType());
      }
    }
  }
  if (need > size) {
    SystemMessage::Error("Graph shared memory too small: the project's graph blocks need " + std::to_string(need) +
                             " bytes, " + std::to_string(size) + " reserved. Trend recording was disabled.",
                         SystemMessage::ActionContinue);
    return true;
  }
  // Released first because reset(new ...) would construct the new memory while the old one still
  // existed under the same prefix.
  m_memory.reset();
  m_memory.reset(new Trend::GraphSharedMemory(size, count, m_web, m_env->GetSharedMemoryPrefix()));
  std::uint64_t at = offset;
  GraphBlockRecord record;
  std::vector<GraphTagEntry> tags;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (!ReadRecord(readAt, at, record, tags)) return false;
    if (m_memory->GetSegment(record.Id())) continue;  // a duplicate id: refused below
    m_memory->AddSegment(record.Capacity(), record.Id());
    // GetValue needs no null check here: the first pass has already thrown for a missing tag.
    for (const GraphTagEntry& t : tags)
      m_memory->AddColumn(record.Id(), t.tagId, store.GetValue(t.tagId)->GetDataType());
  }
  m_blocks.clear();
  // Sized for every record up front, then cut to the accepted ones. If the second of 3 records
  // repeats the first id, the blocks land at positions 0 and 1, n falls to 2 and the empty third
  // entry is dropped.
  m_blocks.resize(count);
  at = offset;
  std::uint16_t position = 0;
  std::uint16_t n = count;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (!ReadRecord(readAt, at, record, tags)) return false;
    if (CreateGraphBlock(record, tags, position))
      ++position;
    else
      --n;
  }
  m_blocks.resize(n);
  // Set last, so GetBlock and FindGraphBlock do not see the new blocks while they are still being
  // constructed.
  m_blockCount = n;
  return true;
}

// Returns false for an id already taken, which leaves the position free for the next record. The
// first record with an id wins.
bool GraphBlockManager::CreateGraphBlock(const GraphBlockRecord& record, const std::vector<GraphTagEntry>& tags,
                                         std::uint16_t position) {
  // Searches m_blocks up to position directly, since FindGraphBlock depends on m_blockCount, which
  // is not yet updated.
  for (std::uint16_t i = 0; i < position; ++i)
    if (m_blocks[i] && m_blocks[i]->GetId() == record.Id()) {
      SystemMessage::Error(
          "GraphBlock with ID " + std::to_string(record.Id()) + " already defined. Please check configuration.",
          SystemMessage::ActionContinue);
      return false;
    }
  // The position doubles as the block's serial, so serials run without gaps even when a duplicate
  // was refused. CreateNotificator is virtual and picks the notificator of the derived manager.
  m_blocks[position].reset(
      new GraphBlock(*m_env, record, tags, position, *this, m_web, *m_memory, CreateNotificator(record.Id())));
  return true;
}

// The plain notificator only posts new data to the block's own controls, so the id is not needed.
boost::shared_ptr<Trend::Notificator> GraphBlockManager::CreateNotificator(std::uint16_t) {
  return boost::make_shared<Trend::Notificator>();
}

void GraphBlockManager::InitGraphArchives() {
  for (std::uint16_t i = 0; i < m_blockCount; ++i)
    if (m_blocks[i]) m_blocks[i]->InitArchives();
}

void GraphBlockManager::StartThreads() {
  for (std::uint16_t i = 0; i < m_blockCount; ++i)
    if (m_blocks[i]) m_blocks[i]->Start();
}

// Only blocks with a thread handle are stopped, because destructors call this whether or not
// StartThreads ran.
void GraphBlockManager::StopThreads() {
  for (std::uint16_t i = 0; i < m_blockCount; ++i) {
    if (m_blocks[i] && m_blocks[i]->GetHandle()) m_blocks[i]->Stop();
  }
}

void GraphBlockManager::StartGraphBlocks() {
  m_started = true;
  StartThreads();
  if (m_blockCount != 0) {
    KPN_LOG(kq::Logger::Log::Info, "GraphBlock") << "Started " << m_blockCount << " graph block(s)\n";
  }
}

// The manager keeps ownership of the returned block. Ids are unique among the blocks, so the first
// match is the only one.
GraphBlock* GraphBlockManager::FindGraphBlock(std::uint16_t id) const {
  for (std::uint16_t i = 0; i < m_blockCount; ++i)
    if (m_blocks[i] && m_blocks[i]->GetId() == id) return m_blocks[i].get();
  return nullptr;
}

Value* GraphBlockManager::GetStateValue(std::uint16_t id) const {
  GraphBlock* b = FindGraphBlock(id);
  return b ? b->GetStateValue() : nullptr;
}

// A toggle is resolved here against the block's present state: mode -1 on a recording block
// becomes SetRunning(false). False means that no block has the id.
bool GraphBlockManager::LocalStartStop(std::uint16_t id, int mode) {
  GraphBlock* b = FindGraphBlock(id);
  if (!b) return false;
  b->SetRunning(mode == -1 ? !b->IsRecording() : mode != 0);
  return true;
}

bool GraphBlockManager::StartStopGraphBlock(std::uint16_t id, int mode, int) { return LocalStartStop(id, mode); }

bool GraphBlockManager::UpdateAfterLoadArchive(std::uint16_t id, int) {
  GraphBlock* b = FindGraphBlock(id);
  if (!b) return false;
  b->RestartGraphControls();
  return true;
}

bool GraphBlockManager::UpdateGraphControl(std::uint16_t id, int) {
  GraphBlock* b = FindGraphBlock(id);
  if (!b) return false;
  b->InvalidateGraphControls();
  return true;
}

// Posts a copy of the handler instead of running it on the calling sampling thread, since shutting
// down there would have that thread stop itself. Without a handler nothing happens.
void GraphBlockManager::RequestShutdown() {
  const boost::function<void()> shutdown = m_shutdown;
  if (shutdown) KPN::Utility::WorkQueue::Instance().Post(shutdown);
}

// ---- the serving runtime ----

GraphBlockManagerKDX::GraphBlockManagerKDX(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client,
                                           bool web)
    : GraphBlockManager(project, web), rpcClient(client) {
  Bind();
}

GraphBlockManagerKDX::GraphBlockManagerKDX(const std::shared_ptr<Trend::GraphEnvironmentAbs>& environment,
                                           const boost::shared_ptr<Q2Q::RpcClient>& client)
    : GraphBlockManager(environment, false), rpcClient(client) {
  Bind();
}

void GraphBlockManagerKDX::Bind() {
  // The shared cell holds only a raw pointer to the manager, so sharing it with the service
  // handler does not keep the manager alive.
  m_self = boost::make_shared<GraphBlockManagerKDX*>(this);
  graphServer = boost::make_shared<GraphCore::Rpc::Server>(rpcClient);
  graphService.Bind(rpcClient, GraphCore::Rpc::ServiceId,
                    boost::make_shared<GraphCore::Rpc::ServiceHandlerKDX>(graphServer, m_self));
}

// The threads stop here rather than only in the base destructor: after this body graphServer is
// released and virtual calls would reach the base versions.
GraphBlockManagerKDX::~GraphBlockManagerKDX() {
  m_self.reset();
  StopThreads();
}

boost::shared_ptr<Trend::Notificator> GraphBlockManagerKDX::CreateNotificator(std::uint16_t id) {
  return boost::make_shared<GraphCore::Rpc::NotificatorKDX>(graphServer, id);
}

// Sends what IsRecording reports after the change, not the mode, so a toggle goes out as a
// definite 1 or 0. Nothing is sent for an unknown id, yet the result is true.
bool GraphBlockManagerKDX::StartStopGraphBlock(std::uint16_t id, int mode, int notify) {
  LocalStartStop(id, mode);
  GraphBlock* b = FindGraphBlock(id);
  if (notify == 1 && b) graphServer->SendStateChange(id, b->IsRecording() ? 1 : 0);
  return true;
}

// Local controls restart first; the message goes out only for notify 1, even if this process has
// no such block.
bool GraphBlockManagerKDX::UpdateAfterLoadArchive(std::uint16_t id, int notify) {
  GraphBlockManager::UpdateAfterLoadArchive(id, notify);
  if (notify == 1) graphServer->SendUpdateAfterLoadArchive(id);
  return true;
}

bool GraphBlockManagerKDX::UpdateGraphControl(std::uint16_t id, int notify) {
  GraphBlockManager::UpdateGraphControl(id, notify);
  if (notify == 1) graphServer->SendUpdateGraphControl(id);
  return true;
}

// ---- the web process ----

GraphBlockManagerKVB::GraphBlockManagerKVB(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client,
                                           bool web)
    : GraphBlockManager(project, web), rpcClient(client) {
  Bind();
}

GraphBlockManagerKVB::GraphBlockManagerKVB(const std::shared_ptr<Trend::GraphEnvironmentAbs>& environment,
                                           const boost::shared_ptr<Q2Q::RpcClient>& client)
    : GraphBlockManager(environment, true), rpcClient(client) {
  Bind();
}

void GraphBlockManagerKVB::Bind() {
  m_self = boost::make_shared<GraphBlockManagerKVB*>(this);
  graphClient = boost::make_shared<GraphCore::Rpc::Client>(rpcClient);
  graphService.Bind(rpcClient, GraphCore::Rpc::ServiceId,
                    boost::make_shared<GraphCore::Rpc::ServiceHandlerKVB>(m_self));
}

GraphBlockManagerKVB::~GraphBlockManagerKVB() {
  m_self.reset();
  StopThreads();
}

// The reply decides the local state, so a toggle is resolved once on the other side and both sides
// agree. When the request returns 0 the local block stays as it was.
bool GraphBlockManagerKVB::StartStopGraphBlock(std::uint16_t id, int mode, int) {
  std::uint8_t state = 0;
  if (graphClient->RequestStartStop(id, std::int16_t(mode), state) == 0) return false;
  if (GraphBlock* b = FindGraphBlock(id)) b->SetRunning(state != 0);
  return true;
}

bool GraphBlockManagerKVB::UpdateAfterLoadArchive(std::uint16_t id, int) {
  if (graphClient->RequestUpdateAfterLoadArchive(id) == 0) return false;
  if (GraphBlock* b = FindGraphBlock(id)) b->RestartGraphControls();
  return true;
}

bool GraphBlockManagerKVB::UpdateGraphControl(std::uint16_t id, int) {
  if (graphClient->RequestUpdateGraphControl(id) == 0) return false;
  if (GraphBlock* b = FindGraphBlock(id)) b->InvalidateGraphControls();
  return true;
}

// States are fetched before the threads start, so sampling begins with the runtime's recording
// state.
void GraphBlockManagerKVB::StartGraphBlocks() {
  SyncGraphBlockStates();
  GraphBlockManager::StartGraphBlocks();
}

void GraphBlockManagerKVB::SyncGraphBlockStates() {
  for (std::uint16_t i = 0; i < GetBlockCount(); ++i) {
    GraphBlock* b = GetBlock(i);
    // Starts at 0 for each block, so a request that fills in no state leaves that block stopped.
    // SetRunning is called directly because StartStopGraphBlock would send another request.
    std::uint8_t state = 0;
    graphClient->RequestGraphBlockState(b->GetId(), state);
    b->SetRunning(state != 0);
  }
}
