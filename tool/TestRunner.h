// Reads every tag of the project's communications and classifies each one
// as passed, failed or not testable. Built once by the test window on the
// GUI thread; each run happens on the window's worker thread and reports
// through three handlers that hand the results over to the GUI thread.
#pragma once

#include "tool/TagResult.h"

#include "platform/comm/kq/CommunicationProxy.h"
#include "platform/comm/kq/Core/DataList.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <string>
#include <vector>

class Value;

namespace TagProbe {

class ErrorCollector;

class TestRunner {
public:
    // The handler may take the result's texts (move from it).
    typedef boost::function<void(TagResult&)> TagResultHandler;
    // (stopped, connection good)
    typedef boost::function<void(bool, bool)> FinishedHandler;
    typedef boost::function<void()> AliveHandler;
    // The name of a tag as the project knows it; empty without tag names.
    typedef boost::function<std::string(const Value&)> TagNameSource;

    static constexpr std::uint32_t SkippedFamily = 0x000E;

    // Gathers, prepares and switches on the communications of the manager
    // and sorts the tags of the process-wide value store by communication.
    // Throws std::out_of_range for a tag whose communication does not exist.
    explicit TestRunner(const TagNameSource& names = TagNameSource());
    ~TestRunner();

    void SetTagResultHandler(const TagResultHandler& handler) { onTagResult_ = handler; }
    void SetFinishedHandler(const FinishedHandler& handler) { onFinished_ = handler; }
    void SetAliveHandler(const AliveHandler& handler) { onAlive_ = handler; }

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
    // `mode` is the tag's IO mode when it was asked with the others, else
    // null and the tag's own query asks it.
    TagResult TestTag(std::size_t index, DataModel::DataAbs* tag, const Value* value, const std::uint32_t* mode,
                      const kq::CommunicationProxy& proxy, ErrorCollector& collector, bool bulkFailed);
    void Finish(const boost::shared_ptr<ErrorCollector>& collector, bool stopped);

    TagNameSource names_;
    std::vector<kq::CommunicationProxy> communications_;
    std::vector<kq::Core::DataList> tagLists_;
    // With tag names: the store's value of each tag of the lists, looked
    // up once, and the store's change count then. A run of an unchanged
    // store names its tags from them.
    std::vector<std::vector<const Value*>> tagValues_;
    std::uint64_t storeChanges_ = 0;
    std::atomic<bool> stopRequested_{false};
    TagResultHandler onTagResult_;
    FinishedHandler onFinished_;
    AliveHandler onAlive_;
    std::atomic<bool> connectionOk_{false};
};

}  // namespace TagProbe
