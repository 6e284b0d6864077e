// The alarm logic both kinds of process share: decides whether a new entry is
// taken, stores it through the history, keeps the alarm list window up to
// date, builds acknowledgement entries, answers which alarms await
// acknowledgement, clears and exports the history, holds the list's text
// filter and drives the alarm-pending and history-full indicator tags.
// GUI thread only; no lock.
#pragma once

#include "alarm/AlarmContainer.h"
#include "alarm/FileSaver.h"
#include "alarm/History.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class BitValue;
class UpdateObserver;
class Value;

namespace Alarm {

class WindowAbs;

class ServiceBackend {
 public:
  // Receives the event kinds 21, 22 and 23 of raised system entries, queued
  // for the event manager's next cycle.
  typedef boost::function<void(int kind)> EventNotifier;
  typedef boost::function<std::uint32_t()> Clock;

  ServiceBackend(const boost::shared_ptr<History>& history, const boost::shared_ptr<FileSaver>& fileSaver,
                 const EventNotifier& events, std::uint32_t alarmBaseId, bool acknowledgeWhileActive, Value* pendingTag,
                 Value* historyFullTag);
  virtual ~ServiceBackend() {}

  virtual void Subscribe(UpdateObserver& observer);
  virtual void Unsubscribe(UpdateObserver& observer);
  virtual bool SetWindow(WindowAbs* window);
  virtual void ResetWindow(WindowAbs* window);
  virtual int NotifyWindow(Alarm entry);
  virtual int Refresh(int first, int second);
  virtual void UpdateIndicators();
  virtual void ClearAllHistory();
  virtual void ClearSysHistory();
  virtual int Acknowledge(const Alarm& entry);
  virtual void SaveHistory(bool systemOnly, const std::string& path, char separator, std::uint32_t dateFilter,
                           bool withSeverity);
  virtual void SaveWindowEntries(const std::string& path, char separator, std::uint32_t dateFilter,
                                 bool ignoreTextFilter, bool withSeverity);
  virtual void ClearHistory(const std::vector<std::uint8_t>& numberMask);
  virtual bool LoadHistory(bool keepUnstored);
  // 0 taken, 1 not taken, 2 taken and the entry list was replaced.
  virtual int AppendEntry(Alarm entry);
  virtual const std::string& GetFilterText() const { return m_filterText; }
  virtual void SetFilter(bool active, const std::string& text);
  virtual bool IsFilterActive() const { return m_filterActive; }
  virtual void SetEntries(const AlarmContainer& entries);
  virtual void SetChangedCallback(const boost::function<void()>& callback) { m_changed = callback; }
  virtual bool IsHistoryFull() const { return m_history->IsFull(); }
  virtual AlarmContainer& GetEntries() { return m_history->GetEntries(); }
  virtual std::uint32_t GetEntryCount() const { return m_history->GetCount(); }
  AlarmContainer::iterator Begin() { return m_history->begin(); }
  AlarmContainer::const_iterator Begin() const { return m_history->begin(); }
  AlarmContainer::iterator End() { return m_history->end(); }
  AlarmContainer::const_iterator End() const { return m_history->end(); }
  virtual void GetKeptEntries(AlarmContainer& out) const { m_history->GetKeptEntries(out); }
  virtual std::uint32_t GetAlarmCount() const { return m_alarmCount; }
  virtual bool AwaitsAcknowledge(const Alarm& entry) const;
  // Newest first, at most one entry per alarm.
  virtual AlarmContainer GetEntriesToAcknowledge(bool onlySelected) const;
  virtual int FillWindow(int first, int second);

  // The acknowledgement entry of the entry's alarm at the current time.
  Alarm MakeAcknowledgement(const Alarm& entry) const;
  std::uint32_t GetAlarmBaseId() const { return m_alarmBaseId; }
  WindowAbs* GetWindow() const { return m_window; }
  const boost::shared_ptr<History>& GetHistory() const { return m_history; }
  // The clock of new entries (the panel clock unless a test sets one).
  void SetClock(const Clock& clock) { m_clock = clock; }
  std::uint32_t Now() const { return m_clock(); }
  // The answer of the pending rule (cached).
  bool IsAlarmPending();
  // Around a burst of entries appended in one pass: their history writes
  // may go to the flash together and the window's reactions to each are
  // done once at the end. Holds nest.
  void BeginBurst();
  void EndBurst();

 private:
  void ForEachAlarmTag(const boost::function<void(BitValue&)>& visit) const;
  bool IsRecognised(const Alarm& entry) const;
  int SaveInHistory(const Alarm& entry);
  bool ComputePending() const;

  boost::shared_ptr<History> m_history;
  boost::shared_ptr<FileSaver> m_fileSaver;
  Value* m_pendingTag;
  Value* m_historyFullTag;
  bool m_pendingDirty;
  bool m_pendingCached;
  std::uint32_t m_alarmCount;
  WindowAbs* m_window;
  std::uint32_t m_alarmBaseId;
  boost::function<void()> m_changed;
  bool m_acknowledgeWhileActive;
  std::string m_filterText;
  bool m_filterActive;
  EventNotifier m_events;
  Clock m_clock;
  std::uint32_t m_bursts;
  // The window whose updates the open burst holds (null when none, or
  // when it went during the burst).
  WindowAbs* m_heldWindow;
};

}  // namespace Alarm
