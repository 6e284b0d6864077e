/*
 * Keeps a recipe's entry list in memory and moves single entries between the data file and the
 * tags through m_file, which buffers one entry at a time. A load reads the line into that buffer,
 * writes it to the tags and then updates the list; a save reads the stored line first, replaces
 * name, protection and values as the mode asks, and writes it back. Name, protection and copy
 * operations build on these steps. Entry checks go through CheckEntryIndex and ValidateName, which
 * leave their failure reports with the manager. Scope guards close the load bracket and the busy
 * animation on every return.
 */
#include "recipe/RecipeData.h"

#include "recipe/RecipeCells.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"
#include "render/FunctionIds.h"

#include <algorithm>

namespace Recipe {

namespace {

// A static string lets functions that return a reference answer a missing name without referring
// to a dead temporary.
const std::string& EmptyName() {
  static const std::string empty;
  return empty;
}

// Timing lines of loads and saves.
void Timing(const char* mark, const char* what, const std::string& name) {
  KPN_LOG(kq::Logger::Log::Test, "RecipeData") << mark << what << name << "\n";
}

// Ends every path of an operation: the guard goes with the scope.
struct Bracket {
  // Whether the bracket is open is decided once, here, so the destructor closes exactly what was
  // opened even if the caller's condition changes meanwhile.
  explicit Bracket(RecipeManager& manager, bool open) : manager(manager), open(open) {
    if (open) manager.OpenLoadBracket(true);
  }
  ~Bracket() {
    if (open) manager.OpenLoadBracket(false);
  }
  RecipeManager& manager;
  bool open;
};

}  // namespace

// Each early return leaves m_loaded false and the entry list empty; only a pass through the whole
// data file sets IsLoaded.
RecipeData::RecipeData(RecipeManager& manager, std::uint32_t recipeNumber)
    : m_manager(manager), m_definition(manager.GetRecipe(recipeNumber)), m_showAnimation(manager.ShowsAnimation()) {
  if (!m_definition) {
    SystemMessage::RecipeNotFound(static_cast<std::uint16_t>(recipeNumber), SystemMessage::ActionContinue);
    return;
  }
  std::string path;
  if (!m_file.ReadElementFile(m_manager.GetLayoutFilePath(path, m_definition->GetName()), ReferenceElementFile)) return;
  KPN::Utility::FileStream stream;
  if (!OpenDataFile(stream, KPN::Utility::FileStream::ModeRead)) {
    SystemMessage::CannotReadFile(DataFilePath(), SystemMessage::ActionContinue);
    return;
  }
  std::string header;
  // The first line is the header; it must be consumed before entries are read, or it would be
  // taken for entry 0.
  if (!stream.ReadLine(header)) return;
  m_file.BuildColumns(true);
  // Only the two leading cells of every line: protection and name; the
  // rest of a line is never read.
  while (m_file.ReadEntry(stream, static_cast<std::int32_t>(m_entries.size()), 2)) {
    RecipeEntry entry;
    entry.protection = m_file.GetProtection() ? 1 : 0;
    // The position equals the index in the list: with two entries stored, the next one gets
    // position 2.
    entry.position = static_cast<std::uint32_t>(m_entries.size());
    m_file.GetEntryName(entry.name, false);
    m_entries.push_back(entry);
  }
  m_loaded = true;
}

RecipeData::~RecipeData() = default;

const std::string& RecipeData::RecipeName() const { return m_definition ? m_definition->GetName() : EmptyName(); }

std::string RecipeData::DataFilePath() const {
  std::string path;
  return m_manager.GetDataFilePath(path, RecipeName());
}

bool RecipeData::OpenDataFile(KPN::Utility::FileStream& stream, std::uint32_t mode) const {
  return stream.Open(DataFilePath(), mode, KPN::Utility::FileStream::UTF16LE);
}

void RecipeData::TouchModifiedMarker() const {
  std::string path;
  KPN::Utility::CreateEmptyFile(m_manager.GetModifiedMarkerPath(path, RecipeName()));
}

void RecipeData::UserLog(int event, const std::string& text) const { m_manager.WriteUserLog(event, text); }

const std::string& RecipeData::GetEntryName(std::int32_t index) const {
  return index >= 0 && index < GetEntryCount() ? m_entries[index].name : EmptyName();
}

bool RecipeData::GetEntry(std::int32_t index, RecipeEntry& out) const {
  if (index < 0 || index >= GetEntryCount()) return false;
  out = m_entries[index];
  return true;
}

std::string RecipeData::GetCurrentEntryName() const {
  if (!m_definition) return "---";
  return GetEntryName(m_definition->GetCurrentEntry());
}

void RecipeData::UpdateNameTag() {
  if (m_definition) m_definition->WriteNameTag(m_definition->GetCurrentEntry(), GetCurrentEntryName());
}

// Clears the previous recipe error even when the index is valid, so a caller that wants to keep an
// earlier error must not call this in between. With 10 entries, 0 to 9 pass, 10 is reported and -1
// fails without a report.
bool RecipeData::CheckEntryIndex(std::int32_t index) {
  m_manager.ClearRecipeError();
  if (index == -1) return false;
  if (index < 0 || index >= GetEntryCount()) {
    m_manager.ReportRecipeError(RecipeErrorType::ErrorWithCode, "Recipe entry not found or recipe not exist", index);
    return false;
  }
  return true;
}

bool RecipeData::IsProtected(std::int32_t index) {
  // An invalid index counts as protected, so a caller that asks before writing is held back.
  if (!CheckEntryIndex(index)) return true;
  return m_entries[index].protection != 0;
}

bool RecipeData::SetEntryName(std::int32_t index, const std::string& name) {
  if (index < 0 || index >= GetEntryCount()) return false;
  // Kept so that ValidateEntryName can put the old name back. There is one slot for all entries,
  // so the restore belongs directly after the change of the same entry.
  m_previousName = m_entries[index].name;
  // The name must fit its cell: control breaks become blanks and the
  // length is counted in the file's units.
  m_entries[index].name = CutToUnits(BlankControlBreaks(name), m_file.GetMaxNameLength());
  return true;
}

bool RecipeData::SetEntryNameChecked(std::int32_t index, const std::string& name) {
  return ValidateName(index, name, false) && SetEntryName(index, name);
}

void RecipeData::SelectEntry(std::int32_t index) {
  // With a search active, the selection moves the starting point: after selecting entry 4,
  // SearchNext goes on at entry 5.
  if (!m_searchText.empty()) m_searchPosition = index;
  if (index >= 0 && index < GetEntryCount()) m_previousName = m_entries[index].name;
}

void RecipeData::MarkCopied(std::int32_t index, bool log) {
  if (log && index >= 0 && index < GetEntryCount()) UserLog(19, m_entries[index].name);
  m_copied = index;
}

// Names are compared without outer spaces and ASCII case, so " Mix A" and "mix a" are duplicates.
// Empty or blank names never count as duplicates, which lets many entries stay unnamed. The entry
// at index is left out, so it does not collide with its own name.
bool RecipeData::NameExists(const std::string& name, std::int32_t index) const {
  const std::string wanted = AsciiLower(StripSpaces(name));
  if (wanted.empty()) return false;
  for (std::int32_t i = 0; i < GetEntryCount(); ++i)
    if (i != index && AsciiLower(StripSpaces(m_entries[i].name)) == wanted) return true;
  return false;
}

// Without a definition this fails with no report, so a true result also tells callers that
// m_definition is set. The quiet flag suppresses only the reports; the previous error is cleared
// either way.
bool RecipeData::ValidateName(std::int32_t index, const std::string& name, bool quiet) {
  m_manager.ClearRecipeError();
  if (!m_definition) return false;
  const std::string stripped = StripSpaces(name);
  if (m_definition->IsNameRequired() && stripped.empty()) {
    if (!quiet) m_manager.ReportRecipeError(RecipeErrorType::RecipeNameEmpty);
    return false;
  }
  if (m_definition->AreNamesUnique() && NameExists(stripped, index)) {
    if (!quiet) m_manager.ReportRecipeError(RecipeErrorType::RecipeNameExists, stripped);
    return false;
  }
  return true;
}

bool RecipeData::ValidateEntryName(std::int32_t index, bool restore, bool quiet) {
  if (!CheckEntryIndex(index)) return false;
  if (ValidateName(index, m_entries[index].name, quiet)) return true;
  if (restore) m_entries[index].name = m_previousName;
  return false;
}

bool RecipeData::ReadEntry(std::int32_t index) {
  if (!m_definition) return false;
  KPN::Utility::FileStream stream;
  if (!OpenDataFile(stream, KPN::Utility::FileStream::ModeRead)) return false;
  // The columns follow the tags present now; they are built before the
  // read, so that building them never replaces the values just read.
  m_file.BuildColumns(true);
  return m_file.ReadEntry(stream, index, RecipeFile::AllColumns);
}

// Writes whatever m_file holds at this moment, so a ReadEntry has to come first. The index may
// differ from the one read, which is how CopyEntry moves a line to another place.
bool RecipeData::WriteEntry(std::int32_t index) {
  if (!m_definition) return false;
  KPN::Utility::FileStream stream;
  if (!OpenDataFile(stream, KPN::Utility::FileStream::ModeModify)) return false;
  const bool written = m_file.WriteEntry(stream, index);
  // Close stands first so that the stream is closed even after a failed write; a failing close
  // counts as a failed write too.
  if (!stream.Close() || !written) return false;
  TouchModifiedMarker();
  return true;
}

bool RecipeData::ReadRecipeData(std::int32_t index, bool makeCurrent) {
  // With a completion waiting, no bracket is opened here. The guard is declared before the busy
  // indicator and so ends after it: the animation stops before the bracket closes.
  const Bracket bracket(m_manager, !m_completion);
  if (!m_definition) return false;
  // CurrentEntry arrives here as 65535, not as -1; an index of -1 means no entry and ends in the
  // check below without a report.
  if (index == CurrentEntry) index = m_definition->GetCurrentEntry();
  if (!CheckEntryIndex(index)) return false;
  const RecipeBusyIndicator busy(m_manager, m_showAnimation);
  Timing("[MTSTART]: ", "Recipe_ReadRecipeData_", RecipeName());
  if (!ReadEntry(index)) return false;
  std::string name;
  m_file.GetEntryName(name, true);
  UserLog(13, name);
  // Tags that were not reached are only logged; the load goes on and still counts as successful.
  if (!m_file.WriteValuesToTags()) {
    KPN_LOG(kq::Logger::Log::Error, "RecipeData")
        << "The values of recipe " << RecipeName() << " did not reach every tag\n";
  }
  m_definition->WriteIndexTag(index);
  // Without makeCurrent the values, index tag and name tag are still written, but the recipe's
  // current entry stays as it was, in the definition and in the manager.
  if (makeCurrent) {
    m_definition->SetCurrentEntryIndex(static_cast<std::uint16_t>(index));
    m_manager.StoreCurrentEntry(m_definition->GetNumber(), static_cast<std::uint16_t>(index));
  }
  m_definition->WriteNameTag(index, name);
  SetEntryName(index, name);
  m_definition->SetLoaded(true);
  m_manager.NotifyRecipeLoaded(m_definition->GetNumber());
  if (m_completion) {
    // Copied and cleared before the call, so a completion that starts another load does not run
    // twice, and one that sets a new completion does not lose it.
    const std::function<void()> completion = m_completion;
    m_completion = nullptr;
    completion();
  }
  Timing("[MTSTOP]: ", "Recipe_ReadRecipeData_", RecipeName());
  UserLog(14, name);
  return true;
}

// The list supplies the name and protection that are written; the mode decides the values: kept
// from the file, taken from the tags, or set to defaults for DefaultValues and ClearedEntry. A
// caller therefore changes the list first and then saves.
bool RecipeData::SaveRecipeData(std::int32_t index, int mode) {
  m_manager.ClearRecipeError();
  if (!CheckEntryIndex(index)) return false;
  const RecipeBusyIndicator busy(m_manager, m_showAnimation);
  Timing("[MTSTART]: ", "Recipe_SaveRecipeData_", RecipeName());
  if (!ReadEntry(index)) return false;
  if (mode == TagValues) m_file.ReadTagsFromPlc();
  // The flag tested is the one stored in the file, not the one in the list. KeepFileValues must
  // pass: when ToggleProtection unlocks an entry, the list already says 0 while the file still
  // says 1, and a refusal would make the lock permanent.
  if (m_file.GetProtection() && mode != KeepFileValues) {
    m_manager.ReportRecipeError(RecipeErrorType::FunctionRefused, GetActionName(ActionSave),
                                GetActionName(ActionWriteProtection));
    return false;
  }
  // Clearing empties the name without validation, otherwise a recipe that requires names could not
  // have an entry cleared. In the other modes a rejected name is replaced in the list by the
  // previous one.
  if (mode == ClearedEntry)
    SetEntryName(index, std::string());
  else if (!ValidateEntryName(index, true, false))
    return false;
  m_file.SetProtection(m_entries[index].protection != 0);
  m_file.SetName(m_entries[index].name);
  if (mode == DefaultValues || mode == ClearedEntry)
    m_file.SetAllValues(true);
  else if (mode != KeepFileValues)
    m_file.SetAllValues(false);
  KPN::Utility::FileStream stream;
  bool written = OpenDataFile(stream, KPN::Utility::FileStream::ModeModify);
  if (written) {
    written = m_file.WriteEntry(stream, index);
    // Close is called before the earlier result is tested, so the stream is closed after a failed
    // write as well.
    written = stream.Close() && written;
  }
  if (!written) {
    m_manager.ReportRecipeError(RecipeErrorType::FileNotWritten, RecipeName());
    return false;
  }
  TouchModifiedMarker();
  Timing("[MTSTOP]: ", "Recipe_SaveRecipeData_", RecipeName());
  return true;
}

bool RecipeData::ReloadNames() {
  m_manager.ClearRecipeError();
  KPN::Utility::FileStream stream;
  std::string header;
  if (!m_definition || !OpenDataFile(stream, KPN::Utility::FileStream::ModeRead)) {
    m_manager.ReportRecipeError(RecipeErrorType::FileNotRead, DataFilePath());
    return false;
  }
  // A data file without a header line leaves the list as it is and still counts as success.
  if (!stream.ReadLine(header)) return true;
  m_file.BuildColumns(true);
  // The list keeps its length: lines beyond the known entries are not read, and the loop ends
  // early at the first line that cannot be read.
  for (std::int32_t i = 0; i < GetEntryCount() && m_file.ReadEntry(stream, i, 2); ++i) {
    std::string name;
    m_file.GetEntryName(name, false);
    SetEntryName(i, name);
    m_entries[i].protection = m_file.GetProtection() ? 1 : 0;
  }
  return true;
}

std::string RecipeData::GetActionName(int action) {
  switch (action) {
    case ActionSave: return "'Save Recipe Entry'";
    case ActionPaste: return "'Paste Recipe Entry'";
    case ActionClear: return "'Clear Recipe Entry'";
    case ActionRestoreDefaults: return "'Restore Default Values'";
    case ActionSaveAsToNext: return "'Save As to next'";
    case ActionWriteProtection: return "Write protection";
    case ActionNewToNext: return "'New to next'";
    case ActionSaveToNext: return "'Save to next'";
    case ActionCopyToNext: return "'Copy to next'";
    default: return "Unknown recipe action";
  }
}

std::int32_t RecipeData::FindFirstEmptyEntry(int action) {
  m_manager.ClearRecipeError();
  for (std::int32_t i = 0; i < GetEntryCount(); ++i)
    if (m_entries[i].name.empty() && m_entries[i].protection == 0) return i;
  m_manager.ReportRecipeError(RecipeErrorType::FunctionRefused, GetActionName(action), "No empty Recipe Entry");
  return -1;
}

// True means blocked. An invalid index also gives true, so callers need no index check of their
// own.
bool RecipeData::CheckWriteProtection(std::int32_t index, const std::string& actionText) {
  if (!CheckEntryIndex(index)) return true;
  if (m_entries[index].protection == 0) return false;
  m_manager.ReportRecipeError(RecipeErrorType::FunctionRefused, actionText, GetActionName(ActionWriteProtection));
  return true;
}

bool RecipeData::IsBlockedForFunction(std::int32_t index, std::uint16_t functionId) {
  if (!CheckEntryIndex(index)) return true;
  const char* text = "'Save Recipe Entry'";
  switch (functionId) {
    case SF::Ids::PasteRecipeEntry: text = "'Paste Recipe Entry'"; break;
    case SF::Ids::ClearRecipeEntry: text = "'Restore Default Values'"; break;
    case SF::Ids::DefaultRecipeEntry: text = "'Clear Recipe Entry'"; break;
    case SF::Ids::ChangeRecipeEntryName: text = "'Change Recipe Name Entry'"; break;
    default: break;
  }
  return CheckWriteProtection(index, text);
}

bool RecipeData::SetProtection(std::int32_t index, int mode) {
  m_manager.ClearRecipeError();
  // The quiet check refuses a bad name without a report, though an index out of range is still
  // reported. Its success also guarantees the definition used below.
  if (!ValidateEntryName(index, false, true)) return false;
  // On an unprotected entry mode 0 gives true, mode 2 gives true and mode 1 gives false.
  const bool wanted = mode == 0 ? m_entries[index].protection == 0 : mode == 2;
  if (!m_definition->IsProtectionAllowed(index, wanted)) return false;
  m_entries[index].protection = wanted ? 1 : 0;
  return true;
}

bool RecipeData::ToggleProtection(std::int32_t index) {
  m_manager.ClearRecipeError();
  if (!ValidateEntryName(index, false, false)) return false;
  const bool wanted = m_entries[index].protection == 0;
  if (!m_definition->IsProtectionAllowed(index, wanted)) return false;
  // Changed in the list before the save, because SaveRecipeData writes the list's flag to the
  // file; a failed save turns it back, so that list and file agree.
  m_entries[index].protection = wanted ? 1 : 0;
  if (!SaveRecipeData(index, KeepFileValues)) {
    m_entries[index].protection = wanted ? 0 : 1;
    return false;
  }
  UserLog(24, m_entries[index].name);
  return true;
}

// The name goes into the list first, since SaveRecipeData validates and writes it from there. The
// log gets the stored name, which may be shorter than the one passed in. ActionSaveAndLoad changes
// only the log event here; the load is left to the caller.
bool RecipeData::SaveEntryAs(std::int32_t index, const std::string& name, int mode, int action) {
  if (!CheckEntryIndex(index) || !SetEntryName(index, name) || !SaveRecipeData(index, mode)) return false;
  const std::string& stored = m_entries[index].name;
  switch (action) {
    case ActionSave:
    case ActionSaveAsToNext: UserLog(15, stored); break;
    case ActionSaveAndLoad: UserLog(16, stored); break;
    case ActionNewToNext: UserLog(22, stored); break;
    case ActionSaveToNext: UserLog(23, stored); break;
    default: break;
  }
  return true;
}

bool RecipeData::SaveEntry(int action, std::int32_t index, const std::string& name) {
  return SaveEntryAs(index, name, TagValues, action);
}

bool RecipeData::NewEntry(int action, std::int32_t index, const std::string& name) {
  return SaveEntryAs(index, name, DefaultValues, action);
}

bool RecipeData::CopyEntry(std::int32_t source, std::int32_t target) {
  m_manager.ClearRecipeError();
  // ReadEntry leaves the source line in m_file, where the copy gets its new name before the same
  // buffer is written to the target.
  if (!CheckEntryIndex(source) || !CheckEntryIndex(target) || !ReadEntry(source)) return false;
  m_file.MakeCopyName(m_definition->AreNamesUnique(), static_cast<std::uint32_t>(target));
  if (!WriteEntry(target)) return false;
  m_file.GetEntryName(m_entries[target].name, true);
  m_entries[target].protection = m_file.GetProtection() ? 1 : 0;
  // Copying an entry onto itself loads it afterwards, so the tags and the current entry follow the
  // rewritten line.
  if (source == target) return ReadRecipeData(target, true);
  return true;
}

bool RecipeData::RenameEntry(std::int32_t index, const std::string& name) {
  m_manager.ClearRecipeError();
  // The new name is validated before list or file change, so a refused name leaves both untouched.
  if (!CheckEntryIndex(index) || !ReadEntry(index) || !ValidateName(index, name, false)) return false;
  std::string before;
  m_file.GetEntryName(before, true);
  m_file.SetName(name);
  std::string after;
  // Read back from m_file so that the list, the name tag and the log carry the name as the file
  // object holds it, not the raw input.
  m_file.GetEntryName(after, false);
  m_entries[index].name = after;
  if (!WriteEntry(index)) return false;
  if (index == m_definition->GetCurrentEntry()) m_definition->WriteNameTag(index, after);
  UserLog(18, before + "\t" + after);
  return true;
}

bool RecipeData::Matches(std::int32_t index, bool prefix) const {
  // The comparison is case-sensitive, unlike NameExists. A name shorter than the search text does
  // not match as a prefix: "Mi" fails for "Mix". The index must be in range, as it is not checked
  // here.
  const std::string& name = m_entries[index].name;
  return prefix ? name.compare(0, m_searchText.size(), m_searchText) == 0
                : name.find(m_searchText) != std::string::npos;
}

bool RecipeData::Search(const std::string& text, bool prefix) {
  m_searchText = text;
  for (std::int32_t i = 0; i < GetEntryCount(); ++i)
    if (Matches(i, prefix)) {
      m_searchPosition = i;
      return true;
    }
  // A failed search forgets its text, so SearchNext then returns false at once; after a hit the
  // text stays for it.
  m_searchPosition = -1;
  m_searchText.clear();
  return false;
}

bool RecipeData::SearchNext(bool prefix) {
  if (m_searchText.empty()) return false;
  // Starts one past the last hit: after a hit at 2 it looks from 3 to the end and does not wrap
  // around. If the selection was set to -1, it starts at entry 0.
  ++m_searchPosition;
  for (std::int32_t i = std::max(m_searchPosition, 0); i < GetEntryCount(); ++i)
    if (Matches(i, prefix)) {
      m_searchPosition = i;
      return true;
    }
  return false;
}

namespace {
// One counter for all guards of all recipes, so an operation that calls another shares its
// animation.
int& BusyCount() {
  static int count = 0;
  return count;
}
}  // namespace

RecipeBusyIndicator::RecipeBusyIndicator(RecipeManager& manager, bool show) : m_manager(manager), m_show(show) {
  if (!m_show) return;
  // Only the step from 0 to 1 starts the animation; a second, nested guard goes from 1 to 2 and
  // leaves it running.
  if (BusyCount()++ == 0)
    if (LoadingAnimationAbs* animation = m_manager.GetLoadingAnimation()) animation->Start();
}

RecipeBusyIndicator::~RecipeBusyIndicator() {
  // A guard that did not count itself in must not count itself out, so the same flag is tested as
  // in the constructor.
  if (!m_show) return;
  // With two guards alive, the first to end goes from 2 to 1 and changes nothing; the last reaches
  // 0 and stops the animation.
  if (--BusyCount() == 0)
    if (LoadingAnimationAbs* animation = m_manager.GetLoadingAnimation()) animation->Stop();
}

int RecipeBusyIndicator::ActiveCount() { return BusyCount(); }

}  // namespace Recipe
