// The data objects whose changes were delivered to an observer since the end
// of the last event cycle: scripts ask whether a tag changed, the event
// manager empties the set after each cycle. Process-wide, made on first
// use; it installs itself where the tag services record deliveries.
#pragma once

#include "tags/store/ChangedTagSetAbs.h"

#include <mutex>
#include <cstddef>
#include <vector>

class Value;

class ChangedTagSet : public Tag::ChangedTagSetAbs {
 public:
  static ChangedTagSet& Instance();
  // Deletes the set; the next Instance call makes a new one.
  static void Destroy();

  void Insert(DataModel::DataAbs* data) override;
  void InsertAll(DataModel::DataAbs* const* data, std::size_t count) override;
  bool Contains(const Value* value) const;
  bool Contains(const DataModel::DataAbs* data) const;
  void Clear();
  std::size_t Size() const;

 private:
  ChangedTagSet() = default;
  // The place of the object, or else the empty place where it belongs
  // (lock held, table not empty).
  std::size_t PlaceOf(const DataModel::DataAbs* data) const;
  // Twice the places, every object put again (lock held).
  void Grow();

  mutable std::mutex m_lock;
  // Deliveries far outnumber the questions (a burst of alarms records
  // thousands at once, and the same tags come again in every cycle): an
  // open table of the objects, at most half full, takes each in a step
  // or two. The places taken are listed, so that clearing visits only
  // those; clearing keeps the memory.
  std::vector<const DataModel::DataAbs*> m_places;
  std::vector<std::size_t> m_taken;
};
