#pragma once
// The process-wide store of tag values by tag id, as the tag model needs it.
// The tag services' value manager implements it and installs itself; the tag
// model only looks values up and registers the values it creates.

#include "project/values/OptionalOwner.h"

#include <cstdint>

class Value;

class ValueStoreAbs {
public:
    virtual ~ValueStoreAbs() = default;
    // The value registered under the id, or null; the caller does not own it.
    virtual Value* GetValue(std::uint32_t tagId) const = 0;
    // Stores the value under the id; throws std::logic_error when no bucket
    // covers the id (an owned value offered is then already deleted).
    virtual void SetValue(std::uint32_t tagId, KPN::Utility::OptionalOwner<Value>&& value) = 0;

    // The installed store, or null before one is installed.
    static ValueStoreAbs* Installed();
    static void Install(ValueStoreAbs* store);
};
