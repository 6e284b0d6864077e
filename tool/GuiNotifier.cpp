#include "tool/GuiNotifier.h"

#include <boost/make_shared.hpp>

#include <mutex>
#include <utility>
#include <vector>

namespace TagProbe {

struct GuiNotifier::Report {
  enum Kind { Result, Results, Finished, Alive };
  Kind kind;
  TagResult result;
  bool stopped;
  bool connectionGood;
  TagResultBatch results;
};

// The reports that wait for the GUI thread, in posting order, and the
// handlers of the work item that will deliver them.
class GuiNotifier::Batch {
 public:
  // True when the report opens a new batch, which needs a work item.
  bool Add(Report&& report) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool opens = m_reports.empty();
    m_reports.push_back(std::move(report));
    return opens;
  }

  std::vector<Report> Take() {
    std::vector<Report> taken;
    std::lock_guard<std::mutex> lock(m_mutex);
    taken.swap(m_reports);
    // A batch as large as the last one grows without moving its reports.
    m_reports.reserve(taken.size());
    return taken;
  }

 private:
  std::mutex m_mutex;
  std::vector<Report> m_reports;
};

namespace {

struct Handlers {
  boost::function<void(TagResult&)> onTagResult;
  boost::function<void(TagResultBatch&)> onTagResults;
  boost::function<void(bool, bool)> onFinished;
  boost::function<void()> onAlive;
};

// A batch as single results, for a receiver that takes them so.
void DeliverOneByOne(TagResultBatch& batch, const boost::function<void(TagResult&)>& handler) {
  for (TagResultBatch::Run& run : batch.runs) {
    for (std::uint32_t i = 0; i < run.count; ++i) {
      TagResult result;
      result.communication = batch.communication;
      result.tagName = batch.NameOf(run.first + i);
      result.reason = run.reason;
      result.state = run.state;
      handler(result);
    }
  }
}

}  // namespace

GuiNotifier::GuiNotifier(KPN::Utility::WorkQueueInterface& queue)
    : m_queue(&queue), m_batch(boost::make_shared<Batch>()) {}

GuiNotifier::~GuiNotifier() = default;

void GuiNotifier::PostTagResult(const TagResult& result) {
  if (onTagResult) Post(Report{Report::Result, result, false, false, {}});
}

void GuiNotifier::PostTagResult(TagResult&& result) {
  if (onTagResult) Post(Report{Report::Result, std::move(result), false, false, {}});
}

void GuiNotifier::PostTagResults(TagResultBatch&& results) {
  if ((onTagResults || onTagResult) && !results.Empty())
    Post(Report{Report::Results, TagResult(), false, false, std::move(results)});
}

void GuiNotifier::PostFinished(bool stopped, bool connectionGood) {
  if (onFinished) Post(Report{Report::Finished, TagResult(), stopped, connectionGood, {}});
}

void GuiNotifier::PostAlive() {
  if (onAlive) Post(Report{Report::Alive, TagResult(), false, false, {}});
}

void GuiNotifier::Post(Report&& report) {
  if (!m_batch->Add(std::move(report))) return;
  // Everything added until this item runs is delivered by it, in order.
  const boost::shared_ptr<Batch> batch = m_batch;
  const boost::shared_ptr<Handlers> handlers(new Handlers{onTagResult, onTagResults, onFinished, onAlive});
  m_queue->Post([batch, handlers] {
    std::vector<Report> reports = batch->Take();
    for (Report& r : reports) {
      switch (r.kind) {
        // A handler bound after the batch was opened is not called.
        case Report::Result:
          if (handlers->onTagResult) handlers->onTagResult(r.result);
          break;
        case Report::Results:
          if (handlers->onTagResults) {
            handlers->onTagResults(r.results);
          } else if (handlers->onTagResult) {
            DeliverOneByOne(r.results, handlers->onTagResult);
          }
          break;
        case Report::Finished:
          if (handlers->onFinished) handlers->onFinished(r.stopped, r.connectionGood);
          break;
        case Report::Alive:
          if (handlers->onAlive) handlers->onAlive();
          break;
      }
    }
  });
}

}  // namespace TagProbe
