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

BitValue* AlarmTag(std::uint32_t tagId)
{
    ValueStoreAbs* store = ValueStoreAbs::Installed();
    return store ? dynamic_cast<BitValue*>(store->GetValue(tagId)) : nullptr;
}

} // namespace

ServiceBackend::ServiceBackend(const boost::shared_ptr<History>& history, const boost::shared_ptr<FileSaver>& fileSaver,
                               const EventNotifier& events, std::uint32_t alarmBaseId, bool acknowledgeWhileActive,
                               Value* pendingTag, Value* historyFullTag)
    : history_(history), fileSaver_(fileSaver), pendingTag_(pendingTag), historyFullTag_(historyFullTag),
      pendingDirty_(true), pendingCached_(false), alarmCount_(history->GetAlarmCount()), window_(nullptr),
      alarmBaseId_(alarmBaseId), acknowledgeWhileActive_(acknowledgeWhileActive), filterActive_(false),
      events_(events), clock_(PanelSeconds()), bursts_(0), heldWindow_(nullptr)
{
    UpdateIndicators();
}

void ServiceBackend::ForEachAlarmTag(const boost::function<void(BitValue&)>& visit) const
{
    for (std::uint32_t k = 0; k < alarmCount_; ++k)
        if (BitValue* tag = AlarmTag(alarmBaseId_ + k))
            visit(*tag);
}

void ServiceBackend::Subscribe(UpdateObserver& observer)
{
    ForEachAlarmTag([&observer](BitValue& tag) {
        tag.GetData()->AddObserver(&observer);
        TagSubscriber::Instance().Subscribe(&tag);
        if (tag.referencedValue)
            TagSubscriber::Instance().Subscribe(tag.referencedValue);
    });
}

void ServiceBackend::Unsubscribe(UpdateObserver& observer)
{
    ForEachAlarmTag([&observer](BitValue& tag) {
        tag.GetData()->RemoveObserver(&observer);
        TagSubscriber::Instance().Unsubscribe(&tag);
        if (tag.referencedValue)
            TagSubscriber::Instance().Unsubscribe(tag.referencedValue);
    });
}

bool ServiceBackend::SetWindow(WindowAbs* window)
{
    const bool changed = window != window_;
    window_ = window;
    if (bursts_ > 0 && heldWindow_ != window_) {
        if (heldWindow_)
            heldWindow_->ReleaseUpdates();
        heldWindow_ = window_;
        if (heldWindow_)
            heldWindow_->HoldUpdates();
    }
    return changed;
}

void ServiceBackend::ResetWindow(WindowAbs* window)
{
    // A window that leaves during a burst gets its held updates now, while
    // it still exists (it may be shown again later).
    if (window && window == heldWindow_) {
        heldWindow_ = nullptr;
        window->ReleaseUpdates();
    }
    if (window == window_)
        window_ = nullptr;
}

void ServiceBackend::BeginBurst()
{
    if (bursts_++ > 0)
        return;
    history_->HoldWrites();
    heldWindow_ = window_;
    if (heldWindow_)
        heldWindow_->HoldUpdates();
}

void ServiceBackend::EndBurst()
{
    if (bursts_ == 0 || --bursts_ > 0)
        return;
    history_->ReleaseWrites();
    WindowAbs* window = heldWindow_;
    heldWindow_ = nullptr;
    if (window)
        window->ReleaseUpdates();
}

bool ServiceBackend::IsRecognised(const Alarm& entry) const
{
    return entry.IsValid() && (entry.IsSystemEntry() || entry.GetNumber() < alarmCount_);
}

int ServiceBackend::NotifyWindow(Alarm entry)
{
    if (!window_)
        return 0;
    window_->AssignDisplayClass(entry);
    const bool accepted = window_->Accepts(entry);
    bool removed = false;
    if (window_->IsHistoryView()) {
        Alarm dropped;
        if (history_->GetLastDropped(dropped))
            removed = window_->RemoveEntry(dropped);
    } else {
        window_->RemoveAlarm(entry, entry.IsInactive());
        removed = true;
    }
    bool inserted = false;
    if (accepted && entry.IsShown(window_->ShowsProjectHistory(), window_->ShowsSystemHistory())) {
        window_->InsertEntry(entry);
        inserted = true;
    }
    window_->EndUpdate(inserted || (accepted && removed));
    return window_->Update();
}

int ServiceBackend::Refresh(int first, int second)
{
    const int filled = FillWindow(first, second);
    return window_ ? window_->Redraw() : filled;
}

bool ServiceBackend::ComputePending() const
{
    const AlarmContainer& entries = history_->GetEntries();
    if (entries.empty())
        return false;
    std::vector<bool> seen(alarmCount_, false);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!IsRecognised(*it) || it->IsSystemEntry() || seen[it->GetNumber()])
            continue;
        seen[it->GetNumber()] = true;
        if (it->NeedsAcknowledge() && (it->IsActive() || !it->IsAcknowledgement()))
            return true;
    }
    return false;
}

bool ServiceBackend::IsAlarmPending()
{
    if (pendingDirty_) {
        pendingCached_ = ComputePending();
        pendingDirty_ = false;
    }
    return pendingCached_;
}

void ServiceBackend::UpdateIndicators()
{
    const bool pending = IsAlarmPending();
    if (pendingTag_)
        pendingTag_->Set(pending);
    if (historyFullTag_)
        historyFullTag_->Set(IsHistoryFull());
}

void ServiceBackend::ClearAllHistory()
{
    history_->ClearProjectEntries(std::vector<std::uint8_t>());
    history_->Load(true);
    pendingDirty_ = true;
    Refresh(0, 0);
}

void ServiceBackend::ClearSysHistory()
{
    history_->ClearSystemEntries();
    history_->Load(true);
    Refresh(0, 0);
}

Alarm ServiceBackend::MakeAcknowledgement(const Alarm& entry) const
{
    BitValue* definition = entry.GetDefinition();
    if (!definition)
        return Alarm();
    Alarm ack(definition, Now(), definition->GetBool() ? Alarm::KindAckActive : Alarm::KindAckInactive);
    ack.TakeValue();
    return ack;
}

int ServiceBackend::Acknowledge(const Alarm& entry) { return AppendEntry(MakeAcknowledgement(entry)); }

void ServiceBackend::SaveHistory(bool systemOnly, const std::string& path, char separator, std::uint32_t dateFilter,
                                 bool withSeverity)
{
    fileSaver_->Save(history_->GetEntries(), path, systemOnly, withSeverity, separator, dateFilter);
}

void ServiceBackend::SaveWindowEntries(const std::string& path, char separator, std::uint32_t dateFilter,
                                       bool ignoreTextFilter, bool withSeverity)
{
    if (!window_)
        return;
    ServiceAbs* service = window_->GetService();
    AlarmContainer selected;
    for (const Alarm& entry : history_->GetEntries()) {
        if (!IsRecognised(entry) || !window_->IsNumberSelected(entry.GetNumber()))
            continue;
        if (ignoreTextFilter || !service || entry.PassesTextFilter(*service))
            selected.push_back(entry);
    }
    fileSaver_->Save(selected, path, false, withSeverity, separator, dateFilter);
}

void ServiceBackend::ClearHistory(const std::vector<std::uint8_t>& numberMask)
{
    history_->ClearProjectEntries(numberMask);
}

bool ServiceBackend::LoadHistory(bool keepUnstored)
{
    pendingDirty_ = true;
    return history_->Load(keepUnstored);
}

int ServiceBackend::SaveInHistory(const Alarm& entry)
{
    const int result = history_->Add(entry);
    if (result < 0 || result > 2)
        throw std::runtime_error("ServiceBackend::SaveInHistory");
    return result;
}

int ServiceBackend::AppendEntry(Alarm entry)
{
    const bool project = !entry.IsSystemEntry();
    // Refused before any lookup: the number indexes per-alarm tables.
    if (project && entry.GetNumber() >= alarmCount_)
        return 1;
    const Alarm* latest = project ? history_->FindLatest(entry.GetNumber()) : nullptr;
    if (project && latest && entry.IsCoveredBy(*latest))
        return 1;
    if (entry.GetState() == Alarm::StateActive && entry.IsSystemEntry() && events_) {
        const std::uint8_t severity = entry.GetSeverity();
        if (severity < 3)
            events_(EventKindOfSeverity[severity]);
    }
    if (project)
        pendingDirty_ = true;
    if (latest && IsRecognised(*latest))
        entry.LinkToPrevious(*latest);
    const int result = SaveInHistory(entry);
    if (result == 1)
        return 1;
    NotifyWindow(entry);
    if (changed_)
        changed_();
    return result;
}

void ServiceBackend::SetFilter(bool active, const std::string& text)
{
    filterText_ = text;
    if (filterActive_ || active) {
        filterActive_ = active;
        if (window_) {
            FillWindow(0, 0);
            window_->FilterChanged();
        }
    }
}

void ServiceBackend::SetEntries(const AlarmContainer& entries)
{
    history_->SetEntries(entries);
    pendingDirty_ = true;
}

bool ServiceBackend::AwaitsAcknowledge(const Alarm& entry) const
{
    if (!entry.NeedsAcknowledge())
        return false;
    return entry.IsInactive() ? true : acknowledgeWhileActive_;
}

AlarmContainer ServiceBackend::GetEntriesToAcknowledge(bool onlySelected) const
{
    AlarmContainer result;
    std::vector<bool> seen(alarmCount_, false);
    const AlarmContainer& entries = history_->GetEntries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->IsSystemEntry() || it->GetNumber() >= alarmCount_)
            continue;
        if (onlySelected && window_ && !window_->IsNumberSelected(it->GetNumber()))
            continue;
        if (seen[it->GetNumber()])
            continue;
        seen[it->GetNumber()] = true;
        if (AwaitsAcknowledge(*it))
            result.push_back(*it);
    }
    return result;
}

int ServiceBackend::FillWindow(int first, int second)
{
    if (!window_)
        return 1;
    window_->Clear(first, second);
    AlarmContainer& entries = history_->GetEntries();
    if (entries.empty())
        return 0;
    ServiceAbs* service = window_->GetService();
    const bool project = window_->ShowsProjectHistory();
    const bool system = window_->ShowsSystemHistory();
    std::vector<bool> seen(alarmCount_, false);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        window_->AssignDisplayClass(*it);
        if (!IsRecognised(*it))
            continue;
        if (!it->IsSystemEntry()) {
            if (seen[it->GetNumber()])
                continue;
            seen[it->GetNumber()] = true;
        }
        if (window_->Accepts(*it) && (!service || it->PassesTextFilter(*service)) && it->IsShown(project, system))
            window_->AddEntry(*it);
    }
    return 1;
}

} // namespace Alarm
