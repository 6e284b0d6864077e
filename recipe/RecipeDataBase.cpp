// The recipe data base of the recipe manager: reading the recipe records of
// the project, and the start-up check that moves each recipe's files into
// its data folder, compares the stored layout with the project's and
// converts the stored entries to the project's layout when they differ.
#include "recipe/RecipeManager.h"

#include "device/FileUtilities.h"
#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "project/values/ValueStoreAbs.h"
#include "recipe/RecipeCells.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeFile.h"
#include "utility/Directory.h"
#include "utility/FileFunctions.h"
#include "utility/FileStream.h"
#include "utility/SystemInfo.h"

#include <algorithm>
#include <cstdio>

using KPN::Utility::FileStream;
using Recipe::RecipeElement;
using Recipe::RecipeFile;
namespace RecipeErrorType = Recipe::RecipeErrorType;

namespace {

// An id of -1 stands for no tag, and a missing value store is treated the same way: both give
// null. The id has to be tested before the cast, because as an unsigned number -1 would become
// 4294967295 and be looked up like a real id.
Value* TagById(std::int32_t id) {
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  return store && id != -1 ? store->GetValue(static_cast<std::uint32_t>(id)) : nullptr;
}

// Replaces target by source in one step, so that no reader and no crash
// meets a half-written data file.
bool ReplaceFile(const std::string& source, const std::string& target) {
  return std::rename(KPN::Utility::NativeFileName(source).c_str(), KPN::Utility::NativeFileName(target).c_str()) == 0;
}

}  // namespace

// Builds the recipes from the section and then runs the start-up check on them. A recipe's number
// is its position in the section, and its last current entry is fetched under that same number.
// With a count of 0 the offset is not looked at, but the check still runs.
bool RecipeManager::Deserialize(KPN::DeSer::SectionReader& reader, const std::uint8_t* header) {
  const std::uint32_t offset = KPN::DeSer::U32At(header, SectionOffsetField);
  const std::uint16_t count = KPN::DeSer::U16At(header, SectionCountField);
  if (count > 0) {
    // This covers the fixed 52-byte records only. Each record is followed by its own protection
    // ranges, so the records are not evenly spaced and have to be read one after the other. A
    // record announcing 3 ranges is followed by 60 more bytes before the next one starts.
    reader.Require(offset, count, Recipe::RecipeDefinition::RecordSize, "recipes");
    reader.Seek(offset, "recipes");
  }
  const Recipe::RecipeDefinition::TextLookup texts = [this](std::uint32_t id) {
    return m_environment.projectText ? m_environment.projectText(id) : std::string();
  };
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint8_t record[Recipe::RecipeDefinition::RecordSize];
    reader.Read(record, sizeof record, "recipes");
    std::vector<std::uint8_t> ranges(Recipe::RecipeDefinition::RangeCount(record) *
                                     Recipe::RecipeDefinition::RangeRecordSize);
    if (!ranges.empty()) reader.Read(ranges.data(), ranges.size(), "recipe protection ranges");
    const std::uint16_t current = m_environment.storedCurrentEntry ? m_environment.storedCurrentEntry(i) : 0;
    AddRecipe(std::unique_ptr<Recipe::RecipeDefinition>(
        new Recipe::RecipeDefinition(i, record, ranges, texts, &TagById, current)));
  }
  // The caller client must be set before the check, since CheckRecipes hands it on for each
  // recipe.
  if (m_environment.clientNumber) m_ownClient = m_environment.clientNumber();
  SetCallerClient(m_ownClient);
  return CheckRecipes();
}

// Walks the reference files in the project, not the recipes read from the section. A folder that
// can't be listed counts as nothing to check. The result of a single recipe is dropped on purpose
// of the loop: one that fails has shown its own error, and the next ones are still checked.
bool RecipeManager::CheckRecipes() {
  const std::string folder = m_environment.projectDirectory() + "appl/";
  KPN::Utility::Directory directory;
  if (!directory.OpenAndList(folder, {"*.ref"}, false)) return true;
  for (const KPN::Utility::DirectoryEntry& entry : directory.GetEntries()) {
    const std::string title = KPN::Utility::GetFileTitle(entry.name);
    ShowSplashText("Checking recipe " + title);
    CheckRecipe(m_callerClient, title);
  }
  return true;
}

// A reference file without a recipe of that name is passed over without a message. Relocation has
// to come first, because the description check looks for the stored layout and the data at their
// new places. Either step leaves its error pending, and it is shown here.
bool RecipeManager::CheckRecipe(std::uint8_t, const std::string& name) {
  if (!FindRecipeByName(name)) return false;
  if (!RelocateRecipeFiles(name) || !CheckRecipeDescription(name)) {
    ShowPendingRecipeError();
    return false;
  }
  return true;
}

// Each file must exist at the old or the new place. Both are tested before anything moves, so a
// missing file leaves the other where it was. If the first move works and the second fails, the
// next start finds the data file already at its new place and only has to move the other one.
bool RecipeManager::RelocateRecipeFiles(const std::string& name) {
  std::string oldData = m_environment.projectDirectory() + "data/" + name + ".tab";
  std::string oldActive = m_environment.projectDirectory() + "data/" + name + ".act";
  std::replace(oldData.begin(), oldData.end(), '\\', '/');
  std::replace(oldActive.begin(), oldActive.end(), '\\', '/');
  std::string newData, newActive;
  GetRecipeFilePath(newData, DataFile, name);
  GetRecipeFilePath(newActive, ActiveFile, name);
  using KPN::Utility::PathExists;
  if (!PathExists(oldData) && !PathExists(newData)) {
    SetRecipeError(RecipeErrorType::OldFileNotRead, oldData, false, std::string());
    return false;
  }
  if (!PathExists(oldActive) && !PathExists(newActive)) {
    SetRecipeError(RecipeErrorType::OldFileNotRead, oldActive, false, std::string());
    return false;
  }
  if (PathExists(oldData) && !KPN::Utility::MoveFile(oldData, newData)) {
    SetRecipeError(RecipeErrorType::FileNotCopied, oldData, true, newData);
    return false;
  }
  if (PathExists(oldActive) && !KPN::Utility::MoveFile(oldActive, newActive)) {
    SetRecipeError(RecipeErrorType::FileNotCopied, oldActive, true, newActive);
    return false;
  }
  return true;
}

// Returns true when the stored data need converting. On the way it alters the active elements in
// memory, giving them the reference's tag ids so that stored columns can be matched to the
// project's tags. Nothing is written to disk here.
bool RecipeManager::CompareDescriptions(RecipeFile& reference, RecipeFile& active) const {
  std::vector<RecipeElement>& r = reference.Elements();
  std::vector<RecipeElement>& t = active.Elements();
  bool changed = false;
  // With equal versions the keys identify the elements. An element found at its own position only
  // needs its type and name compared; one whose key differs there is searched by key and always
  // counts as a change.
  if (reference.GetVersion() == active.GetVersion()) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (i < r.size() && r[i].key == t[i].key) {
        t[i].tagId = r[i].tagId;
        if (!Recipe::TypesCompatible(r[i], t[i]) || !Recipe::NamesEqualIgnoringCase(r[i].name, t[i].name))
          changed = true;
      } else {
        reference.AdoptTagIdByKey(t[i]);
        changed = true;
      }
    }
  } else {
    // With different versions the keys can't be relied on, as version 5 records have none, so
    // names and types decide. Only if all elements pair up one to one are key and name taken over
    // as well, and then a mere version step causes no conversion. A single mismatch sends every
    // element through the name comparison below.
    bool byPosition = r.size() == t.size();
    for (std::size_t i = 0; byPosition && i < t.size(); ++i)
      byPosition = Recipe::NamesMatchByPrefix(r[i].name, t[i].name) && Recipe::TypesCompatible(r[i], t[i]);
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (byPosition) {
        t[i].tagId = r[i].tagId;
        t[i].key = r[i].key;
        t[i].name = r[i].name;
        continue;
      }
      const bool sameName = i < r.size() && Recipe::NamesEqualIgnoringCase(r[i].name, t[i].name);
      if (sameName && Recipe::TypesCompatible(r[i], t[i])) {
        t[i].tagId = r[i].tagId;
        t[i].key = r[i].key;
      } else if (sameName) {
        // Same name but an incompatible type: the column is cut off from its tag, so the old value
        // isn't matched to a tag of another type.
        t[i].tagId = -1;
        changed = true;
      } else {
        reference.AdoptTagIdByName(t[i], active);
        changed = true;
      }
    }
  }
  // The loops run over the stored elements only, so columns added at the end of the reference show
  // up just here: 5 reference elements against 4 matching stored ones leave changed false, yet 5
  // != 4 asks for a conversion.
  return changed || reference.GetEntryCount() != active.GetEntryCount() || r.size() != t.size() ||
         reference.GetFileSize() != active.GetFileSize();
}

// Decides between three outcomes: convert the data, only renew the stored description, or leave
// all as it is. The comparison must run before the columns are built, because it fills in the tag
// ids, keys and names of the active elements.
bool RecipeManager::CheckRecipeDescription(const std::string& name) {
  std::string referencePath, activePath, dataPath;
  GetRecipeFilePath(referencePath, ReferenceFile, name);
  GetRecipeFilePath(activePath, ActiveFile, name);
  GetRecipeFilePath(dataPath, DataFile, name);
  RecipeFile reference, active;
  if (!reference.ReadElementFile(referencePath, Recipe::ReferenceElementFile)) {
    SetRecipeError(RecipeErrorType::DescriptionNotRead, referencePath, false, std::string());
    return false;
  }
  if (!active.ReadElementFile(activePath, Recipe::ActiveElementFile)) {
    SetRecipeError(RecipeErrorType::DescriptionNotRead, activePath, false, std::string());
    // The stored layout is made only by copying the reference, after a
    // conversion: with the reference whole it is made again, and the
    // data file is checked against it below.
    ShowPendingRecipeError();
    if (!CommitRecipeDescription(name)) return false;
    if (!active.ReadElementFile(activePath, Recipe::ActiveElementFile)) {
      SetRecipeError(RecipeErrorType::DescriptionNotRead, activePath, false, std::string());
      return false;
    }
  }
  bool changed = CompareDescriptions(reference, active);
  reference.BuildColumns(true);
  active.BuildColumns(false);
  std::vector<std::int32_t> statuses;
  // The data file is examined line by line only while the layouts agree. After a layout change
  // statuses stays empty, which makes ConvertRecipeData carry each stored entry over column by
  // column instead of reusing its line.
  if (!changed && CheckRecipeDataFile(dataPath, reference, statuses)) changed = true;
  if (changed) return ConvertRecipeData(name, reference, active, statuses);
  // The layouts agree and the lines fit, so only the format version differs: copying the reference
  // is enough and the data file isn't touched.
  if (reference.GetVersion() != active.GetVersion()) return CommitRecipeDescription(name);
  return true;
}

// Makes the stored description equal to the project's. After a conversion this may run only once
// the data file has its new layout, since the next start takes this copy as the description of the
// data.
bool RecipeManager::CommitRecipeDescription(const std::string& name) {
  std::string referencePath, activePath;
  GetRecipeFilePath(referencePath, ReferenceFile, name);
  GetRecipeFilePath(activePath, ActiveFile, name);
  // The layout the stored data follow: a torn copy would be refused at
  // every later start.
  if (!KPN::Utility::CopyFileReplacing(referencePath, activePath)) {
    SetRecipeError(RecipeErrorType::FileNotCopied, referencePath, true, activePath);
    return false;
  }
  return true;
}

// Returns true if the file needs converting. It collects one status per line, with the header at
// index 0 and entry i at index i + 1; status 1 means the line can stay as it is.
bool RecipeManager::CheckRecipeDataFile(const std::string& path, RecipeFile& reference,
                                        std::vector<std::int32_t>& statuses) {
  FileStream stream;
  if (!stream.Open(path, FileStream::ModeRead, FileStream::UTF16LE)) {
    SetRecipeError(RecipeErrorType::DataBaseNotCreated, path, true, std::string());
    return false;
  }
  statuses.reserve(reference.GetEntryCount() + 1);
  const std::vector<std::uint32_t> titles = reference.ColumnWidths(false);
  const std::vector<std::uint32_t> widths = reference.ColumnWidths(true);
  const std::size_t elements = reference.Elements().size();
  bool convert = false;
  for (std::uint32_t k = 0; k <= reference.GetEntryCount(); ++k) {
    std::string line;
    // A file that ends early needs converting, and statuses then stops at the last line read: with
    // 10 entries but only 3 lines it holds the header and entries 0 and 1.
    if (!stream.ReadLine(line)) return true;
    const std::uint32_t length = k == 0 ? reference.GetHeaderLineLength() : reference.GetDataLineLength();
    // The lengths include CR LF, which the line read does not: 82 gives 80. Lengths below 2 give
    // 0, as the unsigned subtraction would wrap to a huge value.
    const std::size_t expected = length >= 2 ? length - 2 : 0;
    const int status = Recipe::RecipeLineStatus(line, expected, k == 0 ? titles : widths, elements);
    statuses.push_back(status);
    convert = convert || status != 1;
  }
  return convert;
}

// Writes the complete new data file beside the old one and swaps it in only after its size has
// been checked. The old file is read strictly forwards, in step with the output, so each stored
// entry must be consumed exactly once, whichever way it is written.
bool RecipeManager::ConvertRecipeData(const std::string& name, RecipeFile& reference, RecipeFile& active,
                                      const std::vector<std::int32_t>& statuses) {
  std::string savPath, dataPath, markerPath;
  GetRecipeFilePath(savPath, ConversionFile, name);
  GetRecipeFilePath(dataPath, DataFile, name);
  GetRecipeFilePath(markerPath, ModifiedMarker, name);
  FileStream out, in;
  if (!out.Open(savPath, FileStream::ModeWrite, FileStream::UTF16LE)) {
    SetRecipeError(RecipeErrorType::DataBaseNotCreated, savPath, true, std::string());
    return false;
  }
  // Every failure leaves the data file as it was and no output behind.
  const auto fail = [&](std::int32_t type, const std::string& text) {
    // Both streams are closed before the deletion, since an open file can't be deleted on every
    // platform.
    in.Close();
    out.Close();
    KPN::Utility::DeleteFile(savPath);
    SetRecipeError(type, text, true, std::string());
    return false;
  };
  if (!in.Open(dataPath, FileStream::ModeRead, FileStream::UTF16LE))
    return fail(RecipeErrorType::DataBaseNotRead, dataPath);
  const std::uint64_t expected = reference.GetExpectedDataFileSize();
  const std::uint64_t free = m_environment.freeDiskSpace
                                 ? m_environment.freeDiskSpace(KPN::Utility::GetDirectoryPart(savPath))
                                 : KPN::Utility::GetFreeDiskSpace(KPN::Utility::GetDirectoryPart(savPath));
  // The report carries the free space as text in kB: 512000 free bytes become "500".
  if (free < expected)
    return fail(RecipeErrorType::NotEnoughDiskSpace, std::to_string(static_cast<std::int32_t>(free / 1024)));
  std::string line;
  // The old header is read even if a new one is written, so that the next read starts at entry 0.
  if (!in.ReadLine(line)) return fail(RecipeErrorType::DataBaseNotRead, dataPath);
  const bool headerWritten =
      !statuses.empty() && statuses[0] == 1 ? out.WriteString(line + "\r\n") : reference.WriteHeaderLine(out);
  if (!headerWritten) return fail(RecipeErrorType::DataBaseNotWritten, savPath);
  const std::vector<std::uint32_t> widths = reference.ColumnWidths(true);
  const std::uint32_t entries = reference.GetEntryCount();
  bool first = true;
  std::uint32_t shown = 0;
  for (std::uint32_t i = 0; i < entries; ++i) {
    // The same object writes all entries, so its name, protection and values are reset each time;
    // otherwise a new entry could repeat the one before it.
    reference.SetName(std::string());
    reference.SetProtection(false);
    reference.SetAllValues(true);
    // A data file cut short keeps its entries; the missing ones are new.
    const bool stored = i < active.GetEntryCount() && !in.IsEof();
    // An entry without a status counts as 0 and is rebuilt. With statuses {1, 1, 2, 0} the header
    // and entry 0 are copied, entry 1 is reformatted, and entry 2 is read through the old columns
    // and written through the new ones.
    const std::int32_t status = i + 1 < statuses.size() ? statuses[i + 1] : 0;
    if (stored && status != 0) {
      if (!in.ReadLine(line)) return fail(RecipeErrorType::DataBaseNotRead, dataPath);
      if (status == 2 || status == 3) line = Recipe::ReformatRecipeLine(widths, line, status == 3);
      if (!out.WriteString(line + "\r\n")) return fail(RecipeErrorType::DataBaseNotWritten, savPath);
    } else {
      if (stored) {
        if (!active.ReadEntry(in, -1, RecipeFile::AllColumns)) return fail(RecipeErrorType::DataBaseNotRead, dataPath);
        // The flag is true for the first entry carried over, which need not be entry 0: lines
        // copied before it leave the flag set.
        reference.CarryEntryFrom(active, first);
        first = false;
      }
      if (!reference.WriteEntry(out, -1)) return fail(RecipeErrorType::DataBaseNotWritten, savPath);
    }
    // The splash text is renewed only when the whole percentage changes: with 500 entries that is
    // every fifth one. The entry count comes from a 16-bit field, so the multiplication can't
    // overflow.
    const std::uint32_t percent = (i + 1) * 100 / entries;
    if (percent != shown) {
      ShowSplashText("Converting Recipes ( " + std::to_string(percent) + "% )");
      shown = percent;
    }
  }
  ShowSplashText("Converting Recipes finalizing");
  in.Close();
  // Closing comes before measuring, so that buffered output is in the file and a late write error
  // is still noticed.
  if (!out.Close()) return fail(RecipeErrorType::DataBaseNotWritten, savPath);
  std::uint64_t written = 0;
  FileStream check;
  const bool measured = check.Open(savPath, FileStream::ModeRead, FileStream::UTF16LE) && check.GetContentSize(written);
  check.Close();
  if (!measured || written != expected) return fail(RecipeErrorType::ConversionFailed, name);
  // Up to here the old data file is untouched. If the swap fails it remains in use, and only the
  // new file is removed.
  if (!ReplaceFile(savPath, dataPath)) {
    KPN::Utility::DeleteFile(savPath);
    SetRecipeError(RecipeErrorType::FileNotCopied, savPath, true, dataPath);
    return false;
  }
  KPN::Utility::CreateEmptyFile(markerPath);
  // The description follows the data. Committed earlier, it would make a failed conversion look
  // finished: the next start would find equal layouts while the data still had the old one.
  const bool committed = CommitRecipeDescription(name);
  ShowSplashText("Converting Recipes done");
  return committed;
}
