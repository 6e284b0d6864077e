// Carries what the test worker reports over to the GUI thread: each post
// copies its arguments into one work item of the process's work queue.
#pragma once

#include "tool/TagResult.h"

#include "utility/WorkQueue.h"

#include <boost/function.hpp>

namespace TagProbe {

class GuiNotifier {
public:
    explicit GuiNotifier(KPN::Utility::WorkQueueInterface& queue = KPN::Utility::WorkQueue::Instance())
        : queue_(&queue)
    {
    }

    // Bound on the GUI thread before any run; a post to an empty handler
    // is dropped.
    boost::function<void(const TagResult&)> onTagResult;
    boost::function<void(bool, bool)> onFinished;
    boost::function<void()> onAlive;

    // Any thread; each returns at once.
    void PostTagResult(const TagResult& result);
    void PostFinished(bool stopped, bool connectionGood);
    void PostAlive();

private:
    KPN::Utility::WorkQueueInterface* queue_;
};

}  // namespace TagProbe
