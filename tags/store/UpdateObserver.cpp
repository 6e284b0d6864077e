/*
 * Carries a change from the data object's thread to OnTagChanged by way of the work queue.
 * Delivery calls the reaction at once or, while a deferral is open, parks the data object until
 * the outermost EndDeferral. A delivered change is then also entered in the changed-tag set, if
 * one is installed.
 */
#include "tags/store/UpdateObserver.h"

#include "tags/store/ChangedTagSetAbs.h"

#include "render/DrawRenderer.h"
#include "utility/WorkQueue.h"

#include <algorithm>

namespace {

void DeliverIfAlive(const boost::weak_ptr<UpdateObserver*>& token, DataModel::DataAbs* data) {
  if (boost::shared_ptr<UpdateObserver*> alive = token.lock()) (*alive)->DeliverValueChanged(data);
}

// Without a renderer (no GUI in this process, or already torn down when the
// item runs) there is nothing to suspend or resume.
void PostRefreshSwitch(void (*operation)()) {
  if (!DrawRenderer::Instance()) return;
  KPN::Utility::WorkQueue::Instance().Post([operation] {
    if (DrawRenderer::Instance()) operation();
  });
}

}  // namespace

UpdateObserver::UpdateObserver() : m_deferralCount(0), m_self(new UpdateObserver*(this)) {}

UpdateObserver::~UpdateObserver() = default;

void UpdateObserver::NotifyValueChanged(DataModel::DataAbs* data) {
  const boost::weak_ptr<UpdateObserver*> token = m_self;
  KPN::Utility::WorkQueue::Instance().Post([token, data] { DeliverIfAlive(token, data); });
}

void UpdateObserver::PostBeginUpdate() { PostRefreshSwitch(&DrawRenderer::DisableRefresh); }

void UpdateObserver::PostEndUpdate() { PostRefreshSwitch(&DrawRenderer::EnableRefresh); }

void UpdateObserver::DeliverValueChanged(DataModel::DataAbs* data) {
  if (m_deferralCount > 0) {
    // Sorted by address without duplicates: three changes of one object during a deferral give one
    // delivery, and the order of arrival is lost.
    auto at = std::lower_bound(m_pending.begin(), m_pending.end(), data);
    if (at == m_pending.end() || *at != data) m_pending.insert(at, data);
    return;
  }
  Deliver(data);
}

void UpdateObserver::BeginDeferral() { ++m_deferralCount; }

void UpdateObserver::EndDeferral() {
  // After two nested BeginDeferral calls the first EndDeferral lowers the count to 1 and returns;
  // the second delivers.
  if (m_deferralCount == 0 || --m_deferralCount > 0) return;
  std::vector<DataModel::DataAbs*> pending;
  // Taken out first, so a reaction that opens a new deferral fills a fresh list, not the one being
  // walked.
  pending.swap(m_pending);
  const boost::weak_ptr<UpdateObserver*> token = m_self;
  for (DataModel::DataAbs* data : pending) {
    // A reaction may destroy this observer; stop then.
    if (token.expired()) return;
    Deliver(data);
  }
}

void UpdateObserver::Deliver(DataModel::DataAbs* data) {
  // No member is touched after this call, since the reaction may destroy this observer.
  OnTagChanged(data);
  if (Tag::ChangedTagSetAbs* set = Tag::ChangedTagSetAbs::Installed()) set->Insert(data);
}

void UpdateObserver::RecordDelivered(const std::vector<DataModel::DataAbs*>& delivered) {
  if (delivered.empty()) return;
  if (Tag::ChangedTagSetAbs* set = Tag::ChangedTagSetAbs::Installed())
    set->InsertAll(delivered.data(), delivered.size());
}
