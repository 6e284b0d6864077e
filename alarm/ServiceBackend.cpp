#include "alarm/ServiceBackend.h"

#include "alarm/PanelSeconds.h"
#include "alarm/WindowAbs.h"
#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"
#include "tags/store/TagSubscriber.h"
#include "tags/store/UpdateObserver.h"

#include <stdexcept>

namespace Alarm {

namespace {

const int EventKindOfSeverity[] = {21, 22, 23};

BitValue* AlarmTag(std::uint32_t tagId) {
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  return store ? dynamic_cast<BitValue*>(store->GetValue(tagId)) : nullptr;
}

}  // namespace

ServiceBackend::ServiceBackend(const boost::shared_ptr<History>& history, const boost::shared_ptr<FileSaver>& fileSaver,
                               const EventNotifier& events, std::uint32_t alarmBaseId, bool acknowledgeWhileActive,
                               Value* pendingTag, Value* historyFullTag)
    : m_history(history),
      m_fileSaver(fileSaver),
      m_pendingTag(pendingTag),
      m_historyFullTag(historyFullTag),
      m_pendingDirty(true),
      m_pendingCached(false),
      m_alarmCount(history->GetAlarmCount()),
      m_window(nullptr),
      m_alarmBaseId(alarmBaseId),
      m_acknowledgeWhileActive(acknowledgeWhileActive),
      m_filterActive(false),
      m_events(events),
      m_clock(PanelSeconds()),
      m_bursts(0),
      m_heldWindow(nullptr) {
  UpdateIndicators();
}

void ServiceBackend::ForEachAlarmTag(const boost::function<void(BitValue&)>& visit) const {
  for (std::uint32_t k = 0; k < m_alarmCount; ++k)
    if (BitValue* tag = AlarmTag(m_alarmBaseId + k)) visit(*tag);
}

void ServiceBackend::Subscribe(UpdateObserver& observer) {
  ForEachAlarmTag([&observer](BitValue& tag) {
    tag.GetData()->AddObserver(&observer);
    TagSubscriber::Instance().Subscribe(&tag);
    if (tag.referencedValue) TagSubscriber::Instance().Subscribe(tag.referencedValue);
  });
}

void ServiceBackend::Unsubscribe(UpdateObserver& observer) {
  ForEachAlarmTag([&observer](BitValue& tag) {
    tag.GetData()->RemoveObserver(&observer);
    TagSubscriber::Instance().Unsubscribe(&tag);
    if (tag.referencedValue) TagSubscriber::Instance().Unsubscribe(tag.referencedValue);
  });
}

bool ServiceBackend::SetWindow(WindowAbs* window) {
  const bool changed = window != m_window;
  m_window = window;
  if (m_bursts > 0 && m_heldWindow != m_window) {
    if (m_heldWindow) m_heldWindow->ReleaseUpdates();
    m_heldWindow = m_window;
    if (m_heldWindow) m_heldWindow->HoldUpdates();
  }
  return changed;
}

void ServiceBackend::ResetWindow(WindowAbs* window) {
  // A window that leaves during a burst gets its held updates now, while
  // it still exists (it may be shown again later).
  if (window && window == m_heldWindow) {
    m_heldWindow = nullptr;
    window->ReleaseUpdates();
  }
  if (window == m_window) m_window = nullptr;
}

void ServiceBackend::BeginBurst() {
  if (m_bursts++ > 0) return;
  m_history->HoldWrites();
  m_heldWindow = m_window;
  if (m_heldWindow) m_heldWindow->HoldUpdates();
}

void ServiceBackend::EndBurst() {
  if (m_bursts == 0 || --m_bursts > 0) return;
  m_history->ReleaseWrites();
  WindowAbs* window = m_heldWindow;
  m_heldWindow = nullptr;
  if (window) window->ReleaseUpdates();
}

bool ServiceBackend::IsRecognised(const Alarm& entry) const {
  return entry.IsValid() && (entry.IsSystemEntry() || entry.GetNumber() < m_alarmCount);
}

int ServiceBackend::NotifyWindow(Alarm entry) {
  if (!m_window) return 0;
  m_window->AssignDisplayClass(entry);
  const bool accepted = m_window->Accepts(entry);
  bool removed = false;
  if (m_window->IsHistoryView()) {
    Alarm dropped;
    if (m_history->GetLastDropped(dropped)) removed = m_window->RemoveEntry(dropped);
  } else {
    m_window->RemoveAlarm(entry, entry.IsInactive());
    removed = true;
  }
  bool inserted = false;
  if (accepted && entry.IsShown(m_window->ShowsProjectHistory(), m_window->ShowsSystemHistory())) {
    m_window->InsertEntry(entry);
    inserted = true;
  }
  m_window->EndUpdate(inserted || (accepted && removed));
  return m_window->Update();
}

int ServiceBackend::Refresh(int first, int second) {
  const int filled = FillWindow(first, second);
  return m_window ? m_window->Redraw() : filled;
}

bool ServiceBackend::ComputePending() const {
  const AlarmContainer& entries = m_history->GetEntries();
  if (entries.empty()) return false;
  std::vector<bool> seen(m_alarmCount, false);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!IsRecognised(*it) || it->IsSystemEntry() || seen[it->GetNumber()]) continue;
    seen[it->GetNumber()] = true;
    if (it->NeedsAcknowledge() && (it->IsActive() || !it->IsAcknowledgement())) return true;
  }
  return false;
}

bool ServiceBackend::IsAlarmPending() {
  if (m_pendingDirty) {
    m_pendingCached = ComputePending();
    m_pendingDirty = false;
  }
  return m_pendingCached;
}

void ServiceBackend::UpdateIndicators() {
  const bool pending = IsAlarmPending();
  if (m_pendingTag) m_pendingTag->Set(pending);
  if (m_historyFullTag) m_historyFullTag->Set(IsHistoryFull());
}

void ServiceBackend::ClearAllHistory() {
  m_history->ClearProjectEntries(std::vector<std::uint8_t>());
  m_history->Load(true);
  m_pendingDirty = true;
  Refresh(0, 0);
}

void ServiceBackend::ClearSysHistory() {
  m_history->ClearSystemEntries();
  m_history->Load(true);
  Refresh(0, 0);
}

Alarm ServiceBackend::MakeAcknowledgement(const Alarm& entry) const {
  BitValue* definition = entry.GetDefinition();
  if (!definition) return Alarm();
  Alarm ack(definition, Now(), definition->GetBool() ? Alarm::KindAckActive : Alarm::KindAckInactive);
  ack.TakeValue();
  return ack;
}

int ServiceBackend::Acknowledge(const Alarm& entry) { return AppendEntry(MakeAcknowledgement(entry)); }

void ServiceBackend::SaveHistory(bool systemOnly, const std::string& path, char separator, std::uint32_t dateFilter,
                                 bool withSeverity) {
  m_fileSaver->Save(m_history->GetEntries(), path, systemOnly, withSeverity, separator, dateFilter);
}

void ServiceBackend::SaveWindowEntries(const std::string& path, char separator, std::uint32_t dateFilter,
                                       bool ignoreTextFilter, bool withSeverity) {
  if (!m_window) return;
  ServiceAbs* service = m_window->GetService();
  AlarmContainer selected;
  for (const Alarm& entry : m_history->GetEntries()) {
    if (!IsRecognised(entry) || !m_window->IsNumberSelected(entry.GetNumber())) continue;
    if (ignoreTextFilter || !service || entry.PassesTextFilter(*service)) selected.push_back(entry);
  }
  m_fileSaver->Save(selected, path, false, withSeverity, separator, dateFilter);
}

void ServiceBackend::ClearHistory(const std::vector<std::uint8_t>& numberMask) {
  m_history->ClearProjectEntries(numberMask);
}

bool ServiceBackend::LoadHistory(bool keepUnstored) {
  m_pendingDirty = true;
  return m_history->Load(keepUnstored);
}

int ServiceBackend::SaveInHistory(const Alarm& entry) {
  const int result = m_history->Add(entry);
  if (result < 0 || result > 2) throw std::runtime_error("ServiceBackend::SaveInHistory");
  return result;
}

int ServiceBackend::AppendEntry(Alarm entry) {
  const bool project = !entry.IsSystemEntry();
  // Refused before any lookup: the number indexes per-alarm tables.
  if (project && entry.GetNumber() >= m_alarmCount) return 1;
  const Alarm* latest = project ? m_history->FindLatest(entry.GetNumber()) : nullptr;
  if (project && latest && entry.IsCoveredBy(*latest)) return 1;
  if (entry.GetState() == Alarm::StateActive && entry.IsSystemEntry() && m_events) {
    const std::uint8_t severity = entry.GetSeverity();
    if (severity < 3) m_events(EventKindOfSeverity[severity]);
  }
  if (project) m_pendingDirty = true;
  if (latest && IsRecognised(*latest)) entry.LinkToPrevious(*latest);
  const int result = SaveInHistory(entry);
  if (result == 1) return 1;
  NotifyWindow(entry);
  if (m_changed) m_changed();
  return result;
}

void ServiceBackend::SetFilter(bool active, const std::string& text) {
  m_filterText = text;
  if (m_filterActive || active) {
    m_filterActive = active;
    if (m_window) {
      FillWindow(0, 0);
      m_window->FilterChanged();
    }
  }
}

void ServiceBackend::SetEntries(const AlarmContainer& entries) {
  m_history->SetEntries(entries);
  m_pendingDirty = true;
}

bool ServiceBackend::AwaitsAcknowledge(const Alarm& entry) const {
  if (!entry.NeedsAcknowledge()) return false;
  return entry.IsInactive() ? true : m_acknowledgeWhileActive;
}

AlarmContainer ServiceBackend::GetEntriesToAcknowledge(bool onlySelected) const {
  AlarmContainer result;
  std::vector<bool> seen(m_alarmCount, false);
  const AlarmContainer& entries = m_history->GetEntries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->IsSystemEntry() || it->GetNumber() >= m_alarmCount) continue;
    if (onlySelected && m_window && !m_window->IsNumberSelected(it->GetNumber())) continue;
    if (seen[it->GetNumber()]) continue;
    seen[it->GetNumber()] = true;
    if (AwaitsAcknowledge(*it)) result.push_back(*it);
  }
  return result;
}

int ServiceBackend::FillWindow(int first, int second) {
  if (!m_window) return 1;
  m_window->Clear(first, second);
  AlarmContainer& entries = m_history->GetEntries();
  if (entries.empty()) return 0;
  ServiceAbs* service = m_window->GetService();
  const bool project = m_window->ShowsProjectHistory();
  const bool system = m_window->ShowsSystemHistory();
  std::vector<bool> seen(m_alarmCount, false);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    m_window->AssignDisplayClass(*it);
    if (!IsRecognised(*it)) continue;
    if (!it->IsSystemEntry()) {
      if (seen[it->GetNumber()]) continue;
      seen[it->GetNumber()] = true;
    }
    if (m_window->Accepts(*it) && (!service || it->PassesTextFilter(*service)) && it->IsShown(project, system))
      m_window->AddEntry(*it);
  }
  return 1;
}

}  // namespace Alarm
