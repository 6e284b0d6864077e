#pragma once
// A truth-valued system value. It either owns its datum or shows the datum
// of another value (the connection state of a communication).

#include "project/values/BoolValue.h"
#include "tags/sysvalue/Info.h"

namespace Tag {
namespace SystemValue {

class BoolValue : public NumericValue<bool>, public Info {
public:
    BoolValue(std::uint8_t functionId, ProjectAbs* project, DataModel::Data<bool>* shown = nullptr)
        : NumericValue<bool>(false), Info(functionId, project), shown_(shown)
    {
    }

    bool IsSystemValue() const override { return true; }
    void Activate() override { MarkActivated(); }
    const DataModel::DataAbs* GetData() const override
    {
        return shown_ != nullptr ? shown_ : NumericValue<bool>::GetData();
    }
    DataModel::DataAbs* GetData() override { return shown_ != nullptr ? shown_ : NumericValue<bool>::GetData(); }
    bool Toggle() override { return shown_ != nullptr ? shown_->SetValue(!shown_->GetValue()) : NumericValue<bool>::Toggle(); }
    void Reset() override { Write(false); }

protected:
    bool Write(bool v) override { return shown_ != nullptr ? shown_->SetValue(v) : NumericValue<bool>::Write(v); }
    bool Load() const override { return shown_ != nullptr ? shown_->GetValue() : NumericValue<bool>::Load(); }

private:
    DataModel::Data<bool>* shown_;
};

}  // namespace SystemValue
}  // namespace Tag
