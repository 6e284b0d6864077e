/*
 * Delivers system messages to observers and holds their texts, in one process-wide object reached
 * through free functions. Dispatch picks the ordinary observers or, for the one thread in collect
 * mode, the collectors, runs the operation on each and only then applies the action. Collected
 * messages land in a single shared vector, which ScopedCollecting empties before and after use.
 * The observer lists, the texts and the remote peer each have their own lock.
 */
#include "sysmsg/Service.h"

#include "utility/FatalHandler.h"
#include "utility/ShutDownError.h"

#include <stdexcept>

namespace SystemMessage {

namespace {

// The position is the message id, counted from 0: "Touch is dirty or defect !" is id 10. An entry
// put in or taken out shifts every later id; the static_assert in TextTable's constructor notices
// a changed count, but not two swapped texts.
const char* const builtInTexts[] = {
    "%1",
    "%1",
    "Can't find or read from file '%1' !",
    "Can't read from text number <%1!d!> from file '%2' !",
    "Project entry screen (%1) not found !",
    "No matching file found (%1) !",
    "No more memory available for function %1 !",
    "Some texts in textfile '%1' are missing !",
    "Accessing '%1' failed with error '%2' !",
    "The function < %1 > is not supported !",
    "Touch is dirty or defect !",
    "Can't create or write to file '%1' !",
    "Header information in file is invalid (%1) !",
    "Recipe with id < %1 > not found",
    "Can't save recipe with empty name !",
    "The recipe name '%1' already exist ! Choose another name.",
    "Execution of function %1 has failed (%2) !",
    "Error in script '%1' !",
    "Can't read from file '%1' - structure mismatch!",
    "No user authorization for '%1' !",
    "Communication disturbed: '%1' !",
    "Not enough Diskspace available (%1 kB)",
    "Protected or invalid path defined (%1) !",
    "Printer not ready !",
    "Printer busy !",
    "",
    "",
    "",
    "Printer < %1 > not detected !",
    "%1 (%2)",
    "Authentication failed: Username and/or password wrong",
    "Username is empty",
    "Password is empty",
    "No group selected",
    "Your password has expired and must be changed",
    "Too many failed login attempts, the account is locked",
    "Cannot create user: Number of users has reached the maximum",
    "Group '%1' does not exist",
    "User '%1' does not exist",
    "User '%1' already exists",
    "New Password must differ from current one",
    "New Password already used in history",
    "Cannot confirm new password: not matching",
    "No active user present. Please login to perform action",
    "User '%1' is locked",
    "Password is too short. Type at least %1 characters",
    "Cannot lock active user",
    "Cannot delete active user",
    "No permission to create user in group '%1'",
    "No permission to delete user '%1' in group '%2'",
    "No permission to change password of user '%1'",
    "No permission to change group of user '%1'",
    "No permission to modify group '%1'",
    "No permission to lock user '%1'",
    "No permission to unlock user '%1'",
    "No permission to create users on this device",
    "No permission to delete users on this device",
    "No permission to change passwords",
    "No permission to change group affiliations",
    "No permission to lock/unlock users",
    "Successfully created user '%1'",
    "Successfully deleted user '%1'",
    "Successfully locked user '%1'",
    "Successfully unlocked user '%1'",
    "Successfully changed password of user '%1'",
    "Successfully changed group of user '%1'",
    "GraphBlock is running. Please stop to perform file loading.",
    "Update required: '%1'",
};

// Holds no state: whatever it is notified of goes through the free Collect into the service's one
// vector.
class CollectObserver : public Observer {
 public:
  void Notify(ID id, const std::string& text, Level level, Action action) override { Collect(id, text, level, action); }
};

}  // namespace

void ObserverList::Add(const boost::shared_ptr<Observer>& observer) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_observers.push_back(observer);
}

void ObserverList::Clear() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_observers.clear();
}

// The lock is held while f runs, so other threads wait to add, clear or raise on this list until
// the walk ends. An exception from f ends the walk and releases the lock.
void ObserverList::ForEach(const boost::function<void(Observer&)>& f) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // An index, not an iterator, because an observer may add to this list from inside f and make the
  // vector reallocate. One added that way is still reached in the same walk.
  for (std::size_t i = 0; i < m_observers.size(); ++i) {
    // The copy keeps the observer alive until f returns, even if f clears the list.
    boost::shared_ptr<Observer> observer = m_observers[i];
    f(*observer);
  }
}

TextTable::TextTable() : m_texts(builtInTexts, builtInTexts + sizeof(builtInTexts) / sizeof(builtInTexts[0])) {
  static_assert(sizeof(builtInTexts) / sizeof(builtInTexts[0]) == kCount, "one text per message id");
}

void TextTable::Reset() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_texts.assign(builtInTexts, builtInTexts + sizeof(builtInTexts) / sizeof(builtInTexts[0]));
}

// Returns a copy, since another thread may replace the text once the lock is released.
std::string TextTable::Get(ID id) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // The negative test comes first: cast to size_t, -1 would become a huge index.
  if (id < 0 || static_cast<std::size_t>(id) >= m_texts.size()) throw std::out_of_range("invalid vector<T> subscript");
  return m_texts[static_cast<std::size_t>(id)];
}

unsigned TextTable::Count() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return static_cast<unsigned>(m_texts.size());
}

// Entries beyond the table are ignored and a short list leaves the remaining ids as they are. The
// result builds on the current texts, not the built-in ones, unless Reset ran before.
void TextTable::Apply(const std::vector<std::string>& texts) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (std::size_t i = 0; i < texts.size() && i < m_texts.size(); ++i)
    if (!texts[i].empty()) m_texts[i] = texts[i];
}

Service::Service() : m_collecting(false), m_collectingThread(std::thread::id()) {}

Service::~Service() {}

Service* Service::Instance() {
  // Made once, on first use from any thread, and never deleted: a thread
  // that raises a message while the process ends (or while a test starts
  // over) still finds it.
  static Service* const service = new Service();
  return service;
}

// Empties the object in place rather than deleting it, so pointers from Instance stay valid.
// Collectors go too and must be registered again before the next collecting.
void Service::Destroy() { Instance()->Reset(); }

void Service::Reset() {
  m_observers.Clear();
  m_collectors.Clear();
  m_texts.Reset();
  SetRemotePeer(boost::shared_ptr<RemotePeerAbs>());
  StopCollecting();
  m_collected.clear();
}

ObserverList& Service::ListForThisThread() {
  if (m_collecting.load() && m_collectingThread.load() == std::this_thread::get_id()) return m_collectors;
  return m_observers;
}

// The action comes after ForEach has released its lock, and in collect mode too: a collected
// message with ActionShutDown still throws ShutDownError. If f throws, the action is not applied.
void Service::Dispatch(const boost::function<void(Observer&)>& f, Action action) {
  ListForThisThread().ForEach(f);
  ApplyAction(action);
}

void Service::ApplyAction(Action action) {
  if (action == ActionContinue) return;
  if (action == ActionExit) {
    KPN::Utility::InvokeFatalHandler();
    // An installed handler that returns still must not let the process
    // go on as if nothing happened: shut down in order instead.
  }
  throw ShutDownError();
}

// There is one slot for the collecting thread: a second thread that calls this takes it over, and
// the first one's messages go to the ordinary observers again.
void Service::StartCollecting() {
  m_collectingThread.store(std::this_thread::get_id());
  m_collecting.store(true);
}

void Service::StopCollecting() {
  m_collecting.store(false);
  // A default thread id matches no running thread.
  m_collectingThread.store(std::thread::id());
}

void Service::Collect(ID id, const std::string& text, Level level, Action action) {
  CollectedMessage message = {id, text, level, action};
  m_collected.push_back(message);
}

void Service::SetRemotePeer(const boost::shared_ptr<RemotePeerAbs>& peer) {
  // Declared before the guard, so destroyed after it: the old peer is released with the mutex
  // already free, and its destructor may call back into SetRemotePeer or SendToRemote.
  boost::shared_ptr<RemotePeerAbs> previous;
  std::lock_guard<std::mutex> guard(m_remoteLock);
  previous.swap(m_remote);
  m_remote = peer;
}

void Service::SendToRemote(ID id, const std::string& text, Level level, Action action) {
  boost::shared_ptr<RemotePeerAbs> peer;
  {
    std::lock_guard<std::mutex> guard(m_remoteLock);
    peer = m_remote;
  }
  // Sent outside the lock, so a slow Send does not block SetRemotePeer; the local copy keeps the
  // peer alive if it is replaced meanwhile.
  if (peer) peer->Send(id, text, level, action);
}

void RegisterObserver(const boost::shared_ptr<Observer>& observer) { Service::Instance()->AddObserver(observer); }

void ClearObservers() { Service::Instance()->ClearObservers(); }

std::string GetText(ID id) { return Service::Instance()->Texts().Get(id); }

unsigned GetTextCount() { return Service::Instance()->Texts().Count(); }

void DestroyService() { Service::Destroy(); }

// Needed before collecting, or the collecting thread's messages reach nobody. Each call adds
// another collector, so after two calls a notified message is stored twice.
void RegisterCollector() { Service::Instance()->AddCollector(boost::shared_ptr<Observer>(new CollectObserver)); }

void StartCollecting() { Service::Instance()->StartCollecting(); }

void StopCollecting() { Service::Instance()->StopCollecting(); }

void Collect(ID id, const std::string& text, Level level, Action action) {
  Service::Instance()->Collect(id, text, level, action);
}

// Refers to the live vector: later collecting or clearing changes it under the caller.
// ScopedCollecting::Messages returns a copy instead.
const std::vector<CollectedMessage>& GetCollected() { return Service::Instance()->GetCollected(); }

void ClearCollected() { Service::Instance()->ClearCollected(); }

// Scopes do not nest: an inner one empties the outer one's list and, on leaving, ends collecting
// for both.
ScopedCollecting::ScopedCollecting() {
  ClearCollected();
  StartCollecting();
}

ScopedCollecting::~ScopedCollecting() {
  StopCollecting();
  ClearCollected();
}

void SendToRemote(ID id, const std::string& text, Level level, Action action) {
  Service::Instance()->SendToRemote(id, text, level, action);
}

Level ClampLevel(int32_t level) {
  if (level < LevelInfo) return LevelInfo;
  if (level > LevelError) return LevelError;
  return static_cast<Level>(level);
}

// Unlike ClampLevel, which takes the nearest end (7 becomes LevelError), an unknown action such as
// 7 or -1 becomes ActionShutDown, never ActionExit or ActionContinue.
Action ClampAction(int32_t action) {
  if (action < ActionContinue || action > ActionExit) return ActionShutDown;
  return static_cast<Action>(action);
}

}  // namespace SystemMessage
