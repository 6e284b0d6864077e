#pragma once
// The tables of the project file that screens, controls and texts consult
// while the runtime runs, read in the runtime's order in two steps. The
// runtime environment keeps them; the readers of other subsystems (trends,
// events, users, web server) run between them through the application.

#include "project/file/StringMap.h"
#include "project/format/ConversionTable.h"
#include "project/format/TagDisplayFormatMap.h"
#include "project/tables/FontStyleTable.h"
#include "project/tables/ScreenInfoTable.h"
#include "project/tables/ScreenTable.h"
#include "project/tables/SectionTables.h"
#include "project/tables/ValueMapTable.h"

#include <cstdint>
#include <map>
#include <vector>

class ConversionSettingsAbs;
class ValueStoreAbs;

namespace KPN {
namespace DeSer {

class SectionReader;

struct ProjectTables {
  ScreenTable screens;
  StringMap texts;      // text table 2: header 480/478
  StringMap moreTexts;  // text table 3: header 428/432
  std::vector<IdList> idLists;
  FontStyleTable fonts;
  ConversionTable conversions;
  ScreenInfoTable screenInfo;
  TagDisplayFormatMap displayFormats;
  std::map<std::uint16_t, std::uint8_t> idBytes;
  ValueMapTable valueMaps;  // header 0x288/0x28C
};

// Screen table, the two text tables, the id lists.
bool ReadFirstProjectTables(SectionReader& reader, const std::uint8_t* header, ProjectTables& tables);
// Font styles and unit conversions (before the other subsystems' sections).
bool ReadFontsAndConversions(SectionReader& reader, const std::uint8_t* header, ProjectTables& tables,
                             ConversionSettingsAbs* settings);
// Screen information and the tag display formats (after them).
bool ReadLastProjectTables(SectionReader& reader, const std::uint8_t* header, const ValueStoreAbs& store,
                           ProjectTables& tables);
// The id-to-byte assignments (the runtime's header-values step).
void ReadHeaderAssignments(SectionReader& reader, const std::uint8_t* header, ProjectTables& tables);

}  // namespace DeSer
}  // namespace KPN
