// What one graph axis is configured with: sides, colours, which parts are
// shown, tick and grid intervals, limits (constant or tag), span and the
// follow fraction; built from the serialized fields of the graph record.
#pragma once

#include "controls/foundation/ConstDynamicValue.h"

#include <cstdint>

class ValueStoreAbs;

namespace KPN {
namespace Controls {

// The serialized fields of one axis as the graph record gives them.
struct GraphAxisFields {
  // Bits of the 16-bit axis flag word.
  enum Flag : uint16_t {
    kAxisLine = 0x01,
    kTicks = 0x02,
    kFixedTickStep = 0x04,
    kTickStepFloat = 0x08,
    kOuterEdge = 0x10,
    kLabels = 0x20,
    kLabelsInside = 0x40,
  };
  // Bits of the limit flag byte.
  enum LimitFlag : uint8_t { kMinTag = 0x01, kMinDouble = 0x02, kMaxTag = 0x04, kMaxDouble = 0x08 };

  bool leftSide = false;    // A
  bool rightSide = false;   // B
  bool timeAxis = false;    // C
  bool sampleAxis = false;  // D
  uint32_t axisColour = 0xFF000000u;
  uint32_t gridColour = 0xFFC0C0C0u;
  uint8_t gridLineWidth = 1;
  uint16_t flags = 0;
  uint8_t gridShown = 0;  // E
  uint8_t absolute = 1;   // F: percent mode when 0
  uint8_t autoScale = 0;  // G
  uint8_t limitFlags = 0;
  uint8_t minimum[8] = {};
  uint8_t maximum[8] = {};
  double span = 0.0;  // configured visible span (seconds on a time axis)
  uint32_t tickStep = 0;
  uint8_t ownGridStep = 0;
  uint32_t gridStep = 0;
  bool gridStepFloat = false;
  uint8_t followPercent = 0;
};

struct GraphAxisSettings {
  // Throws std::runtime_error "Invalid tag" for a limit tag that is not
  // there. Crossed limits are corrected, a tag limit is written back.
  explicit GraphAxisSettings(const GraphAxisFields& fields, ValueStoreAbs* store = nullptr);
  GraphAxisSettings() = default;

  bool IsVertical() const { return leftSide || rightSide; }

  bool leftSide = false;
  bool rightSide = false;
  bool timeAxis = false;
  bool sampleAxis = false;
  uint32_t axisColour = 0xFF000000u;
  uint32_t gridColour = 0xFFC0C0C0u;
  uint32_t gridLineWidth = 1;
  bool ticksShown = false;
  bool axisLineShown = false;
  bool labelsShown = false;
  bool lineOnOuterEdge = false;
  bool labelsInside = false;
  bool gridShown = false;
  bool percent = false;
  bool autoScaleAllowed = false;
  bool autoScale = false;
  bool fixedTickStep = false;
  double tickStep = 0.0;
  bool ownGridStep = false;
  double gridStep = 0.0;
  ConstDynamicValue minimum;
  ConstDynamicValue maximum;
  double span = 0.0;
  double followFraction = 0.0;
};

}  // namespace Controls
}  // namespace KPN
