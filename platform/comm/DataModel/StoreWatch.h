// The journal of the stores the runtime makes into watched data objects
// (the tags a communication's cycle keeps up to date): the cycle reads only
// what changed, and a store of the runtime over a subscribed tag is a change
// too, after which the PLC's value shows again.
#pragma once

#include "platform/comm/DataModel/DataAbs.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace DataModel {

class StoreWatch {
 public:
  // The stores of the calling thread while it is open are a
  // communication's own deliveries, which the journal leaves out.
  class DeliveryScope {
   public:
    DeliveryScope() : m_Outer(detail::t_delivering) { detail::t_delivering = true; }
    ~DeliveryScope() { detail::t_delivering = m_Outer; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

   private:
    const bool m_Outer;
  };

  // Moves the journaled objects that `mine` answers true for into `taken`
  // (and out of the journal). `mine` sees only the address: an object it
  // does not know may be gone; it answers true only for living ones.
  static void Take(const std::function<bool(const DataAbs*)>& mine, std::vector<DataAbs*>& taken);

  // Listeners are told after an object enters the journal and after a
  // watched object's "being written" flag is cleared (a reading held back
  // for it may be taken now), so that a communication whose cycle rests
  // while nothing changes goes on. They are called on the storing thread,
  // which may hold the object's lock: a listener only wakes its thread.
  // Once RemoveListener returns, the listener is not running and is not
  // called again.
  static std::size_t AddListener(std::function<void()> listener);
  static void RemoveListener(std::size_t id);

 private:
  friend class DataAbs;
  static void Add(DataAbs* data);
  static void Tell();
};

}  // namespace DataModel
