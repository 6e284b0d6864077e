/*
 * Connects the project header to the table readers by taking each section's offset and count from
 * fixed header positions. In the chained calls the first reader to return false ends the step, so
 * the tables after it stay unread.
 */
#include "project/tables/ProjectTables.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"

namespace KPN {
namespace DeSer {

bool ReadFirstProjectTables(SectionReader& reader, const std::uint8_t* h, ProjectTables& t) {
  return t.screens.Read(reader, U32At(h, 472), U16At(h, 470)) &&
         LoadStringTable(reader, U32At(h, 480), U16At(h, 478), t.texts) &&
         LoadStringTable(reader, U32At(h, 428), U16At(h, 432), t.moreTexts) &&
         ReadIdListSection(t.idLists, reader, U32At(h, 436), U16At(h, 434));
}

bool ReadFontsAndConversions(SectionReader& reader, const std::uint8_t* h, ProjectTables& t,
                             ConversionSettingsAbs* settings) {
  // Set before reading, so the defaults hold even when the font sections fail.
  t.fonts.SetDefaults(h[148], h[149]);
  return t.fonts.Read(reader, U32At(h, 376), U16At(h, 370), U32At(h, 372), U16At(h, 368)) &&
         ReadConversionTable(t.conversions, reader, h, settings);
}

// The store must already hold the tags' values, because display formats of tags it does not know
// are dropped.
bool ReadLastProjectTables(SectionReader& reader, const std::uint8_t* h, const ValueStoreAbs& store, ProjectTables& t) {
  return t.screenInfo.Read(reader, U32At(h, 444), U16At(h, 442)) &&
         ReadTagDisplayFormats(t.displayFormats, store, reader, U32At(h, 512), U32At(h, 508));
}

void ReadHeaderAssignments(SectionReader& reader, const std::uint8_t* h, ProjectTables& t) {
  ReadIdByteAssignments(t.idBytes, reader, U32At(h, 488), U16At(h, 486));
}

}  // namespace DeSer
}  // namespace KPN
