// The colour of a screen object that may follow a tag: a constant, the
// tag's value itself, or the tag's value mapped through a value map of the
// project. Built from the 8-byte colour record {kind, -, u16 map index
// (0xFFFF none), u32 colour or tag id}.
#pragma once

#include <cstdint>

#include "platform/guikit/GUITypes.h"

class Value;
class ValueMapTable;
namespace DataModel {
class DataAbs;
}

namespace KPN {
namespace Controls {

class Control;

class DynamicColor {
 public:
  static constexpr std::size_t kRecordSize = 8;
  static constexpr uint16_t kNoTable = 0xFFFF;

  // maps: the project's value maps (null: none); the owner subscribes the
  // tag (and a map's operand tags) and is invalidated on a change.
  DynamicColor(Control& owner, const uint8_t* record, const ValueMapTable* maps = nullptr);
  DynamicColor(Control& owner, GUIColor_t colour);
  virtual ~DynamicColor();

  // Recomputes the colour for a change of data (null with force); true when
  // the drawn colour may have changed (the owner was invalidated).
  bool Evaluate(const DataModel::DataAbs* changed, bool force);
  // The colour to draw, before the owner's alpha.
  GUIColor_t GetColour() const;

  bool IsConstant() const { return m_constant; }
  Value* GetTag() const { return m_tag; }

  DynamicColor(const DynamicColor&) = delete;
  DynamicColor& operator=(const DynamicColor&) = delete;

 private:
  Control& m_owner;
  const ValueMapTable* m_maps;
  bool m_constant;
  bool m_direct;
  GUIColor_t m_colour = 0xFF000000u;
  GUIColor_t m_current = 0xFF000000u;
  uint16_t m_table = kNoTable;
  Value* m_tag = nullptr;
};

}  // namespace Controls
}  // namespace KPN
