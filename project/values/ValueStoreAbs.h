#pragma once
// The process-wide store of tag values by tag id, as the tag model needs it.
// The tag services' value manager implements it and installs itself; the tag
// model only looks values up and registers the values it creates.

#include "project/values/OptionalOwner.h"

#include <cstdint>

class Value;

class ValueArena;

class ValueStoreAbs {
 public:
  virtual ~ValueStoreAbs() = default;
  // The value registered under the id, or null; the caller does not own it.
  virtual Value* GetValue(std::uint32_t tagId) const = 0;
  // Stores the value under the id; throws std::logic_error when no bucket
  // covers the id (an owned value offered is then already deleted).
  virtual void SetValue(std::uint32_t tagId, KPN::Utility::OptionalOwner<Value>&& value) = 0;
  // Creates a bucket of size empty slots for the ids from firstId on and
  // links it before the bucket that holds the position id. The tag
  // section's reader makes one bucket for all project tags. The default
  // refuses (std::logic_error): a store that cannot grow.
  virtual void InsertBucket(std::int32_t position, std::uint32_t firstId, std::uint32_t size);
  // Memory that lives as long as the store's values, for values made to
  // be stored here; null (the default) where values come from the heap.
  virtual ValueArena* GetArena() { return nullptr; }

  // The installed store, or null before one is installed.
  static ValueStoreAbs* Installed();
  static void Install(ValueStoreAbs* store);
};
