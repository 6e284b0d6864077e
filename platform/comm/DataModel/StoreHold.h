// Keeps what a thread stores into data objects from being undone by reads of
// the PLC until the thread is done with it: a script sets tags and writes
// them a few commands later (or never), and a read that lands in between
// answers the PLC's older value, which must neither replace the set value
// nor be what the write then sends.
#pragma once

#include "platform/comm/DataModel/DataAbs.h"

namespace DataModel {

// While a hold is open on a thread, each data object that thread stores into
// counts as being written (DataAbs::BeginWrite) until the outermost hold of
// the thread closes; a read that overlaps it is dropped, as for any write.
// Holds nest. A held object may be destroyed on the holding thread while
// held; one destroyed on another thread must outlive the hold (tags outlive
// every script run).
class StoreHold {
 public:
  StoreHold();
  ~StoreHold();
  StoreHold(const StoreHold&) = delete;
  StoreHold& operator=(const StoreHold&) = delete;

  // Ends the calling thread's hold of one object early: the holder asks the
  // PLC for its value now. A later store holds it again.
  static void Release(DataAbs& data);
  // Whether the calling thread holds the object.
  static bool IsHeld(const DataAbs& data);
};

}  // namespace DataModel
