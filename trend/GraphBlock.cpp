/*
 * Records a set of tags periodically into a ring in shared memory and keeps separate buffers for
 * viewing archives. Triggers and callers end in SetRunning, which switches the recording and
 * pushes a code into m_queue. The thread in Run waits on that queue and either samples or works on
 * an archive, so the two never overlap. In the segment four leading bytes are followed by the
 * times, one mark per slot and then the control words. A web block uses the same segment but takes
 * no samples.
 */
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

// Turns a missing tag into an exception, so the constructor can work with references and gives up
// on a block whose tags are incomplete.
Value& FindTag(ValueStoreAbs& store, std::uint32_t id) {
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
    : KPN::Utility::Thread(INT_MAX),
      m_env(env),
      m_manager(manager),
      m_id(record.Id()),
      m_serial(serial),
      m_capacity(record.Capacity()),
      m_period(env.GetValueStore(), record.Period(), record.PeriodFromTag()),
      m_directory(env, record.ArchiveDirectory(), record.ArchiveFlags() & 0x04),
      m_template(env, record.ArchiveTemplate(), record.ArchiveFlags() & 0x08),
      m_thirdText(env, record.ThirdText(), record.ArchiveFlags() & 0x10),
      m_stopDelay(record.StopDelay()),
      m_clearAtStart(record.ClearAtStart()),
      m_archiving(record.ArchiveFlags() & 0x01),
      m_directoryFlag(record.ArchiveFlags() & 0x02),
      m_continuousSaving(record.ArchiveFlags() & 0x20),
      m_resume(record.ArchiveFlags() & 0x40),
      m_web(web),
      m_liveTimes(*this, record.Capacity(), false),
      m_viewerTimes(*this, record.Capacity(), true),
      m_queue(CodeSample),
      m_segment(memory.GetSegment(record.Id())),
      m_notificator(notificator) {
  // Created before the triggers below register this block as an observer, since OnTagChanged takes
  // m_stateLock.
  InitializeCriticalSection(&m_stateLock);
  InitializeCriticalSection(&m_liveLock);
  InitializeCriticalSection(&m_viewerLock);
  m_confirmIds[0] = record.ConfirmLoad();
  m_confirmIds[1] = record.ConfirmSaveAuto();
  m_confirmIds[2] = record.ConfirmSaveAs();
  m_confirmIds[3] = record.ConfirmDelete();
  m_fileManager.reset(new FileManager(env, *this, record.ArchiveFileCount()));
  m_stateValue.reset(new NumericValue<unsigned char>(0));
  // Tested before ClearMarks and the series, which work on the segment.
  if (!m_segment) throw Exception("Graph block has no shared memory");
  if (!m_web) m_recording = env.GetGraphRunning(m_serial);
  ValueStoreAbs& store = env.GetValueStore();
  for (const GraphTagEntry& t : tags) m_values.push_back(&FindTag(store, t.tagId));
  m_startTrigger = CreateTrigger(record.StartTrigger());
  m_stopTrigger = CreateTrigger(record.StopTrigger());
  if (!m_web) {
    // Settles the state at load without SetRunning, so no code is queued. When both conditions
    // hold, the stop condition wins: a stopped block stays off and a running one is switched off.
    if (!m_recording && StartHolds() && !StopHolds()) {
      env.SetGraphRunning(m_serial, true);
      m_recording = true;
    } else if (m_recording && StopHolds()) {
      env.SetGraphRunning(m_serial, false);
      m_recording = false;
    }
  }
  if (m_recording) SubscribeTags(true);
  m_stateValue->Set(static_cast<unsigned char>(m_recording ? 1 : 0));

  // The series over the shared memory.
  ClearMarks();
  const bool onDemand = m_web || env.GetCreateGraphBufferOnDemand(m_serial);
  for (const GraphTagEntry& t : tags) {
    Value& v = FindTag(store, t.tagId);
    SharedColumnAbs* column = memory.GetColumn(m_id, t.tagId);
    if (!column) throw Exception("Graph block has no shared memory");
    // Live and viewer series are added in pairs, so one index names the same tag in both lists;
    // ReadArchive relies on that.
    m_live.push_back(TagSeries::MakeLive(*this, m_capacity, t.tagId, t.nameId, v, *column));
    m_viewer.push_back(TagSeries::MakeViewer(*this, m_capacity, t.tagId, t.nameId, v, onDemand));
  }
}

// Order matters: the observers are removed first, then the thread is stopped, and the locks go
// last because the thread uses them until it ends.
GraphBlock::~GraphBlock() {
  if (m_archiveName) Unwatch(*m_archiveName);
  if (m_startTrigger) Unwatch(*m_startTrigger->GetValue());
  if (m_stopTrigger) Unwatch(*m_stopTrigger->GetValue());
  if (m_recording && !m_web) SubscribeTags(false);
  Stop();
  DeleteCriticalSection(&m_stateLock);
  DeleteCriticalSection(&m_liveLock);
  DeleteCriticalSection(&m_viewerLock);
}

// Returns null when the record names no known tag; the block then has no such trigger, which is
// why users test the pointer. The id is copied out with memcpy because the record need not be
// aligned.
std::unique_ptr<TriggerCondition> GraphBlock::CreateTrigger(const unsigned char* record) {
  std::uint32_t id;
  std::memcpy(&id, record, 4);
  Value* v = m_env.GetValueStore().GetValue(id);
  if (!v) return nullptr;
  Watch(*v);
  return MakeTriggerCondition(*v, record);
}

// The observer entry leads to OnTagChanged, the subscription asks for the tag's values. A value
// without data gets the subscription only.
void GraphBlock::Watch(Value& value) {
  if (DataModel::DataAbs* d = value.GetData()) d->AddObserver(this);
  TagSubscriber::Instance().Subscribe(&value);
}

void GraphBlock::Unwatch(Value& value) {
  if (DataModel::DataAbs* d = value.GetData()) d->RemoveObserver(this);
}

// Covers the recorded tags only. Trigger tags are subscribed separately in Watch, since they are
// needed while recording is off.
void GraphBlock::SubscribeTags(bool on) {
  for (Value* v : m_values) {
    if (on)
      TagSubscriber::Instance().Subscribe(v);
    else
      TagSubscriber::Instance().Unsubscribe(v);
  }
}

TagSeries* GraphBlock::FindTagSeries(std::uint32_t tagId, bool viewer) const {
  for (const auto& s : viewer ? m_viewer : m_live)
    if (s->GetTagId() == tagId) return s.get();
  return nullptr;
}

void GraphBlock::SetState(bool on) { m_stateValue->Set(static_cast<unsigned char>(on ? 1 : 0)); }

// Common way of starting and stopping. Calls that change nothing or are refused return before any
// file, subscription or queue is touched.
void GraphBlock::SetRunning(bool run) {
  // Cleared ahead of the returns below: if a delayed stop is refused because the start condition
  // still holds, Run must go on sampling.
  m_stopPending = false;
  if (run == m_recording) return;
  if (m_blocked) {
    SystemMessage::ProtectedOrInvalidPath(
        "Cannot start GraphBlock: It is not allowed to store TDB file on boot medium.", SystemMessage::ActionContinue);
    return;
  }
  // A web block only follows the state; files, subscriptions and samples are not its work.
  if (m_web) {
    m_recording = run;
    SetState(run);
    return;
  }
  if (run) {
    // The stop condition blocks a start, just as the start condition blocks a stop below. While
    // both hold, the block therefore stays as it is.
    if (StopHolds()) return;
    // The export put off by InitArchives has to happen before ClearBuffer and new samples change
    // the file.
    if (m_exportPending) {
      m_fileManager->ExportTdbFile(m_tdbName);
      m_exportPending = false;
    }
    // SetMark stores this flag with the sample; it drops after the controls were notified, so the
    // mark shows where a recording began.
    m_startMark = true;
    if (m_clearAtStart) ClearBuffer();
    m_env.SetGraphRunning(m_serial, true);
    SetState(true);
    SubscribeTags(true);
    ScopedLock lock(&m_liveLock);
    for (GraphControlAbs* c : m_liveControls) c->SetAutoScale(true);
  } else {
    if (StartHolds()) return;
    m_env.SetGraphRunning(m_serial, false);
    if (m_continuousSaving) m_fileManager->ExportTdbFile(m_tdbName);
    SetState(false);
    SubscribeTags(false);
    {
      ScopedLock lock(&m_liveLock);
      NotifyControls();
    }
    m_startMark = false;
  }
  m_recording = run;
  TagSubscriber::Instance().Commit();
  // Wakes Run, which waits without limit while nothing is recorded. CodeStart takes a sample at
  // once; CodeStop has no case of its own and only makes the loop work out its wait again.
  m_queue.Push(run ? CodeStart : CodeStop);
}

// Called for the trigger tags and for the archive name. One tag may serve several of these roles,
// so each is tested in turn.
void GraphBlock::OnTagChanged(DataModel::DataAbs* data) {
  if (m_startTrigger && m_startTrigger->GetValue()->GetData() == data && m_startTrigger->IsMet() && !StopHolds())
    SetRunning(true);
  if (m_stopTrigger && m_stopTrigger->GetValue()->GetData() == data) {
    if (m_stopTrigger->IsMet() && m_recording) {
      ScopedLock lock(&m_stateLock);
      if (m_stopDelay != 0)
        m_remainingStopDelay = m_stopDelay;
      else
        SetRunning(false);
    } else if (StartHolds()) {
      // The start condition holds, so a running countdown is cancelled or a stopped block starts
      // again. If the stop condition is still true, SetRunning refuses that start.
      if (m_recording) {
        ScopedLock lock(&m_stateLock);
        m_remainingStopDelay = 0;
      } else {
        SetRunning(true);
      }
    }
  }
  // The arrival of a name in the watched value is what confirms the pending archive action.
  if (m_archiveName && m_archiveName->GetData() == data) m_env.ConfirmGraphAction(m_id, m_pendingAction);
}

void GraphBlock::RegisterGraphControl(GraphControlAbs* control, bool viewer) {
  if (!viewer) {
    ScopedLock lock(&m_liveLock);
    if (std::find(m_liveControls.begin(), m_liveControls.end(), control) == m_liveControls.end())
      m_liveControls.push_back(control);
    return;
  }
  ScopedLock lock(&m_viewerLock);
  // The times exist only while viewing needs them; without them SetViewerTime drops what it is
  // given.
  if (m_viewerTimes64.empty()) m_viewerTimes64.assign(m_capacity, 0);
  // Still empty after assign only if the capacity is 0.
  if (m_viewerTimes64.empty()) {
    SystemMessage::Error("Cannot instantiate viewer buffer.", SystemMessage::ActionContinue);
    return;
  }
  m_viewerControls.push_back(control);
}

void GraphBlock::UnregisterGraphControl(GraphControlAbs* control, bool viewer) {
  CRITICAL_SECTION* cs = viewer ? &m_viewerLock : &m_liveLock;
  ScopedLock lock(cs);
  GraphControlList& list = viewer ? m_viewerControls : m_liveControls;
  auto it = std::find(list.begin(), list.end(), control);
  if (it != list.end()) list.erase(it);
  // The times are kept while another viewer is registered or a viewed archive still counts
  // samples.
  if (viewer && list.empty() && m_viewerCount == 0) m_viewerTimes64.clear();
}

void GraphBlock::RestartGraphControls() {
  ScopedLock lock(&m_liveLock);
  for (GraphControlAbs* c : m_liveControls) c->PostRestart();
}

void GraphBlock::InvalidateGraphControls() {
  ScopedLock lock(&m_liveLock);
  for (GraphControlAbs* c : m_liveControls) c->Invalidate();
}

void GraphBlock::OnNewData() {
  ScopedLock lock(&m_liveLock);
  NotifyControls();
  m_startMark = false;
}

// Hands over m_liveControls itself, so the caller must hold m_liveLock. Without a notificator
// nothing happens.
void GraphBlock::NotifyControls() {
  if (m_notificator) m_notificator->Notify(m_liveControls);
}

// Sets the live controls to busy; ReadArchive calls it before it overwrites the ring.
void GraphBlock::RefreshControls() {
  ScopedLock lock(&m_liveLock);
  for (GraphControlAbs* c : m_liveControls) c->SetBusy(true);
}

// The slots keep their old contents; a count of 0 is what makes the ring empty. The loading flag
// is set around the change of write index and count.
void GraphBlock::ClearBuffer() {
  m_oldest = 0;
  SetLoading(1);
  SetWriteIndex(0);
  SetCount(0);
  SetLoading(0);
  // Records the empty state, with count 0, in the continuous saving file too.
  if (m_continuousSaving && !m_web) m_fileManager->AppendSample(m_tdbName, 0, 0, 0, 0);
  m_manager.UpdateGraphControl(m_id, 1);
}

void GraphBlock::ClearViewerBuffer() {
  ScopedLock lock(&m_viewerLock);
  // The times are freed only without registered viewers; otherwise just count and write position
  // are reset.
  if (!m_viewerTimes64.empty() && m_viewerControls.empty()) m_viewerTimes64.clear();
  m_viewerWrite = 0;
  m_viewerCount = 0;
  for (GraphControlAbs* c : m_viewerControls) c->Invalidate();
}

// Queued rather than done here, so the caller does not wait for file access and the ring is not
// sampled meanwhile.
void GraphBlock::RequestArchiveJob() {
  if (m_archiving) m_queue.Push(CodeArchive);
}

// Created on first use and cleared on later ones, so a new request never starts with the previous
// name. The block remains the owner of the returned value.
StringValue* GraphBlock::GetArchiveNameValue() {
  if (!m_archiveName) {
    m_archiveName.reset(new StringValue(300, DataModel::StrEncoding::Utf8));
    m_archiveName->SetLocal(true);
    Watch(*m_archiveName);
    return m_archiveName.get();
  }
  ClearArchiveName();
  return m_archiveName.get();
}

void GraphBlock::ClearArchiveName() {
  if (!m_archiveName) return;
  // Without taking the observer off, clearing the text could reach OnTagChanged and confirm the
  // pending action with an empty name.
  Unwatch(*m_archiveName);
  m_archiveName->SetText("");
  Watch(*m_archiveName);
}

// ---- the shared state in the segment ----

std::uint32_t GraphBlock::Word(std::uint32_t offset) const {
  // The control words lie behind times and marks: with capacity 100 and a mark length of 100 they
  // start at byte 4 + 800 + 100 = 904. memcpy is used because that address need not be aligned.
  ScopedLock lock(&m_segment->lock);
  std::uint32_t v;
  std::memcpy(&v, m_segment->address + 4 + 8 * m_capacity + m_segment->markLength + offset, 4);
  return v;
}

void GraphBlock::SetWord(std::uint32_t offset, std::uint32_t value) {
  ScopedLock lock(&m_segment->lock);
  std::memcpy(m_segment->address + 4 + 8 * m_capacity + m_segment->markLength + offset, &value, 4);
}

// Slot 3 lies at byte 4 + 24 = 28. A slot outside the ring gives 0.
std::uint64_t GraphBlock::GetTime(std::uint32_t slot) const {
  if (slot >= m_capacity) return 0;
  ScopedLock lock(&m_segment->lock);
  std::uint64_t t;
  std::memcpy(&t, m_segment->address + 4 + 8 * std::size_t(slot), 8);
  return t;
}

void GraphBlock::SetTime(std::uint32_t slot, std::uint64_t time) {
  if (slot >= m_capacity) return;
  ScopedLock lock(&m_segment->lock);
  std::memcpy(m_segment->address + 4 + 8 * std::size_t(slot), &time, 8);
}

// The write index names the next slot to fill, so the newest sample is one before it, and from 0
// that is the last slot. The result names a sample only while the count is not 0.
std::uint32_t GraphBlock::GetNewestIndex() const {
  const std::uint32_t w = GetWriteIndex();
  return w == 0 ? m_capacity - 1 : w - 1;
}

void GraphBlock::SetMark(std::uint32_t slot) {
  if (slot >= m_capacity) return;
  ScopedLock lock(&m_segment->lock);
  // Writes 0 as well as 1, so a reused slot loses the mark of the sample it held before.
  m_segment->address[4 + 8 * std::size_t(m_capacity) + slot] = m_startMark ? 1 : 0;
}

bool GraphBlock::IsMarked(std::uint32_t slot) const {
  if (slot >= m_capacity) return false;
  ScopedLock lock(&m_segment->lock);
  return m_segment->address[4 + 8 * std::size_t(m_capacity) + slot] != 0;
}

// Position 0 is the newest sample. The lock is held for the whole copy, so no other user of it can
// change times or indexes in between.
void GraphBlock::GetTimesNewestFirst(std::uint32_t first, std::uint32_t count, double* times) const {
  ScopedLock lock(&m_segment->lock);
  const std::uint32_t samples = GetCount();
  const std::int64_t newest = GetNewestIndex();
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint32_t i = first + k;
    if (i >= samples) {
      times[k] = 0.0;
      continue;
    }
    // With capacity 100, newest 2 and i = 5 this is -3, which becomes slot 97; hence the signed
    // type. Positions beyond the sample count were already set to 0.0.
    const std::int64_t slot = newest - std::int64_t(i);
    std::uint64_t t;
    std::memcpy(&t, m_segment->address + 4 + 8 * std::size_t(slot < 0 ? slot + m_capacity : slot), 8);
    times[k] = double(std::int64_t(t));
  }
}

void GraphBlock::GetMarksNewestFirst(std::uint32_t first, std::uint32_t count, unsigned char* marks) const {
  ScopedLock lock(&m_segment->lock);
  const std::int64_t newest = GetNewestIndex();
  const unsigned char* flags = m_segment->address + 4 + 8 * std::size_t(m_capacity);
  for (std::uint32_t k = 0; k < count; ++k) {
    std::int64_t slot = newest - std::int64_t(first + k);
    if (slot < 0) slot += m_capacity;
    // Only the slot range is tested here, not the sample count. With capacity 100 and newest 2,
    // position 110 gives -8 even after the wrap and so reads as unmarked.
    marks[k] = slot >= 0 && slot < std::int64_t(m_capacity) && flags[slot] != 0;
  }
}

void GraphBlock::ClearMarks() {
  // A web block must not wipe marks in a segment that it shares.
  if (m_web) return;
  ScopedLock lock(&m_segment->lock);
  std::memset(m_segment->address + 4 + 8 * std::size_t(m_capacity), 0, m_capacity);
}

std::uint64_t GraphBlock::GetViewerTime(std::uint32_t slot) const {
  ScopedLock lock(&m_viewerLock);
  // Testing the size covers a slot out of range as well as times that have been freed.
  return slot < m_viewerTimes64.size() ? m_viewerTimes64[slot] : 0;
}

void GraphBlock::SetViewerTime(std::uint32_t slot, std::uint64_t time) {
  ScopedLock lock(&m_viewerLock);
  if (slot < m_viewerTimes64.size()) m_viewerTimes64[slot] = time;
}

// ---- the sampling thread ----

void GraphBlock::Run() {
  const Clock& clock = m_env.GetClock();
  // What is left of a wait that an archive job cut short; 0 when there is none.
  std::uint32_t carry = 0;
  try {
    for (;;) {
      std::uint32_t phase = 0;
      std::uint32_t wait = INFINITE;
      // While nothing is to be sampled the wait has no limit and only a queued code wakes the
      // thread.
      if (m_recording && !m_stopPending) {
        std::int64_t period = m_period.GetMilliseconds();
        if (period < 1000) {
          // Periods below one second are raised to 1000 ms, and a period tag gets 1 written back.
          if (m_period.IsDynamic() && m_period.GetValue()) m_period.GetValue()->Set(1);
          period = 1000;
        }
        // The phase within the second of the time stamps' clock, so
        // that the sample falls 50 ms after the whole second it is
        // stamped with (the tick counter's seconds lie elsewhere).
        phase = std::uint32_t(clock.utcMs() % 1000);
        // With a period of 5000 and a phase of 120 the wait is 4930 ms, which ends 50 ms after a
        // whole second again and so takes out the drift of the last pass.
        wait = std::uint32_t(period) - phase + 50;
      }
      const std::uint32_t aligned = wait;
      if (carry != 0) wait = carry;
      // The queue was built with CodeSample, which comes back when the wait runs out without a
      // code.
      std::uint32_t code = m_queue.TimedPop(wait);
      carry = 0;
      // An archive code arriving 1200 ms after the last sample in a 5000 ms wait leaves 3800 ms,
      // so the job does not restart the period. Before the first sample there is no tick to count
      // from.
      if (code == CodeArchive && m_sampled && aligned != INFINITE)
        carry = aligned - ((clock.ticks() - m_lastSampleTick) % aligned);
      switch (code) {
        case CodeEnd: return;
        case CodeSample:
          if (aligned == INFINITE) break;
          if (m_resync) {
            m_resync = false;
            // Back onto the whole-second grid after a start.
            const std::uint32_t p = std::uint32_t(clock.utcMs() % 1000);
            // At 20 ms past the second this sleeps 30 ms, which gives the sample the same 50 ms
            // offset as the later ones.
            if (p < 50) ::Sleep(50 - p);
          }
          if (m_web) break;
          Sample();
          break;
        case CodeStart:
          if (m_web) break;
          // The first sample is taken at the start itself, not after a full period, and so lies
          // off the grid until m_resync brings the next one back.
          Sample();
          m_resync = true;
          break;
        case CodeArchive: ProcessArchiveRequest(); break;
        default: break;
      }
    }
  } catch (const std::exception& e) {
    const std::string text = std::string("GraphBlock: Thread failed ('") + e.what() + "'). Executing clean shutdown.";
    KPN::Utility::ShowMessageBox("Fatal Error", text.c_str(), static_cast<KPN::Utility::System::MT::Type>(9));
    // The loop has ended and the block records no more, so the whole program is asked to close
    // instead of going on without it.
    m_manager.RequestShutdown();
  } catch (...) {
    KPN::Utility::ShowMessageBox("Fatal Error", "GraphBlock: Thread failed. Executing clean shutdown.",
                                 static_cast<KPN::Utility::System::MT::Type>(9));
    m_manager.RequestShutdown();
  }
}

// Adds one sample to the ring. Values, time and mark are stored before the write index moves past
// the slot, so readers that go by the index do not take a half-filled slot for the newest one.
void GraphBlock::Sample() {
  // A tag that the PLC has not delivered yet holds no value of its own:
  // its 0 would be recorded and archived as a dip. No sample until every
  // tag of the block has had one.
  for (const auto& s : m_live)
    if (!s->HasHadValue()) return;
  const Clock& clock = m_env.GetClock();
  m_lastSampleTick = clock.ticks();
  m_sampled = true;
  std::uint32_t count = GetCount();
  const std::uint64_t previous = GetTime(m_previousIndex);
  const std::uint32_t index = GetWriteIndex() % m_capacity;
  // Rounds down after adding 50 ms, so waking slightly early still gives the intended second: 4960
  // becomes 5000, and 4050 becomes 4000.
  const std::uint64_t now = (clock.utcMs() + 50) / 1000 * 1000;
  // A start just before a regular sample can bring two within one second; the second is dropped,
  // so neighbouring samples do not share a time stamp.
  if (count != 0 && previous == now) return;
  for (auto& s : m_live) s->SampleInto(index);
  SetTime(index, now);
  SetMark(index);
  // The count stops at capacity - 1, which leaves the slot to be written next outside the valid
  // range.
  if (count < m_capacity - 1) SetCount(++count);
  const std::uint32_t next = (index + 1) % m_capacity;
  SetWriteIndex(next);
  const std::int64_t oldest = std::int64_t(next) - std::int64_t(count);
  // With capacity 100, count 99 and next 3 the difference is -96, which gives slot 4; slot 3 is
  // the free one.
  m_oldest = std::uint32_t(oldest < 0 ? oldest + m_capacity : oldest);
  if (m_continuousSaving && !m_web) m_fileManager->AppendSample(m_tdbName, index, now, count, m_oldest);
  {
    ScopedLock lock(&m_liveLock);
    NotifyControls();
    m_startMark = false;
  }
  {
    ScopedLock lock(&m_stateLock);
    // Counts samples, not time; 0 means that no stop is under way. The lock is shared with
    // OnTagChanged, which sets and cancels the countdown.
    if (m_remainingStopDelay != 0 && --m_remainingStopDelay == 0) {
      // Sampling ends here; the rest of the stop (state, files, web
      // processes) runs on the GUI thread.
      m_stopPending = true;
      ::GraphBlockManager* manager = &m_manager;
      // The job carries the manager and the id instead of a pointer to this block, because it runs
      // later on another thread.
      const std::uint16_t id = m_id;
      KPN::Utility::WorkQueue::Instance().Post([manager, id] { manager->StartStopGraphBlock(id, 0, 1); });
    }
  }
  // Lets the next call compare its time stamp with this one.
  m_previousIndex = index;
}

}  // namespace Trend
