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
  GraphBlock(GraphEnvironmentAbs& environment, const GraphBlockRecord& record, const std::vector<GraphTagEntry>& tags,
             std::uint16_t serial, ::GraphBlockManager& manager, bool web, GraphSharedMemory& memory,
             const boost::shared_ptr<Notificator>& notificator);
  ~GraphBlock() override;

  std::uint16_t GetId() const { return m_id; }
  std::uint16_t GetSerial() const { return m_serial; }
  std::uint32_t GetCapacity() const { return m_capacity; }
  std::uint32_t GetSeriesCount() const { return std::uint32_t(m_live.size()); }
  std::int64_t GetSamplePeriodMs() const { return m_period.GetMilliseconds(); }
  const ConstDynamic<Milliseconds>& GetPeriod() const { return m_period; }
  bool IsRecording() const { return m_recording; }
  bool IsBlocked() const { return m_blocked; }
  bool IsWeb() const { return m_web; }
  Value* GetStateValue() const { return m_stateValue.get(); }
  bool IsArchivingEnabled() const { return m_archiving; }
  bool IsContinuousSaving() const { return m_continuousSaving; }
  FileManager& GetFileManager() { return *m_fileManager; }
  const std::vector<std::unique_ptr<TagSeries>>& GetLiveSeries() const { return m_live; }
  TagSeries* FindTagSeries(std::uint32_t tagId, bool viewer) const;
  GraphDataSeries* GetTimeStampSeries(bool viewer) { return viewer ? &m_viewerTimes : &m_liveTimes; }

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
  std::uint16_t GetConfirmationId(int which) const { return which >= 0 && which < 4 ? m_confirmIds[which] : 0xFFFF; }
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
  void SetArchiveRequest(std::uint16_t action) { m_pendingAction = action; }
  std::uint16_t GetArchiveRequest() const { return m_pendingAction; }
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
  std::uint32_t GetOldestIndex() const { return m_oldest; }
  void SetOldestIndex(std::uint32_t oldest) { m_oldest = oldest; }

  std::uint32_t GetViewerWritePosition() const { return m_viewerWrite; }
  std::uint32_t GetViewerCount() const { return m_viewerCount; }
  std::uint64_t GetViewerTime(std::uint32_t slot) const;
  void SetViewerTime(std::uint32_t slot, std::uint64_t time);

  // Sampling thread.
  void Sample();
  std::uint16_t GetRemainingStopDelay() const { return m_remainingStopDelay; }

 protected:
  void Run() override;
  void RequestStop() override { m_queue.Push(CodeEnd); }

 private:
  std::uint32_t Word(std::uint32_t offset) const;
  void SetWord(std::uint32_t offset, std::uint32_t value);
  void Watch(Value& value);
  void Unwatch(Value& value);
  void SubscribeTags(bool on);
  bool StartHolds() const { return m_startTrigger && m_startTrigger->IsMet(); }
  bool StopHolds() const { return m_stopTrigger && m_stopTrigger->IsMet(); }
  std::unique_ptr<TriggerCondition> CreateTrigger(const unsigned char* record);
  void SetState(bool on);
  int ReadArchive(const std::string& path, bool view);
  std::string ArchivePath(const std::string& name, bool fullPath, const char* notAbsolute, bool& ok) const;

  GraphEnvironmentAbs& m_env;
  ::GraphBlockManager& m_manager;
  std::uint16_t m_id;
  std::uint16_t m_serial;
  std::uint32_t m_capacity;
  ConstDynamic<Milliseconds> m_period;
  ConstDynamic<std::string> m_directory, m_template, m_thirdText;
  std::unique_ptr<TriggerCondition> m_startTrigger, m_stopTrigger;
  std::uint16_t m_stopDelay;
  std::uint16_t m_remainingStopDelay = 0;
  std::atomic<bool> m_recording{false};
  std::atomic<bool> m_stopPending{false};
  bool m_clearAtStart, m_archiving, m_directoryFlag, m_continuousSaving, m_resume;
  std::atomic<bool> m_startMark{true};
  bool m_blocked = false;
  bool m_exportPending = false;
  bool m_web;
  std::vector<Value*> m_values;
  std::vector<std::unique_ptr<TagSeries>> m_live, m_viewer;
  TimeStampSeries m_liveTimes, m_viewerTimes;
  mutable CRITICAL_SECTION m_stateLock, m_liveLock, m_viewerLock;
  GraphControlList m_liveControls, m_viewerControls;
  std::unique_ptr<StringValue> m_archiveName;
  std::uint16_t m_pendingAction = 0xFFFF;
  std::unique_ptr<FileManager> m_fileManager;
  std::uint16_t m_confirmIds[4];
  KPN::Utility::BlockingQueue<std::uint32_t> m_queue;
  std::uint32_t m_oldest = 0;
  std::uint32_t m_viewerWrite = 0, m_viewerCount = 0;
  std::vector<std::uint64_t> m_viewerTimes64;
  std::string m_tdbName;
  std::unique_ptr<Value> m_stateValue;
  GraphSharedMemory::Segment* m_segment;
  boost::shared_ptr<Notificator> m_notificator;
  // Sampling thread state.
  std::uint32_t m_lastSampleTick = 0;
  bool m_sampled = false;
  bool m_resync = false;
  std::uint32_t m_previousIndex = 0;
};

}  // namespace Trend
