#pragma once
// A text system value (up to 255 characters, UTF-8).

#include "project/values/StringValue.h"
#include "tags/sysvalue/Info.h"

#include <functional>
#include <string>

namespace Tag {
namespace SystemValue {

class TextValue : public StringValue, public Info {
 public:
  // The source gives the text of the id when the value is activated; an
  // empty source leaves the text as it is.
  using Source = std::function<bool(std::uint8_t functionId, std::string& text)>;

  TextValue(std::uint8_t functionId, ProjectAbs* project, Source source = Source())
      : StringValue(255, DataModel::StrEncoding::Utf8), Info(functionId, project), m_source(std::move(source)) {}

  bool IsSystemValue() const override { return true; }
  void Activate() override {
    std::string text;
    if (m_source && m_source(GetFunctionId(), text)) {
      SetText(text);
    }
    MarkActivated();
  }

 private:
  Source m_source;
};

}  // namespace SystemValue
}  // namespace Tag
