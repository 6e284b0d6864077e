// One recording block: a fixed set of tags sampled at a fixed period into a
// ring in the graph shared memory, with its start/stop state and triggers,
// its graph controls, its sampling thread and its archive settings.
#pragma once

#include "platform/wince/CriticalSection.h"
#include "tags/store/UpdateObserver.h"
#include "trend/ConstDynamic.h"
#include "trend/GraphBlockRecord.h"
#include "trend/GraphControlAbs.h"
#include "trend/GraphSharedMemory.h"
#include "trend/TagSeries.h"
#include "trend/TriggerCondition.h"
#include "utility/BlockingQueue.h"
#include "utility/Thread.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class Value;
class StringValue;
class GraphBlockManager;

namespace Trend {

class FileManager;
class GraphEnvironmentAbs;

// The sampling thread's requests.
enum RequestCode : std::uint32_t { CodeEnd = 1, CodeSample = 2, CodeStart = 3, CodeStop = 4, CodeArchive = 5 };

class GraphBlock : public UpdateObserver, public KPN::Utility::Thread {
public:
    // Throws Exception "Tag not found" / "Unsupported graph block tag value
    // type" / the text parameters' exceptions.
    GraphBlock(GraphEnvironmentAbs& environment, const GraphBlockRecord& record,
               const std::vector<GraphTagEntry>& tags, std::uint16_t serial, ::GraphBlockManager& manager, bool web,
               GraphSharedMemory& memory, const boost::shared_ptr<Notificator>& notificator);
    ~GraphBlock() override;

    std::uint16_t GetId() const { return id_; }
    std::uint16_t GetSerial() const { return serial_; }
    std::uint32_t GetCapacity() const { return capacity_; }
    std::uint32_t GetSeriesCount() const { return std::uint32_t(live_.size()); }
    std::int64_t GetSamplePeriodMs() const { return period_.GetMilliseconds(); }
    const ConstDynamic<Milliseconds>& GetPeriod() const { return period_; }
    bool IsRecording() const { return recording_; }
    bool IsBlocked() const { return blocked_; }
    bool IsWeb() const { return web_; }
    Value* GetStateValue() const { return stateValue_.get(); }
    bool IsArchivingEnabled() const { return archiving_; }
    bool IsContinuousSaving() const { return continuousSaving_; }
    FileManager& GetFileManager() { return *fileManager_; }
    const std::vector<std::unique_ptr<TagSeries>>& GetLiveSeries() const { return live_; }
    TagSeries* FindTagSeries(std::uint32_t tagId, bool viewer) const;
    GraphDataSeries* GetTimeStampSeries(bool viewer) { return viewer ? &viewerTimes_ : &liveTimes_; }

    // Start or stop recording (special functions, triggers, RPC mirror).
    void SetRunning(bool run);
    void OnTagChanged(DataModel::DataAbs* data) override;

    void RegisterGraphControl(GraphControlAbs* control, bool viewer);
    void UnregisterGraphControl(GraphControlAbs* control, bool viewer);
    void RestartGraphControls();
    void InvalidateGraphControls();
    void OnNewData();
    void ClearBuffer();
    void ClearViewerBuffer();

    // The special functions that ask the operator before an archive action
    // (0xFFFF: none), by the action's place in the record.
    enum Confirmation { ConfirmLoad = 0, ConfirmSaveAuto = 1, ConfirmSaveAs = 2, ConfirmDelete = 3 };
    std::uint16_t GetConfirmationId(int which) const { return which >= 0 && which < 4 ? confirmIds_[which] : 0xFFFF; }
    // An archive request is the id of the special function that asks for
    // it: load, view and save under the typed name, with the extension added
    // to the text of a tag (Var), or from a tag's absolute path
    // (FromFullPath); the automatic save; the delete.
    enum ArchiveRequest : std::uint16_t {
        LoadArchiveFile = 0x0C0C,
        SaveArchiveFileAs = 0x0C0D,
        DeleteArchiveFile = 0x0C13,
        SaveArchiveFile = 0x0C15,
        LoadArchiveFileVar = 0x0C16,
        SaveArchiveFileAsVar = 0x0C17,
        ViewArchiveFile = 0x0C18,
        ViewArchiveFileVar = 0x0C19,
        SaveArchiveFileAsVarFromFullPath = 0x0C1D,
        LoadArchiveFileVarFromFullPath = 0x0C1E,
        ViewArchiveFileVarFromFullPath = 0x0C1F,
    };
    void SetArchiveRequest(std::uint16_t action) { pendingAction_ = action; }
    std::uint16_t GetArchiveRequest() const { return pendingAction_; }
    void RequestArchiveJob();
    // Empty, and watched for the operator's name: setting it asks 0xFF00.
    StringValue* GetArchiveNameValue();
    void ClearArchiveName();

    // Archive work (on the sampling thread).
    void ProcessArchiveRequest();
    bool WriteArchive(std::ostream& out, const std::string& name, std::uint32_t first, std::uint32_t last);
    int LoadArchive(const std::string& path);
    int ViewArchive(const std::string& path);
    bool InitArchives();

    // The shared state in the block's segment.
    std::uint64_t GetTime(std::uint32_t slot) const;
    void SetTime(std::uint32_t slot, std::uint64_t time);
    std::uint32_t GetWriteIndex() const { return Word(0); }
    void SetWriteIndex(std::uint32_t slot) { SetWord(0, slot); }
    std::uint32_t GetCount() const { return Word(4); }
    void SetCount(std::uint32_t count) { SetWord(4, count); }
    bool IsLoading() const { return Word(8) != 0; }
    void SetLoading(std::uint32_t on) { SetWord(8, on); }
    std::uint32_t GetNewestIndex() const;
    void SetMark(std::uint32_t slot);
    bool IsMarked(std::uint32_t slot) const;
    // Samples first .. first + count - 1 counted back from the newest, read
    // under one lock: their times (0 beyond the count) and their marks.
    void GetTimesNewestFirst(std::uint32_t first, std::uint32_t count, double* times) const;
    void GetMarksNewestFirst(std::uint32_t first, std::uint32_t count, unsigned char* marks) const;
    void ClearMarks();
    void NotifyControls();
    void RefreshControls();
    std::uint32_t GetOldestIndex() const { return oldest_; }
    void SetOldestIndex(std::uint32_t oldest) { oldest_ = oldest; }

    std::uint32_t GetViewerWritePosition() const { return viewerWrite_; }
    std::uint32_t GetViewerCount() const { return viewerCount_; }
    std::uint64_t GetViewerTime(std::uint32_t slot) const;
    void SetViewerTime(std::uint32_t slot, std::uint64_t time);

    // Sampling thread.
    void Sample();
    std::uint16_t GetRemainingStopDelay() const { return remainingStopDelay_; }

protected:
    void Run() override;
    void RequestStop() override { queue_.Push(CodeEnd); }

private:
    std::uint32_t Word(std::uint32_t offset) const;
    void SetWord(std::uint32_t offset, std::uint32_t value);
    void Watch(Value& value);
    void Unwatch(Value& value);
    void SubscribeTags(bool on);
    bool StartHolds() const { return startTrigger_ && startTrigger_->IsMet(); }
    bool StopHolds() const { return stopTrigger_ && stopTrigger_->IsMet(); }
    std::unique_ptr<TriggerCondition> CreateTrigger(const unsigned char* record);
    void SetState(bool on);
    int ReadArchive(const std::string& path, bool view);
    std::string ArchivePath(const std::string& name, bool fullPath, const char* notAbsolute, bool& ok) const;

    GraphEnvironmentAbs& env_;
    ::GraphBlockManager& manager_;
    std::uint16_t id_;
    std::uint16_t serial_;
    std::uint32_t capacity_;
    ConstDynamic<Milliseconds> period_;
    ConstDynamic<std::string> directory_, template_, thirdText_;
    std::unique_ptr<TriggerCondition> startTrigger_, stopTrigger_;
    std::uint16_t stopDelay_;
    std::uint16_t remainingStopDelay_ = 0;
    std::atomic<bool> recording_{false};
    std::atomic<bool> stopPending_{false};
    bool clearAtStart_, archiving_, directoryFlag_, continuousSaving_, resume_;
    std::atomic<bool> startMark_{true};
    bool blocked_ = false;
    bool exportPending_ = false;
    bool web_;
    std::vector<Value*> values_;
    std::vector<std::unique_ptr<TagSeries>> live_, viewer_;
    TimeStampSeries liveTimes_, viewerTimes_;
    mutable CRITICAL_SECTION stateLock_, liveLock_, viewerLock_;
    GraphControlList liveControls_, viewerControls_;
    std::unique_ptr<StringValue> archiveName_;
    std::uint16_t pendingAction_ = 0xFFFF;
    std::unique_ptr<FileManager> fileManager_;
    std::uint16_t confirmIds_[4];
    KPN::Utility::BlockingQueue<std::uint32_t> queue_;
    std::uint32_t oldest_ = 0;
    std::uint32_t viewerWrite_ = 0, viewerCount_ = 0;
    std::vector<std::uint64_t> viewerTimes64_;
    std::string tdbName_;
    std::unique_ptr<Value> stateValue_;
    GraphSharedMemory::Segment* segment_;
    boost::shared_ptr<Notificator> notificator_;
    // Sampling thread state.
    std::uint32_t lastSampleTick_ = 0;
    bool sampled_ = false;
    bool resync_ = false;
    std::uint32_t previousIndex_ = 0;
};

}  // namespace Trend
