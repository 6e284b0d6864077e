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
      : NumericValue<bool>(false), Info(functionId, project), m_shown(shown) {}

  bool IsSystemValue() const override { return true; }
  void Activate() override { MarkActivated(); }
  const DataModel::DataAbs* GetData() const override {
    return m_shown != nullptr ? m_shown : NumericValue<bool>::GetData();
  }
  DataModel::DataAbs* GetData() override { return m_shown != nullptr ? m_shown : NumericValue<bool>::GetData(); }
  bool Toggle() override {
    return m_shown != nullptr ? m_shown->SetValue(!m_shown->GetValue()) : NumericValue<bool>::Toggle();
  }
  void Reset() override { Write(false); }

 protected:
  bool Write(bool v) override { return m_shown != nullptr ? m_shown->SetValue(v) : NumericValue<bool>::Write(v); }
  bool Load() const override { return m_shown != nullptr ? m_shown->GetValue() : NumericValue<bool>::Load(); }

 private:
  DataModel::Data<bool>* m_shown;
};

}  // namespace SystemValue
}  // namespace Tag
