#include "trend/GraphBlock.h"

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/TagSubscriber.h"
#include "trend/FileManager.h"
#include "trend/GraphBlockManager.h"
#include "trend/GraphEnvironment.h"
#include "utility/Log.h"
#include "utility/ScopedLock.h"
#include "utility/ShowMessageBox.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"
#include "platform/wince/Time.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Trend {

using KPN::Utility::ScopedLock;

namespace {

Value& FindTag(ValueStoreAbs& store, std::uint32_t id)
{
    Value* v = store.GetValue(id);
    if (!v) {
        KPN_LOG(kq::Logger::Log::Error, "GraphBlock") << "Tag not found\n";
        throw Exception("Tag not found");
    }
    return *v;
}

}  // namespace

GraphBlock::GraphBlock(GraphEnvironmentAbs& env, const GraphBlockRecord& record, const std::vector<GraphTagEntry>& tags,
                       std::uint16_t serial, ::GraphBlockManager& manager, bool web, GraphSharedMemory& memory,
                       const boost::shared_ptr<Notificator>& notificator)
    : KPN::Utility::Thread(INT_MAX), env_(env), manager_(manager), id_(record.Id()), serial_(serial),
      capacity_(record.Capacity()), period_(env.GetValueStore(), record.Period(), record.PeriodFromTag()),
      directory_(env, record.ArchiveDirectory(), record.ArchiveFlags() & 0x04),
      template_(env, record.ArchiveTemplate(), record.ArchiveFlags() & 0x08),
      thirdText_(env, record.ThirdText(), record.ArchiveFlags() & 0x10), stopDelay_(record.StopDelay()),
      clearAtStart_(record.ClearAtStart()), archiving_(record.ArchiveFlags() & 0x01),
      directoryFlag_(record.ArchiveFlags() & 0x02), continuousSaving_(record.ArchiveFlags() & 0x20),
      resume_(record.ArchiveFlags() & 0x40), web_(web), liveTimes_(*this, record.Capacity(), false),
      viewerTimes_(*this, record.Capacity(), true), queue_(CodeSample), segment_(memory.GetSegment(record.Id())),
      notificator_(notificator)
{
    InitializeCriticalSection(&stateLock_);
    InitializeCriticalSection(&liveLock_);
    InitializeCriticalSection(&viewerLock_);
    confirmIds_[0] = record.ConfirmLoad();
    confirmIds_[1] = record.ConfirmSaveAuto();
    confirmIds_[2] = record.ConfirmSaveAs();
    confirmIds_[3] = record.ConfirmDelete();
    fileManager_.reset(new FileManager(env, *this, record.ArchiveFileCount()));
    stateValue_.reset(new NumericValue<unsigned char>(0));
    if (!segment_) throw Exception("Graph block has no shared memory");
    if (!web_) recording_ = env.GetGraphRunning(serial_);
    ValueStoreAbs& store = env.GetValueStore();
    for (const GraphTagEntry& t : tags) values_.push_back(&FindTag(store, t.tagId));
    startTrigger_ = CreateTrigger(record.StartTrigger());
    stopTrigger_ = CreateTrigger(record.StopTrigger());
    if (!web_) {
        if (!recording_ && StartHolds() && !StopHolds()) {
            env.SetGraphRunning(serial_, true);
            recording_ = true;
        } else if (recording_ && StopHolds()) {
            env.SetGraphRunning(serial_, false);
            recording_ = false;
        }
    }
    if (recording_) SubscribeTags(true);
    stateValue_->Set(static_cast<unsigned char>(recording_ ? 1 : 0));

    // The series over the shared memory.
    ClearMarks();
    const bool onDemand = web_ || env.GetCreateGraphBufferOnDemand(serial_);
    for (const GraphTagEntry& t : tags) {
        Value& v = FindTag(store, t.tagId);
        SharedColumnAbs* column = memory.GetColumn(id_, t.tagId);
        if (!column) throw Exception("Graph block has no shared memory");
        live_.push_back(TagSeries::MakeLive(*this, capacity_, t.tagId, t.nameId, v, *column));
        viewer_.push_back(TagSeries::MakeViewer(*this, capacity_, t.tagId, t.nameId, v, onDemand));
    }
}

GraphBlock::~GraphBlock()
{
    if (archiveName_) Unwatch(*archiveName_);
    if (startTrigger_) Unwatch(*startTrigger_->GetValue());
    if (stopTrigger_) Unwatch(*stopTrigger_->GetValue());
    if (recording_ && !web_) SubscribeTags(false);
    Stop();
    DeleteCriticalSection(&stateLock_);
    DeleteCriticalSection(&liveLock_);
    DeleteCriticalSection(&viewerLock_);
}

std::unique_ptr<TriggerCondition> GraphBlock::CreateTrigger(const unsigned char* record)
{
    std::uint32_t id;
    std::memcpy(&id, record, 4);
    Value* v = env_.GetValueStore().GetValue(id);
    if (!v) return nullptr;
    Watch(*v);
    return MakeTriggerCondition(*v, record);
}

void GraphBlock::Watch(Value& value)
{
    if (DataModel::DataAbs* d = value.GetData()) d->AddObserver(this);
    TagSubscriber::Instance().Subscribe(&value);
}

void GraphBlock::Unwatch(Value& value)
{
    if (DataModel::DataAbs* d = value.GetData()) d->RemoveObserver(this);
}

void GraphBlock::SubscribeTags(bool on)
{
    for (Value* v : values_) {
        if (on)
            TagSubscriber::Instance().Subscribe(v);
        else
            TagSubscriber::Instance().Unsubscribe(v);
    }
}

TagSeries* GraphBlock::FindTagSeries(std::uint32_t tagId, bool viewer) const
{
    for (const auto& s : viewer ? viewer_ : live_)
        if (s->GetTagId() == tagId) return s.get();
    return nullptr;
}

void GraphBlock::SetState(bool on) { stateValue_->Set(static_cast<unsigned char>(on ? 1 : 0)); }

void GraphBlock::SetRunning(bool run)
{
    stopPending_ = false;
    if (run == recording_) return;
    if (blocked_) {
        SystemMessage::ProtectedOrInvalidPath("Cannot start GraphBlock: It is not allowed to store TDB file on boot medium.",
                                              SystemMessage::ActionContinue);
        return;
    }
    if (web_) {
        recording_ = run;
        SetState(run);
        return;
    }
    if (run) {
        if (StopHolds()) return;
        if (exportPending_) {
            fileManager_->ExportTdbFile(tdbName_);
            exportPending_ = false;
        }
        startMark_ = true;
        if (clearAtStart_) ClearBuffer();
        env_.SetGraphRunning(serial_, true);
        SetState(true);
        SubscribeTags(true);
        ScopedLock lock(&liveLock_);
        for (GraphControlAbs* c : liveControls_) c->SetAutoScale(true);
    } else {
        if (StartHolds()) return;
        env_.SetGraphRunning(serial_, false);
        if (continuousSaving_) fileManager_->ExportTdbFile(tdbName_);
        SetState(false);
        SubscribeTags(false);
        {
            ScopedLock lock(&liveLock_);
            NotifyControls();
        }
        startMark_ = false;
    }
    recording_ = run;
    TagSubscriber::Instance().Commit();
    queue_.Push(run ? CodeStart : CodeStop);
}

void GraphBlock::OnTagChanged(DataModel::DataAbs* data)
{
    if (startTrigger_ && startTrigger_->GetValue()->GetData() == data && startTrigger_->IsMet() && !StopHolds())
        SetRunning(true);
    if (stopTrigger_ && stopTrigger_->GetValue()->GetData() == data) {
        if (stopTrigger_->IsMet() && recording_) {
            ScopedLock lock(&stateLock_);
            if (stopDelay_ != 0)
                remainingStopDelay_ = stopDelay_;
            else
                SetRunning(false);
        } else if (StartHolds()) {
            if (recording_) {
                ScopedLock lock(&stateLock_);
                remainingStopDelay_ = 0;
            } else {
                SetRunning(true);
            }
        }
    }
    if (archiveName_ && archiveName_->GetData() == data) env_.ConfirmGraphAction(id_, pendingAction_);
}

void GraphBlock::RegisterGraphControl(GraphControlAbs* control, bool viewer)
{
    if (!viewer) {
        ScopedLock lock(&liveLock_);
        if (std::find(liveControls_.begin(), liveControls_.end(), control) == liveControls_.end())
            liveControls_.push_back(control);
        return;
    }
    ScopedLock lock(&viewerLock_);
    if (viewerTimes64_.empty()) viewerTimes64_.assign(capacity_, 0);
    if (viewerTimes64_.empty()) {
        SystemMessage::Error("Cannot instantiate viewer buffer.", SystemMessage::ActionContinue);
        return;
    }
    viewerControls_.push_back(control);
}

void GraphBlock::UnregisterGraphControl(GraphControlAbs* control, bool viewer)
{
    CRITICAL_SECTION* cs = viewer ? &viewerLock_ : &liveLock_;
    ScopedLock lock(cs);
    GraphControlList& list = viewer ? viewerControls_ : liveControls_;
    auto it = std::find(list.begin(), list.end(), control);
    if (it != list.end()) list.erase(it);
    if (viewer && list.empty() && viewerCount_ == 0) viewerTimes64_.clear();
}

void GraphBlock::RestartGraphControls()
{
    ScopedLock lock(&liveLock_);
    for (GraphControlAbs* c : liveControls_) c->PostRestart();
}

void GraphBlock::InvalidateGraphControls()
{
    ScopedLock lock(&liveLock_);
    for (GraphControlAbs* c : liveControls_) c->Invalidate();
}

void GraphBlock::OnNewData()
{
    ScopedLock lock(&liveLock_);
    NotifyControls();
    startMark_ = false;
}

void GraphBlock::NotifyControls()
{
    if (notificator_) notificator_->Notify(liveControls_);
}

void GraphBlock::RefreshControls()
{
    ScopedLock lock(&liveLock_);
    for (GraphControlAbs* c : liveControls_) c->SetBusy(true);
}

void GraphBlock::ClearBuffer()
{
    oldest_ = 0;
    SetLoading(1);
    SetWriteIndex(0);
    SetCount(0);
    SetLoading(0);
    if (continuousSaving_ && !web_) fileManager_->AppendSample(tdbName_, 0, 0, 0, 0);
    manager_.UpdateGraphControl(id_, 1);
}

void GraphBlock::ClearViewerBuffer()
{
    ScopedLock lock(&viewerLock_);
    if (!viewerTimes64_.empty() && viewerControls_.empty()) viewerTimes64_.clear();
    viewerWrite_ = 0;
    viewerCount_ = 0;
    for (GraphControlAbs* c : viewerControls_) c->Invalidate();
}

void GraphBlock::RequestArchiveJob()
{
    if (archiving_) queue_.Push(CodeArchive);
}

StringValue* GraphBlock::GetArchiveNameValue()
{
    if (!archiveName_) {
        archiveName_.reset(new StringValue(300, DataModel::StrEncoding::Utf8));
        archiveName_->SetLocal(true);
        Watch(*archiveName_);
        return archiveName_.get();
    }
    ClearArchiveName();
    return archiveName_.get();
}

void GraphBlock::ClearArchiveName()
{
    if (!archiveName_) return;
    Unwatch(*archiveName_);
    archiveName_->SetText("");
    Watch(*archiveName_);
}

// ---- the shared state in the segment ----

std::uint32_t GraphBlock::Word(std::uint32_t offset) const
{
    ScopedLock lock(&segment_->lock);
    std::uint32_t v;
    std::memcpy(&v, segment_->address + 4 + 8 * capacity_ + segment_->markLength + offset, 4);
    return v;
}

void GraphBlock::SetWord(std::uint32_t offset, std::uint32_t value)
{
    ScopedLock lock(&segment_->lock);
    std::memcpy(segment_->address + 4 + 8 * capacity_ + segment_->markLength + offset, &value, 4);
}

std::uint64_t GraphBlock::GetTime(std::uint32_t slot) const
{
    if (slot >= capacity_) return 0;
    ScopedLock lock(&segment_->lock);
    std::uint64_t t;
    std::memcpy(&t, segment_->address + 4 + 8 * std::size_t(slot), 8);
    return t;
}

void GraphBlock::SetTime(std::uint32_t slot, std::uint64_t time)
{
    if (slot >= capacity_) return;
    ScopedLock lock(&segment_->lock);
    std::memcpy(segment_->address + 4 + 8 * std::size_t(slot), &time, 8);
}

std::uint32_t GraphBlock::GetNewestIndex() const
{
    const std::uint32_t w = GetWriteIndex();
    return w == 0 ? capacity_ - 1 : w - 1;
}

void GraphBlock::SetMark(std::uint32_t slot)
{
    if (slot >= capacity_) return;
    ScopedLock lock(&segment_->lock);
    segment_->address[4 + 8 * std::size_t(capacity_) + slot] = startMark_ ? 1 : 0;
}

bool GraphBlock::IsMarked(std::uint32_t slot) const
{
    if (slot >= capacity_) return false;
    ScopedLock lock(&segment_->lock);
    return segment_->address[4 + 8 * std::size_t(capacity_) + slot] != 0;
}

void GraphBlock::GetTimesNewestFirst(std::uint32_t first, std::uint32_t count, double* times) const
{
    ScopedLock lock(&segment_->lock);
    const std::uint32_t samples = GetCount();
    const std::int64_t newest = GetNewestIndex();
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t i = first + k;
        if (i >= samples) {
            times[k] = 0.0;
            continue;
        }
        const std::int64_t slot = newest - std::int64_t(i);
        std::uint64_t t;
        std::memcpy(&t, segment_->address + 4 + 8 * std::size_t(slot < 0 ? slot + capacity_ : slot), 8);
        times[k] = double(std::int64_t(t));
    }
}

void GraphBlock::GetMarksNewestFirst(std::uint32_t first, std::uint32_t count, unsigned char* marks) const
{
    ScopedLock lock(&segment_->lock);
    const std::int64_t newest = GetNewestIndex();
    const unsigned char* flags = segment_->address + 4 + 8 * std::size_t(capacity_);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::int64_t slot = newest - std::int64_t(first + k);
        if (slot < 0)
            slot += capacity_;
        marks[k] = slot >= 0 && slot < std::int64_t(capacity_) && flags[slot] != 0;
    }
}

void GraphBlock::ClearMarks()
{
    if (web_) return;
    ScopedLock lock(&segment_->lock);
    std::memset(segment_->address + 4 + 8 * std::size_t(capacity_), 0, capacity_);
}

std::uint64_t GraphBlock::GetViewerTime(std::uint32_t slot) const
{
    ScopedLock lock(&viewerLock_);
    return slot < viewerTimes64_.size() ? viewerTimes64_[slot] : 0;
}

void GraphBlock::SetViewerTime(std::uint32_t slot, std::uint64_t time)
{
    ScopedLock lock(&viewerLock_);
    if (slot < viewerTimes64_.size()) viewerTimes64_[slot] = time;
}

// ---- the sampling thread ----

void GraphBlock::Run()
{
    const Clock& clock = env_.GetClock();
    std::uint32_t carry = 0;
    try {
        for (;;) {
            std::uint32_t phase = 0;
            std::uint32_t wait = INFINITE;
            if (recording_ && !stopPending_) {
                std::int64_t period = period_.GetMilliseconds();
                if (period < 1000) {
                    if (period_.IsDynamic() && period_.GetValue()) period_.GetValue()->Set(1);
                    period = 1000;
                }
                // The phase within the second of the time stamps' clock, so
                // that the sample falls 50 ms after the whole second it is
                // stamped with (the tick counter's seconds lie elsewhere).
                phase = std::uint32_t(clock.utcMs() % 1000);
                wait = std::uint32_t(period) - phase + 50;
            }
            const std::uint32_t aligned = wait;
            if (carry != 0) wait = carry;
            std::uint32_t code = queue_.TimedPop(wait);
            carry = 0;
            if (code == CodeArchive && sampled_ && aligned != INFINITE)
                carry = aligned - ((clock.ticks() - lastSampleTick_) % aligned);
            switch (code) {
            case CodeEnd:
                return;
            case CodeSample:
                if (aligned == INFINITE) break;
                if (resync_) {
                    resync_ = false;
                    // Back onto the whole-second grid after a start.
                    const std::uint32_t p = std::uint32_t(clock.utcMs() % 1000);
                    if (p < 50) ::Sleep(50 - p);
                }
                if (web_) break;
                Sample();
                break;
            case CodeStart:
                if (web_) break;
                Sample();
                resync_ = true;
                break;
            case CodeArchive:
                ProcessArchiveRequest();
                break;
            default:
                break;
            }
        }
    } catch (const std::exception& e) {
        const std::string text = std::string("GraphBlock: Thread failed ('") + e.what() + "'). Executing clean shutdown.";
        KPN::Utility::ShowMessageBox("Fatal Error", text.c_str(), static_cast<KPN::Utility::System::MT::Type>(9));
        manager_.RequestShutdown();
    } catch (...) {
        KPN::Utility::ShowMessageBox("Fatal Error", "GraphBlock: Thread failed. Executing clean shutdown.",
                                     static_cast<KPN::Utility::System::MT::Type>(9));
        manager_.RequestShutdown();
    }
}

void GraphBlock::Sample()
{
    // A tag that the PLC has not delivered yet holds no value of its own:
    // its 0 would be recorded and archived as a dip. No sample until every
    // tag of the block has had one.
    for (const auto& s : live_)
        if (!s->HasHadValue()) return;
    const Clock& clock = env_.GetClock();
    lastSampleTick_ = clock.ticks();
    sampled_ = true;
    std::uint32_t count = GetCount();
    const std::uint64_t previous = GetTime(previousIndex_);
    const std::uint32_t index = GetWriteIndex() % capacity_;
    const std::uint64_t now = (clock.utcMs() + 50) / 1000 * 1000;
    if (count != 0 && previous == now) return;
    for (auto& s : live_) s->SampleInto(index);
    SetTime(index, now);
    SetMark(index);
    if (count < capacity_ - 1) SetCount(++count);
    const std::uint32_t next = (index + 1) % capacity_;
    SetWriteIndex(next);
    const std::int64_t oldest = std::int64_t(next) - std::int64_t(count);
    oldest_ = std::uint32_t(oldest < 0 ? oldest + capacity_ : oldest);
    if (continuousSaving_ && !web_) fileManager_->AppendSample(tdbName_, index, now, count, oldest_);
    {
        ScopedLock lock(&liveLock_);
        NotifyControls();
        startMark_ = false;
    }
    {
        ScopedLock lock(&stateLock_);
        if (remainingStopDelay_ != 0 && --remainingStopDelay_ == 0) {
            // Sampling ends here; the rest of the stop (state, files, web
            // processes) runs on the GUI thread.
            stopPending_ = true;
            ::GraphBlockManager* manager = &manager_;
            const std::uint16_t id = id_;
            KPN::Utility::WorkQueue::Instance().Post([manager, id] { manager->StartStopGraphBlock(id, 0, 1); });
        }
    }
    previousIndex_ = index;
}

}  // namespace Trend
