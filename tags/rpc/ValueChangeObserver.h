#pragma once
// The observer attached to every tag shared between a daemon and its web
// processes. It passes changes to a replaceable model (the publishing side),
// except changes made on the model's own thread: those are values received
// from the other process, which must not be sent back.

#include "platform/comm/DataModel/ObserverAbs.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Tag {
namespace Rpc {

class ValueChangeModelAbs {
 public:
  virtual ~ValueChangeModelAbs() = default;
  // Changes made on this thread are not passed on; 0 = none.
  virtual std::uint32_t GetThreadId() const = 0;
  virtual void Notify(DataModel::DataAbs* data) = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // The data object refused a value of the other process while it was
  // being written here, and is free now: its current value is asked for
  // again. Nothing by default.
  virtual void Resync(DataModel::DataAbs*) {}
  // A write is about to send the current values of these data objects
  // itself: their changes not yet published are not published again (the
  // other side would take, and write to its PLCs, the same value twice).
  // Nothing by default.
  virtual void TakeOver(const std::vector<const DataModel::DataAbs*>&) {}
};

class ValueChangeObserver : public DataModel::ObserverAbs {
 public:
  // Starts with a model that does nothing.
  ValueChangeObserver();

  void OnValueChanged(DataModel::DataAbs* data) override;
  void OnBeginUpdate(DataModel::DataAbs* data) override;
  void OnEndUpdate(DataModel::DataAbs* data) override;

  // Passed to the model's Resync (see DataModel::SetDeferredValueHandler).
  void OnDeferredValue(DataModel::DataAbs* data);

  // Passed to the model's TakeOver.
  void TakeOver(const std::vector<const DataModel::DataAbs*>& data);

  void ReplaceModel(std::unique_ptr<ValueChangeModelAbs> model);

  // While one lives on a thread, the changes that thread makes are values
  // received from the other process, as on the model's own thread: a
  // caller that reads its own reply stores what it asked for on its own
  // thread, and that must not be sent back either.
  class Receiving {
   public:
    Receiving();
    ~Receiving();
    Receiving(const Receiving&) = delete;
    Receiving& operator=(const Receiving&) = delete;
  };

 private:
  std::shared_ptr<ValueChangeModelAbs> Model() const;

  mutable std::mutex m_lock;
  std::shared_ptr<ValueChangeModelAbs> m_model;
};

}  // namespace Rpc
}  // namespace Tag
