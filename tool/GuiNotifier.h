// Carries what the test worker reports over to the GUI thread through the
// process's work queue. Reports keep their order; those that arrive while
// earlier ones still wait for the GUI thread join them in the same work
// item, so that a run over many tags costs one hand-over per batch, not
// one per tag.
#pragma once

#include "tool/TagResult.h"

#include "utility/WorkQueue.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace TagProbe {

class GuiNotifier {
 public:
  explicit GuiNotifier(KPN::Utility::WorkQueueInterface& queue = KPN::Utility::WorkQueue::Instance());
  ~GuiNotifier();
  GuiNotifier(const GuiNotifier&) = delete;
  GuiNotifier& operator=(const GuiNotifier&) = delete;

  // Bound on the GUI thread before any run; a post to an empty handler
  // is dropped. A work item calls the handlers it was posted with, also
  // after the notifier is gone.
  // May take the result's texts (move from it).
  boost::function<void(TagResult&)> onTagResult;
  // Results posted together; may take them. Without it, each goes to
  // onTagResult.
  boost::function<void(TagResultBatch&)> onTagResults;
  boost::function<void(bool, bool)> onFinished;
  boost::function<void()> onAlive;

  // Any thread; each returns at once.
  void PostTagResult(const TagResult& result);
  void PostTagResult(TagResult&& result);
  // The results in their order, as one report.
  void PostTagResults(TagResultBatch&& results);
  void PostFinished(bool stopped, bool connectionGood);
  void PostAlive();

 private:
  struct Report;
  class Batch;

  void Post(Report&& report);

  KPN::Utility::WorkQueueInterface* m_queue;
  boost::shared_ptr<Batch> m_batch;
};

}  // namespace TagProbe
