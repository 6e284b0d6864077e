// The displayed value of a value control: a reference to the tag whose
// changes the control follows.
#pragma once

class Value;

namespace KPN {
namespace Controls {

class ValueSourceAbs {
 public:
  virtual ~ValueSourceAbs() = default;
  // Null when the source has no tag.
  virtual Value* GetTag() const = 0;
};

// A source that borrows a tag of the value store.
class TagValueSource : public ValueSourceAbs {
 public:
  explicit TagValueSource(Value* tag) : m_tag(tag) {}
  Value* GetTag() const override { return m_tag; }

 private:
  Value* m_tag;
};

}  // namespace Controls
}  // namespace KPN
