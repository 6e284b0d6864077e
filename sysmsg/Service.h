// The process-wide system message service: the observers that receive every
// raised message, the table of message texts, and the plumbing of collect
// mode and of forwarding messages to peer processes.
#pragma once

#include "sysmsg/Observer.h"

#include <atomic>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SystemMessage {

class ObserverList {
 public:
  void Add(const boost::shared_ptr<Observer>& observer);
  void Clear();
  // Calls f on every observer in order, under the list's lock; the lock is
  // recursive so that an observer may raise another message.
  void ForEach(const boost::function<void(Observer&)>& f);

 private:
  std::recursive_mutex m_lock;
  std::vector<boost::shared_ptr<Observer> > m_observers;
};

class TextTable {
 public:
  static constexpr unsigned kCount = 68;

  TextTable();
  // Back to the built-in texts.
  void Reset();
  std::string Get(ID id);
  unsigned Count();
  // Takes every non-empty entry of texts (index = id) over.
  void Apply(const std::vector<std::string>& texts);

 private:
  std::recursive_mutex m_lock;
  std::vector<std::string> m_texts;
};

// Where SendToRemote delivers: the link to the peer processes, installed by
// the RPC part of the service (rpc/sysmsg) so that the core needs no RPC.
class RemotePeerAbs {
 public:
  virtual ~RemotePeerAbs() {}
  virtual void Send(ID id, const std::string& text, Level level, Action action) = 0;
};

class Service {
 public:
  static Service* Instance();
  // Back to the state of a new service: no observers, no peer, the
  // built-in texts.
  static void Destroy();

  void AddObserver(const boost::shared_ptr<Observer>& observer) { m_observers.Add(observer); }
  void ClearObservers() { m_observers.Clear(); }
  // Runs f on every observer of the list that this thread raises to, then
  // applies the action.
  void Dispatch(const boost::function<void(Observer&)>& f, Action action);
  // 0 returns; 2 ends the process through the fatal handler (exit code
  // 1000); anything else throws ShutDownError.
  void ApplyAction(Action action);
  TextTable& Texts() { return m_texts; }

  void AddCollector(const boost::shared_ptr<Observer>& observer) { m_collectors.Add(observer); }
  // The calling thread's messages go to the collectors until StopCollecting.
  void StartCollecting();
  void StopCollecting();
  bool IsCollecting() const { return m_collecting.load(); }
  // Runs inside a raise, under the collectors' lock.
  void Collect(ID id, const std::string& text, Level level, Action action);
  std::vector<CollectedMessage>& GetCollected() { return m_collected; }
  void ClearCollected() { m_collected.clear(); }

  void SetRemotePeer(const boost::shared_ptr<RemotePeerAbs>& peer);
  void SendToRemote(ID id, const std::string& text, Level level, Action action);

 private:
  Service();
  ~Service();
  void Reset();
  ObserverList& ListForThisThread();

  ObserverList m_observers;
  ObserverList m_collectors;
  TextTable m_texts;
  std::mutex m_remoteLock;
  boost::shared_ptr<RemotePeerAbs> m_remote;
  std::vector<CollectedMessage> m_collected;
  std::atomic<bool> m_collecting;
  std::atomic<std::thread::id> m_collectingThread;
};

}  // namespace SystemMessage
