#include "platform/comm/kq/detail/EmulatedCommunication.h"

namespace kq {
namespace detail {

EmulatedCommunication::EmulatedCommunication(unsigned index, const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& io)
    : m_Index(index), m_Io(io), m_Pending(std::make_shared<Pending>()) {
  m_Pending->worker = &m_Worker;
  m_Worker.Start(std::function<void()>(), 1000);
}

EmulatedCommunication::~EmulatedCommunication() { Stop(); }

void EmulatedCommunication::Stop() {
  if (m_Stopped.exchange(true)) return;
  std::map<unsigned, boost::function<void(bool)>> left;
  {
    std::lock_guard<std::mutex> lock(m_Pending->mutex);
    left.swap(m_Pending->done);
    m_Pending->worker = nullptr;
  }
  for (auto& entry : left) {
    boost::function<void(bool)> done = entry.second;
    auto fail = [done] {
      if (done) done(false);
    };
    m_Worker.Post(fail, fail);
  }
  m_Worker.Stop();
}

bool EmulatedCommunication::ReadSync(const Core::DataList& data) {
  return !m_Stopped && m_Io && m_Io->ReadSync(m_Index, data);
}

bool EmulatedCommunication::WriteSync(const Core::DataList& data) {
  return !m_Stopped && m_Io && m_Io->WriteSync(m_Index, data);
}

bool EmulatedCommunication::Async(const Core::DataList& data, const boost::function<void(bool)>& done, bool write) {
  if (m_Stopped || !m_Io) return false;
  unsigned id;
  {
    std::lock_guard<std::mutex> lock(m_Pending->mutex);
    id = m_Pending->next++;
    m_Pending->done[id] = done;
  }
  std::weak_ptr<Pending> weak = m_Pending;
  boost::function<void(bool)> forward = [weak, id](bool ok) {
    std::shared_ptr<Pending> pending = weak.lock();
    if (!pending) return;
    std::lock_guard<std::mutex> lock(pending->mutex);
    auto it = pending->done.find(id);
    if (it == pending->done.end() || !pending->worker) return;
    boost::function<void(bool)> callback = it->second;
    pending->done.erase(it);
    pending->worker->Post(
        [callback, ok] {
          if (callback) callback(ok);
        },
        [callback] {
          if (callback) callback(false);
        });
  };
  bool started = write ? m_Io->WriteAsync(m_Index, data, forward) : m_Io->ReadAsync(m_Index, data, forward);
  if (!started) {
    std::lock_guard<std::mutex> lock(m_Pending->mutex);
    m_Pending->done.erase(id);
  }
  return started;
}

bool EmulatedCommunication::ReadAsync(const Core::DataList& data, const boost::function<void(bool)>& done) {
  return Async(data, done, false);
}

bool EmulatedCommunication::WriteAsync(const Core::DataList& data, const boost::function<void(bool)>& done) {
  return Async(data, done, true);
}

bool EmulatedCommunication::Execute(const Core::Command::Abs& command) {
  return !m_Stopped && m_Io && m_Io->Execute(m_Index, command);
}

bool EmulatedCommunication::Subscribe(const Core::DataList&, const Core::DataList&,
                                      const boost::function<void(bool)>& done) {
  // The web process keeps its tags current through the tag service of its
  // runtime, not through its communications.
  if (m_Stopped) return false;
  if (done) m_Worker.Post([done] { done(true); }, [done] { done(false); });
  return true;
}

bool EmulatedCommunication::RegisterTag(const Core::Tag::Description&) { return !m_Stopped; }

bool EmulatedCommunication::RegisterTag(const Core::Tag::Special::Base&) { return !m_Stopped; }

}  // namespace detail
}  // namespace kq
