/*
 * Builds the project's events from the file and drives them in cycles. Deserialize loads the
 * scripts first, then sizes the time slots, reads the trigger definitions and last the events,
 * whose constructors are given those definitions. From then on Cycle delivers the queued
 * notifications, lets the events check themselves, commits changed tag subscriptions and empties
 * the set of changed tags. Notify reaches the events at once or fills the queue that the next
 * Cycle takes. With no events loaded, Cycle and Notify return true and do nothing.
 */
#include "script/EventManager.h"

#include "script/ScriptManagerAbs.h"
#include "script/event/ChangedTagSet.h"
#include "script/event/EventEnvironmentAbs.h"
#include "script/event/EventTypes.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/TagSubscriber.h"
#include "utility/Log.h"

namespace {

using KPN::DeSer::U16At;
using KPN::DeSer::U32At;

// Offsets come from the file, so the range is tested first; when it does not fit, the reader is
// not moved.
bool SeekTo(KPN::DeSer::SectionReader& reader, uint64_t offset, uint64_t bytes) {
  if (!reader.Fits(offset, 1, bytes)) return false;
  reader.Seek(offset, "events");
  return true;
}

// Posts the file error unless the read it guards got through.
class LoadErrorReport {
 public:
  explicit LoadErrorReport(EventEnvironmentAbs& environment) : m_environment(environment) {}
  // Covers the early returns of the read functions, which therefore post nothing themselves, and
  // an exception passing through them.
  ~LoadErrorReport() {
    if (m_armed) SystemMessage::CannotReadFile(m_environment.GetProjectFilePath(), SystemMessage::ActionContinue);
  }
  void Disarm() { m_armed = false; }

 private:
  EventEnvironmentAbs& m_environment;
  bool m_armed = true;
};

}  // namespace

EventManager::EventManager(ProjectAbs&, std::shared_ptr<EventEnvironmentAbs> environment,
                           const ScriptManagerCreator& createScripts)
    : EventManager(std::move(environment), createScripts) {}

EventManager::EventManager(std::shared_ptr<EventEnvironmentAbs> environment, const ScriptManagerCreator& createScripts)
    : m_environment(environment ? std::move(environment) : std::make_shared<EventEnvironmentNull>()) {
  // Made in the body, when the other members already exist, since the creator receives this
  // manager. While it runs, GetScriptManager still returns null; afterwards m_scripts is never
  // null, because a missing creator or a null result gives the null manager.
  m_scripts = createScripts ? createScripts(*this) : nullptr;
  if (!m_scripts) m_scripts.reset(new ScriptManagerNull());
  // Deliveries of tag changes are recorded from now on.
  ChangedTagSet::Instance();
}

// The events go first, last one to first, while the script manager and the changed-tag set still
// exist. The explicit reset then deletes the scripts while the slot table and the environment are
// still alive.
EventManager::~EventManager() {
  while (!m_events.empty()) m_events.pop_back();
  ChangedTagSet::Destroy();
  m_scripts.reset();
}

bool EventManager::Deserialize(KPN::DeSer::SectionReader& reader, const uint8_t* header) {
  m_cycleTime = U16At(header, 402);
  if (!m_scripts->Deserialize(reader, header)) return false;
  // Must come before ReadEvents: the event constructors receive this manager and can reach the
  // slot table through it.
  m_slots.ResizeForScripts(U16At(header, 420));
  if (!ReadTriggerDefinitions(reader, header)) return false;
  return ReadEvents(reader, header);
}

bool EventManager::ReadTriggerDefinitions(KPN::DeSer::SectionReader& reader, const uint8_t* header) {
  const uint16_t n = U16At(header, 358);
  if (n == 0) return true;
  LoadErrorReport report(*m_environment);
  m_definitions.clear();
  // One seek serves the whole table, which is then read in sequence; 3 definitions need 24 bytes.
  if (!SeekTo(reader, U32At(header, 360), 8u * n)) return false;
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t head[4];
    TriggerDefinition definition;
    if (!reader.TryRead(head, sizeof head) || !reader.TryRead(definition.payload, sizeof definition.payload))
      return false;
    definition.kind = head[0];
    // One unknown kind fails the whole load, unlike an unknown event type, which is only skipped.
    if (definition.kind > EventTriggerKind::ScreenChange) return false;
    m_definitions.push_back(definition);
  }
  report.Disarm();
  return true;
}

// The table holds 8 bytes per event, the type and then the offset of its data: for event 2 they
// lie at 16 and 20. At that offset follow an 8-byte head, 4 bytes per trigger index and the record
// of the type. With 3 triggers the record starts 8 + 12 = 20 bytes in.
bool EventManager::ReadEvents(KPN::DeSer::SectionReader& reader, const uint8_t* header) {
  const uint16_t n = U16At(header, 386);
  if (n == 0) return true;
  LoadErrorReport report(*m_environment);
  std::vector<uint8_t> table(8u * n);
  if (!SeekTo(reader, U32At(header, 396), table.size()) || !reader.TryRead(table.data(), table.size())) return false;
  for (uint16_t e = 0; e < n; ++e) {
    const uint32_t type = U32At(table.data(), 8u * e);
    const uint32_t offset = U32At(table.data(), 8u * e + 4);
    uint8_t headBytes[8];
    if (!SeekTo(reader, offset, sizeof headBytes) || !reader.TryRead(headBytes, sizeof headBytes)) return false;
    EventRecordHeader head;
    head.flags = headBytes[0];
    head.triggerCount = U16At(headBytes, 2);
    head.intervalParameter = U32At(headBytes, 4);
    std::vector<uint32_t> indices(head.triggerCount, 0xFFFFFFFFu);
    for (uint32_t& index : indices) {
      uint8_t b[4];
      if (!reader.TryRead(b, sizeof b)) return false;
      index = U32At(b, 0);
    }
    // Types this runtime does not know read no record.
    if (type >= kTypeCount) continue;
    std::vector<uint8_t> record(EventRecordSize(type));
    if (!record.empty() && !reader.TryRead(record.data(), record.size())) return false;
    m_events.push_back(CreateEvent(type, header, indices, head, record));
  }
  // The definitions serve construction only; an event must not keep a reference into this list.
  m_definitions.clear();
  report.Disarm();
  KPN_LOG(kq::Logger::Log::Info, "EventTrigger")
      << "Events: " << m_events.size() << " of " << n << ", " << m_slots.Size() << " time slots\n";
  return true;
}

// Related types share a class and differ by flags. For WeekdayTimeEvent the first flag marks the
// tag variants and the second the weekly ones: Weekdays gives false, false and WeeklyTags true,
// true. The caller has already limited type to below kTypeCount, so the casts to uint8_t lose
// nothing.
std::unique_ptr<Event> EventManager::CreateEvent(uint32_t type, const uint8_t* h, const std::vector<uint32_t>& i,
                                                 const EventRecordHeader& head, const std::vector<uint8_t>& r) {
  const std::vector<TriggerDefinition>& d = m_definitions;
  using namespace EventType;
  switch (type) {
    case Cyclic: return std::unique_ptr<Event>(new CyclicEvent(*this, h, d, i, head));
    case Compare: return std::unique_ptr<Event>(new CompareEvent(*this, h, d, i, head, r));
    case InRange:
    case OutOfRange: return std::unique_ptr<Event>(new RangeEvent(*this, h, d, i, head, r, type == InRange));
    case ValueChange: return std::unique_ptr<Event>(new ValueChangeEvent(*this, h, d, i, head, r));
    case ScreenShown: return std::unique_ptr<Event>(new ScreenShownEvent(*this, h, d, i, head, r));
    case RecipeRead:
      return std::unique_ptr<Event>(new NotificationEvent(*this, h, d, i, head, RecipeRead, U16At(r.data(), 0)));
    case DateTime:
    case DateTimeTags: return std::unique_ptr<Event>(new DateTimeEvent(*this, h, d, i, head, r, type == DateTimeTags));
    case Weekdays:
    case WeekdaysTags:
    case Weekly:
    case WeeklyTags:
      return std::unique_ptr<Event>(new WeekdayTimeEvent(
          *this, h, d, i, head, r, type == WeekdaysTags || type == WeeklyTags, type == Weekly || type == WeeklyTags));
    case Hourly:
    case HourlyTag: return std::unique_ptr<Event>(new HourlyEvent(*this, h, d, i, head, r, type == HourlyTag));
    case Monthly:
    case MonthlyTags:
    case Yearly:
    case YearlyTags:
      return std::unique_ptr<Event>(new CalendarEvent(
          *this, h, d, i, head, r, type == MonthlyTags || type == YearlyTags, type == Yearly || type == YearlyTags));
    case AlarmSeverity0:
    case AlarmSeverity1:
    case AlarmOther: return std::unique_ptr<Event>(new AlarmEvent(*this, h, d, i, head, uint8_t(type)));
    default:  // the first screen and the start-up
      return std::unique_ptr<Event>(new NotificationEvent(*this, h, d, i, head, uint8_t(type)));
  }
}

bool EventManager::Cycle() {
  if (m_events.empty()) return true;
  // Notifications raised while these are delivered wait for the next cycle.
  std::vector<Notification> queued;
  // The swap also protects the loop below: a Notify call made from OnNotify appends to m_queue,
  // which could invalidate iterators if the loop ran over that vector itself.
  queued.swap(m_queue);
  // Notifications go out in the order they were queued, each to all events before the next, and
  // ahead of the cycle check of the same pass.
  for (const Notification& n : queued)
    for (auto& event : m_events) event->OnNotify(n.kind, n.parameter);
  for (auto& event : m_events) event->CheckCycle(false);
  // One commit covers whatever subscription changes were flagged up to here, including those made
  // during this pass.
  if (m_scripts->AreSubscriptionsChanged()) {
    TagSubscriber::Instance().Commit();
    m_scripts->ClearSubscriptionsChanged();
  }
  // Cleared last, so that the recorded changes remain available while the events are checked.
  ChangedTagSet::Instance().Clear();
  return true;
}

bool EventManager::HasEventOfType(uint8_t type) const {
  for (const auto& event : m_events)
    if (event->GetType() == type) return true;
  return false;
}

// An immediate notification overtakes queued ones: after Notify(false, 20, p) and Notify(true, 7,
// p), the events see 7 first and 20 in the next cycle. Without events a notification is dropped,
// not kept for events loaded later.
bool EventManager::Notify(bool immediate, uint8_t kind, uint32_t parameter) {
  if (m_events.empty()) return true;
  if (immediate) {
    for (auto& event : m_events) event->OnNotify(kind, parameter);
  } else {
    m_queue.push_back({kind, parameter});
  }
  return true;
}

void EventManager::StartAll() {
  for (auto& event : m_events) event->Start();
}

void EventManager::StopAll() {
  for (auto& event : m_events) event->Stop();
}
