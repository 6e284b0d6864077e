/*
 * Filters value changes by thread and hands the rest to the current model. Each call takes its own
 * shared pointer to the model under the lock and uses it after unlocking, so a replacement never
 * waits for a running notification.
 */
#include "tags/rpc/ValueChangeObserver.h"

#include "utility/Thread.h"

namespace Tag {
namespace Rpc {

namespace {
// Keeps m_model non-null, so no caller has to test it.
class NullModel : public ValueChangeModelAbs {
 public:
  std::uint32_t GetThreadId() const override { return 0; }
  void Notify(DataModel::DataAbs*) override {}
  void BeginUpdate() override {}
  void EndUpdate() override {}
};
// A count rather than a flag: when Receiving objects nest, the end of the inner one must not let
// changes through again.
thread_local unsigned receiving = 0;
}  // namespace

ValueChangeObserver::Receiving::Receiving() { ++receiving; }
ValueChangeObserver::Receiving::~Receiving() { --receiving; }

ValueChangeObserver::ValueChangeObserver() : m_model(std::make_shared<NullModel>()) {}

// The model is replaced while tag services are set up, but communication
// threads may be notifying already; each call keeps the model it started with.
std::shared_ptr<ValueChangeModelAbs> ValueChangeObserver::Model() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_model;
}

void ValueChangeObserver::OnValueChanged(DataModel::DataAbs* data) {
  if (!data || receiving != 0) return;
  const std::shared_ptr<ValueChangeModelAbs> model = Model();
  KPN::Utility::ThreadId current;
  if (KPN::Utility::ThreadId::Current(current).Get() != model->GetThreadId()) model->Notify(data);
}

void ValueChangeObserver::OnBeginUpdate(DataModel::DataAbs* data) {
  if (data) Model()->BeginUpdate();
}

void ValueChangeObserver::OnEndUpdate(DataModel::DataAbs* data) {
  if (data) Model()->EndUpdate();
}

void ValueChangeObserver::OnDeferredValue(DataModel::DataAbs* data) {
  if (data) Model()->Resync(data);
}

void ValueChangeObserver::TakeOver(const std::vector<const DataModel::DataAbs*>& data) {
  if (!data.empty()) Model()->TakeOver(data);
}

void ValueChangeObserver::ReplaceModel(std::unique_ptr<ValueChangeModelAbs> model) {
  std::shared_ptr<ValueChangeModelAbs> replacement(std::move(model));
  if (!replacement) replacement = std::make_shared<NullModel>();
  // Declared after replacement and so destroyed first: the old model, now in replacement, is
  // released only once the mutex is free.
  std::lock_guard<std::mutex> lock(m_lock);
  m_model.swap(replacement);
}

}  // namespace Rpc
}  // namespace Tag
