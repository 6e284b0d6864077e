#include "tool/TestRunner.h"

#include "tool/ErrorCollector.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Manager.h"
#include "project/values/Value.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"

#include <boost/make_shared.hpp>

#include <mutex>
#include <stdexcept>

namespace TagProbe {

namespace {

const char* const LogChannel = "TagProbe";

// Whether each communication index may be tested; flags are only ever
// cleared. Sized to the communications the manager has, however many.
std::mutex tableMutex;
std::vector<bool> testable;

// A mode from the list query that has either read bit; the list's mark
// of an unknown tag has every bit set and is no mode.
bool IsReadable(std::uint32_t mode) {
  return mode != kq::Core::Command::TagIOModeQuery::UnknownTag && (mode & 0x5u) != 0;
}

bool IsTestable(std::size_t index) {
  std::lock_guard<std::mutex> lock(tableMutex);
  return index >= testable.size() || testable[index];
}

void MarkUntestable(std::size_t index) {
  std::lock_guard<std::mutex> lock(tableMutex);
  if (index >= testable.size()) testable.resize(index + 1, true);
  testable[index] = false;
}

}  // namespace

void TestRunner::ResetCommunicationTable() {
  std::lock_guard<std::mutex> lock(tableMutex);
  testable.clear();
}

TestRunner::TestRunner(const TagNameSource& names) : m_names(names) {
  kq::detail::Manager& manager = kq::Manager::Instance();
  const unsigned count = manager.GetNumCommunications();
  m_communications.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    m_communications.push_back(manager.GetCommunication(static_cast<int>(i)));
    kq::Core::Command::CommunicationKindQuery kind;
    m_communications.back().Execute(kind);
    if ((kind.kind >> 16) == SkippedFamily) MarkUntestable(i);
  }
  for (std::size_t i = 0; i < m_communications.size(); ++i)
    if (IsTestable(i)) m_communications[i].Execute(kq::Core::Command::PrepareTestCommand());
  for (const kq::CommunicationProxy& proxy : m_communications) proxy.Execute(kq::Core::Command::PrepareAllCommand());
  for (std::size_t i = 0; i < m_communications.size(); ++i)
    if (IsTestable(i)) m_communications[i].Execute(kq::Core::Command::CommunicationOn(0));

  m_tagLists.resize(m_communications.size());
  for (Value* value : *ValueManager::Instance()) {
    if (!value || value->GetCommunicationIndex() == Value::NoCommunication) continue;
    if (value->GetCommunicationIndex() >= m_tagLists.size()) throw std::out_of_range("invalid vector<T> subscript");
    m_tagLists[value->GetCommunicationIndex()].push_back(value->GetData());
  }
  if (m_names) {
    // A project's names do not change while it is loaded: every run of
    // an unchanged store names its tags from these lists.
    m_tagNames.resize(m_tagLists.size());
    m_namedAt.resize(m_tagLists.size());
    for (std::size_t i = 0; i < m_tagLists.size(); ++i) NameTags(i);
  }
}

void TestRunner::NameTags(std::size_t index) {
  const std::uint64_t changes = ValueManager::GetChangeCount();
  if (m_tagNames[index] && m_namedAt[index] == changes) return;
  const ValueManager& store = *ValueManager::Instance();
  auto names = std::make_shared<std::vector<std::string>>();
  names->reserve(m_tagLists[index].size());
  for (DataModel::DataAbs* tag : m_tagLists[index]) {
    const Value* value = store.FindValueByData(tag);
    names->push_back(value ? m_names(*value) : std::string());
  }
  // Results of earlier runs keep the lists they were named from.
  m_tagNames[index] = std::move(names);
  m_namedAt[index] = changes;
}

TestRunner::~TestRunner() = default;

void TestRunner::RequestStop(bool connectionGood) {
  m_connectionOk = connectionGood;
  m_stopRequested = true;
}

bool TestRunner::IsCommunicationDisabled(int communication) const {
  return communication >= 0 && !IsTestable(static_cast<std::size_t>(communication));
}

int TestRunner::GetTagCount(int communication) const {
  if (communication < 0 || static_cast<std::size_t>(communication) >= m_tagLists.size() ||
      IsCommunicationDisabled(communication))
    return 0;
  return static_cast<int>(m_tagLists[static_cast<std::size_t>(communication)].size());
}

int TestRunner::GetTotalTagCount() const {
  int total = 0;
  const unsigned count = kq::Manager::Instance().GetNumCommunications();
  for (unsigned i = 0; i < count; ++i) total += GetTagCount(static_cast<int>(i));
  return total;
}

bool TestRunner::Run(int communication) {
  m_stopRequested = false;
  m_connectionOk = true;
  auto collector = boost::make_shared<ErrorCollector>();
  kq::Manager::Instance().RegisterErrorObserver(collector);

  if (communication < 0) {
    for (std::size_t i = 0; i < m_communications.size(); ++i)
      if (!RunCommunication(collector, i)) return true;
  } else if (!RunCommunication(collector, static_cast<std::size_t>(communication))) {
    return true;
  }
  Finish(collector, false);
  return true;
}

bool TestRunner::RunCommunication(const boost::shared_ptr<ErrorCollector>& collector, std::size_t index) {
  // An index the manager does not have is a communication without tags
  // to read, not a reason to end the worker thread with an exception.
  if (!IsTestable(index) || index >= m_tagLists.size()) return true;
  const kq::Core::DataList& tags = m_tagLists.at(index);
  const kq::CommunicationProxy& proxy = m_communications.at(index);

  KPN_LOG(kq::Logger::Log::Info, LogChannel) << "ReadSync starting for proxy: " << index << "\n";
  Alive();
  const bool bulkOk = proxy.PriorityReadSync(tags);
  KPN_LOG(kq::Logger::Log::Info, LogChannel) << "ReadSync finished with state: " << (bulkOk ? 1 : 0) << "\n";

  if (m_names) NameTags(index);
  const std::vector<std::string>* names = m_names ? m_tagNames[index].get() : nullptr;
  m_batch.communication = static_cast<std::uint8_t>(index);
  m_batch.names = m_names ? m_tagNames[index] : nullptr;
  // The IO modes of all tags in one request; a communication that cannot
  // answer a list is asked tag by tag.
  kq::Core::Command::TagIOModeQuery modes(tags);
  const bool haveModes = proxy.Execute(modes) && modes.modes.size() == tags.size();
  for (std::size_t k = 0; k < tags.size(); ++k) {
    if (m_stopRequested) {
      KPN_LOG(kq::Logger::Log::Info, LogChannel) << "Stopped and exiting\n";
      Finish(collector, true);
      return false;
    }
    std::string reason;
    const std::uint32_t* mode = haveModes ? &modes.modes[k] : nullptr;
    // A readable tag of a good bulk read passes: the common case needs
    // none of TestTag's other steps.
    const std::int32_t state =
        bulkOk && mode && IsReadable(*mode) ? StatePassed : TestTag(tags[k], mode, proxy, *collector, !bulkOk, reason);
    if (m_onTagResults) {
      // The name stays in the list.
      m_batch.Add(static_cast<std::uint32_t>(k), state, std::move(reason));
      if (m_batch.tags >= ResultBatchSize) Flush();
      continue;
    }
    TagResult result;
    result.communication = static_cast<std::uint8_t>(index);
    if (names) result.tagName = (*names)[k];
    result.reason = std::move(reason);
    result.state = state;
    m_onTagResult(result);
  }
  return true;
}

std::int32_t TestRunner::TestTag(DataModel::DataAbs* tag, const std::uint32_t* knownMode,
                                 const kq::CommunicationProxy& proxy, ErrorCollector& collector, bool bulkFailed,
                                 std::string& reason) {
  std::uint32_t mode = 0;
  bool known = true;
  if (knownMode) {
    mode = *knownMode;
    known = mode != kq::Core::Command::TagIOModeQuery::UnknownTag;
  } else {
    kq::Core::Command::TagIOModeQuery query(tag);
    known = proxy.Execute(query);
    mode = query.mode;
  }
  if (!known) {
    reason = "Internal error: getting IO mode failed";
    return StateFailed;
  }
  if ((mode & 0x5u) == 0) {
    reason = "Tag defined as write-only - cannot perform the test";
    return StateNotTestable;
  }
  if (bulkFailed) {
    collector.Clear();
    Alive();
    if (!proxy.PriorityReadSync(kq::Core::DataList(1, tag))) {
      reason = collector.GetText();
      return StateFailed;
    }
  }
  return StatePassed;
}

void TestRunner::Flush() {
  if (m_batch.Empty()) return;
  // The handler may keep what it is given; the next batch starts afresh
  // with the same communication and names.
  TagResultBatch next;
  next.communication = m_batch.communication;
  next.names = m_batch.names;
  std::swap(next, m_batch);
  m_onTagResults(next);
}

void TestRunner::Alive() {
  Flush();
  m_onAlive();
}

void TestRunner::Finish(const boost::shared_ptr<ErrorCollector>& collector, bool stopped) {
  Flush();
  m_onFinished(stopped, m_connectionOk.load());
  kq::Manager::Instance().UnregisterErrorObserver(collector);
}

}  // namespace TagProbe
