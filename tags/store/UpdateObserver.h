#pragma once
// Base of everything that reacts to tag changes. Data objects notify it on
// whatever thread changed them; it moves the notification to the GUI thread
// through the work queue, holds notifications back while a batch is open,
// and then calls OnTagChanged there.

#include "platform/comm/DataModel/ObserverAbs.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <vector>

namespace DataModel {
class DataAbs;
}

class UpdateObserver : public DataModel::ObserverAbs {
 public:
  UpdateObserver();
  // Work items already posted for this observer find it gone and do nothing.
  ~UpdateObserver() override;

  // Any thread: post the delivery and return at once.
  void NotifyValueChanged(DataModel::DataAbs* data);
  // Any thread: ask the renderer (through the GUI thread) to suspend / resume
  // redrawing around a burst of changes.
  void PostBeginUpdate();
  void PostEndUpdate();

  // GUI thread.
  void DeliverValueChanged(DataModel::DataAbs* data);
  void BeginDeferral();
  void EndDeferral();

  std::uint32_t GetDeferralCount() const { return m_deferralCount; }

  // DataModel::ObserverAbs: the data objects' calls.
  void OnValueChanged(DataModel::DataAbs* data) override { NotifyValueChanged(data); }
  void OnBeginUpdate(DataModel::DataAbs*) override { PostBeginUpdate(); }
  void OnEndUpdate(DataModel::DataAbs*) override { PostEndUpdate(); }

  // The derived class's reaction; always on the GUI thread.
  virtual void OnTagChanged(DataModel::DataAbs* data) = 0;

  UpdateObserver(const UpdateObserver&) = delete;
  UpdateObserver& operator=(const UpdateObserver&) = delete;

 protected:
  // For a derived class that reacts to many changes in one pass itself
  // (not held back, see GetDeferralCount): records them as delivered, as
  // DeliverValueChanged records each.
  static void RecordDelivered(const std::vector<DataModel::DataAbs*>& delivered);

 private:
  void Deliver(DataModel::DataAbs* data);

  std::vector<DataModel::DataAbs*> m_pending;
  std::uint32_t m_deferralCount;
  // Liveness token: posted items hold it weakly.
  boost::shared_ptr<UpdateObserver*> m_self;
};
