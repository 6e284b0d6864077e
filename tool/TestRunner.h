// Reads every tag of the project's communications and classifies each one
// as passed, failed or not testable. Built once by the test window on the
// GUI thread; each run happens on the window's worker thread and reports
// through handlers that hand the results over to the GUI thread, the
// window's in batches of results.
#pragma once

#include "tool/TagResult.h"

#include "platform/comm/kq/CommunicationProxy.h"
#include "platform/comm/kq/Core/DataList.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Value;

namespace TagProbe {

class ErrorCollector;

class TestRunner {
 public:
  // The handler may take the result's texts (move from it).
  typedef boost::function<void(TagResult&)> TagResultHandler;
  // Results of consecutive tags, in their order; the handler may take
  // them (move from them).
  typedef boost::function<void(TagResultBatch&)> TagResultsHandler;
  // (stopped, connection good)
  typedef boost::function<void(bool, bool)> FinishedHandler;
  typedef boost::function<void()> AliveHandler;
  // The name of a tag as the project knows it; empty without tag names.
  typedef boost::function<std::string(const Value&)> TagNameSource;

  static constexpr std::uint32_t SkippedFamily = 0x000E;
  // The most results handed over at once.
  static constexpr std::size_t ResultBatchSize = 256;

  // Gathers, prepares and switches on the communications of the manager
  // and sorts the tags of the process-wide value store by communication;
  // with a name source, names them. Throws std::out_of_range for a tag
  // whose communication does not exist.
  explicit TestRunner(const TagNameSource& names = TagNameSource());
  ~TestRunner();

  void SetTagResultHandler(const TagResultHandler& handler) { m_onTagResult = handler; }
  // When set, results go here instead, gathered: a batch is handed over
  // when it is full and before every other report (alive, finished), so
  // that the reports keep their order and no result waits behind a read.
  void SetTagResultsHandler(const TagResultsHandler& handler) { m_onTagResults = handler; }
  void SetFinishedHandler(const FinishedHandler& handler) { m_onFinished = handler; }
  void SetAliveHandler(const AliveHandler& handler) { m_onAlive = handler; }

  // One run over one communication, or over all of them with -1; always
  // true. The end of the run is reported through the finished handler.
  bool Run(int communication);
  // Any thread: the run ends at the next tag boundary.
  void RequestStop(bool connectionGood);

  bool IsCommunicationDisabled(int communication) const;
  int GetTagCount(int communication) const;
  int GetTotalTagCount() const;

  // The testable flags are decided once per process; a new project load
  // in the same process (tests) starts them afresh.
  static void ResetCommunicationTable();

 private:
  // False when the run was stopped (its end is then reported already).
  bool RunCommunication(const boost::shared_ptr<ErrorCollector>& collector, std::size_t index);
  // The tag's state; `reason` is set where the state has one. `mode` is
  // the tag's IO mode when it was asked with the others, else null and
  // the tag's own query asks it.
  std::int32_t TestTag(DataModel::DataAbs* tag, const std::uint32_t* mode, const kq::CommunicationProxy& proxy,
                       ErrorCollector& collector, bool bulkFailed, std::string& reason);
  void Finish(const boost::shared_ptr<ErrorCollector>& collector, bool stopped);
  // The names of the list's tags as the store is now; made again only
  // when the store changed since they were made.
  void NameTags(std::size_t index);
  // Hands over the gathered results.
  void Flush();
  void Alive();

  TagNameSource m_names;
  std::vector<kq::CommunicationProxy> m_communications;
  std::vector<kq::Core::DataList> m_tagLists;
  // With tag names: the name of each tag of each list, made from the
  // store's value of the tag, and the store's change count then. The
  // lists are shared with the results that name their tags from them.
  std::vector<std::shared_ptr<const std::vector<std::string>>> m_tagNames;
  std::vector<std::uint64_t> m_namedAt;
  std::atomic<bool> m_stopRequested{false};
  TagResultHandler m_onTagResult;
  TagResultsHandler m_onTagResults;
  TagResultBatch m_batch;
  FinishedHandler m_onFinished;
  AliveHandler m_onAlive;
  std::atomic<bool> m_connectionOk{false};
};

}  // namespace TagProbe
