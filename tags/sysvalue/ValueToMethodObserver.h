#pragma once
// Calls an operation with the watched value read as a truth value on every
// change (status bits that follow system values).

#include "platform/comm/DataModel/ObserverAbs.h"
#include "project/values/Value.h"

#include <functional>

namespace Tag {

class ValueToMethodObserver : public DataModel::ObserverAbs {
public:
    ValueToMethodObserver(std::function<void(bool)> method, Value& watched)
        : method_(std::move(method)), watched_(watched)
    {
    }

    void OnValueChanged(DataModel::DataAbs*) override { method_(watched_.AsBool()); }
    void OnBeginUpdate(DataModel::DataAbs*) override {}
    void OnEndUpdate(DataModel::DataAbs*) override {}

private:
    std::function<void(bool)> method_;
    Value& watched_;
};

}  // namespace Tag
