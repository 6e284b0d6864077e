#include "recipe/RecipeData.h"

#include "recipe/RecipeCells.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"

#include <algorithm>

namespace Recipe {

namespace {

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
    explicit Bracket(RecipeManager& manager, bool open) : manager(manager), open(open) {
        if (open)
            manager.OpenLoadBracket(true);
    }
    ~Bracket() {
        if (open)
            manager.OpenLoadBracket(false);
    }
    RecipeManager& manager;
    bool open;
};

}  // namespace

RecipeData::RecipeData(RecipeManager& manager, std::uint32_t recipeNumber)
    : manager_(manager), definition_(manager.GetRecipe(recipeNumber)), showAnimation_(manager.ShowsAnimation()) {
    if (!definition_) {
        SystemMessage::RecipeNotFound(static_cast<std::uint16_t>(recipeNumber), SystemMessage::ActionContinue);
        return;
    }
    std::string path;
    if (!file_.ReadElementFile(manager_.GetLayoutFilePath(path, definition_->GetName()), ReferenceElementFile))
        return;
    KPN::Utility::FileStream stream;
    if (!OpenDataFile(stream, KPN::Utility::FileStream::ModeRead)) {
        SystemMessage::CannotReadFile(DataFilePath(), SystemMessage::ActionContinue);
        return;
    }
    std::string header;
    if (!stream.ReadLine(header))
        return;
    file_.BuildColumns(true);
    // Only the two leading cells of every line: protection and name; the
    // rest of a line is never read.
    while (file_.ReadEntry(stream, static_cast<std::int32_t>(entries_.size()), 2)) {
        RecipeEntry entry;
        entry.protection = file_.GetProtection() ? 1 : 0;
        entry.position = static_cast<std::uint32_t>(entries_.size());
        file_.GetEntryName(entry.name, false);
        entries_.push_back(entry);
    }
    loaded_ = true;
}

RecipeData::~RecipeData() = default;

const std::string& RecipeData::RecipeName() const { return definition_ ? definition_->GetName() : EmptyName(); }

std::string RecipeData::DataFilePath() const {
    std::string path;
    return manager_.GetDataFilePath(path, RecipeName());
}

bool RecipeData::OpenDataFile(KPN::Utility::FileStream& stream, std::uint32_t mode) const {
    return stream.Open(DataFilePath(), mode, KPN::Utility::FileStream::UTF16LE);
}

void RecipeData::TouchModifiedMarker() const {
    std::string path;
    KPN::Utility::CreateEmptyFile(manager_.GetModifiedMarkerPath(path, RecipeName()));
}

void RecipeData::UserLog(int event, const std::string& text) const { manager_.WriteUserLog(event, text); }

const std::string& RecipeData::GetEntryName(std::int32_t index) const {
    return index >= 0 && index < GetEntryCount() ? entries_[index].name : EmptyName();
}

bool RecipeData::GetEntry(std::int32_t index, RecipeEntry& out) const {
    if (index < 0 || index >= GetEntryCount())
        return false;
    out = entries_[index];
    return true;
}

std::string RecipeData::GetCurrentEntryName() const {
    if (!definition_)
        return "---";
    return GetEntryName(definition_->GetCurrentEntry());
}

void RecipeData::UpdateNameTag() {
    if (definition_)
        definition_->WriteNameTag(definition_->GetCurrentEntry(), GetCurrentEntryName());
}

bool RecipeData::CheckEntryIndex(std::int32_t index) {
    manager_.ClearRecipeError();
    if (index == -1)
        return false;
    if (index < 0 || index >= GetEntryCount()) {
        manager_.ReportRecipeError(7, "Recipe entry not found or recipe not exist", index);
        return false;
    }
    return true;
}

bool RecipeData::IsProtected(std::int32_t index) {
    if (!CheckEntryIndex(index))
        return true;
    return entries_[index].protection != 0;
}

bool RecipeData::SetEntryName(std::int32_t index, const std::string& name) {
    if (index < 0 || index >= GetEntryCount())
        return false;
    previousName_ = entries_[index].name;
    // The name must fit its cell: control breaks become blanks and the
    // length is counted in the file's units.
    entries_[index].name = CutToUnits(BlankControlBreaks(name), file_.GetMaxNameLength());
    return true;
}

bool RecipeData::SetEntryNameChecked(std::int32_t index, const std::string& name) {
    return ValidateName(index, name, false) && SetEntryName(index, name);
}

void RecipeData::SelectEntry(std::int32_t index) {
    if (!searchText_.empty())
        searchPosition_ = index;
    if (index >= 0 && index < GetEntryCount())
        previousName_ = entries_[index].name;
}

void RecipeData::MarkCopied(std::int32_t index, bool log) {
    if (log && index >= 0 && index < GetEntryCount())
        UserLog(19, entries_[index].name);
    copied_ = index;
}

bool RecipeData::NameExists(const std::string& name, std::int32_t index) const {
    const std::string wanted = AsciiLower(StripSpaces(name));
    if (wanted.empty())
        return false;
    for (std::int32_t i = 0; i < GetEntryCount(); ++i)
        if (i != index && AsciiLower(StripSpaces(entries_[i].name)) == wanted)
            return true;
    return false;
}

bool RecipeData::ValidateName(std::int32_t index, const std::string& name, bool quiet) {
    manager_.ClearRecipeError();
    if (!definition_)
        return false;
    const std::string stripped = StripSpaces(name);
    if (definition_->IsNameRequired() && stripped.empty()) {
        if (!quiet)
            manager_.ReportRecipeError(4);
        return false;
    }
    if (definition_->AreNamesUnique() && NameExists(stripped, index)) {
        if (!quiet)
            manager_.ReportRecipeError(5, stripped);
        return false;
    }
    return true;
}

bool RecipeData::ValidateEntryName(std::int32_t index, bool restore, bool quiet) {
    if (!CheckEntryIndex(index))
        return false;
    if (ValidateName(index, entries_[index].name, quiet))
        return true;
    if (restore)
        entries_[index].name = previousName_;
    return false;
}

bool RecipeData::ReadEntry(std::int32_t index) {
    if (!definition_)
        return false;
    KPN::Utility::FileStream stream;
    if (!OpenDataFile(stream, KPN::Utility::FileStream::ModeRead))
        return false;
    // The columns follow the tags present now; they are built before the
    // read, so that building them never replaces the values just read.
    file_.BuildColumns(true);
    return file_.ReadEntry(stream, index, RecipeFile::AllColumns);
}

bool RecipeData::WriteEntry(std::int32_t index) {
    if (!definition_)
        return false;
    KPN::Utility::FileStream stream;
    if (!OpenDataFile(stream, KPN::Utility::FileStream::ModeModify))
        return false;
    const bool written = file_.WriteEntry(stream, index);
    if (!stream.Close() || !written)
        return false;
    TouchModifiedMarker();
    return true;
}

bool RecipeData::ReadRecipeData(std::int32_t index, bool makeCurrent) {
    const Bracket bracket(manager_, !completion_);
    if (!definition_)
        return false;
    if (index == CurrentEntry)
        index = definition_->GetCurrentEntry();
    if (!CheckEntryIndex(index))
        return false;
    const RecipeBusyIndicator busy(manager_, showAnimation_);
    Timing("[MTSTART]: ", "Recipe_ReadRecipeData_", RecipeName());
    if (!ReadEntry(index))
        return false;
    std::string name;
    file_.GetEntryName(name, true);
    UserLog(13, name);
    if (!file_.WriteValuesToTags()) {
        KPN_LOG(kq::Logger::Log::Error, "RecipeData") << "The values of recipe " << RecipeName()
                                                       << " did not reach every tag\n";
    }
    definition_->WriteIndexTag(index);
    if (makeCurrent) {
        definition_->SetCurrentEntryIndex(static_cast<std::uint16_t>(index));
        manager_.StoreCurrentEntry(definition_->GetNumber(), static_cast<std::uint16_t>(index));
    }
    definition_->WriteNameTag(index, name);
    SetEntryName(index, name);
    definition_->SetLoaded(true);
    manager_.NotifyRecipeLoaded(definition_->GetNumber());
    if (completion_) {
        const std::function<void()> completion = completion_;
        completion_ = nullptr;
        completion();
    }
    Timing("[MTSTOP]: ", "Recipe_ReadRecipeData_", RecipeName());
    UserLog(14, name);
    return true;
}

bool RecipeData::SaveRecipeData(std::int32_t index, int mode) {
    manager_.ClearRecipeError();
    if (!CheckEntryIndex(index))
        return false;
    const RecipeBusyIndicator busy(manager_, showAnimation_);
    Timing("[MTSTART]: ", "Recipe_SaveRecipeData_", RecipeName());
    if (!ReadEntry(index))
        return false;
    if (mode == TagValues)
        file_.ReadTagsFromPlc();
    if (file_.GetProtection() && mode != KeepFileValues) {
        manager_.ReportRecipeError(6, GetActionName(ActionSave), GetActionName(ActionWriteProtection));
        return false;
    }
    if (mode == ClearedEntry)
        SetEntryName(index, std::string());
    else if (!ValidateEntryName(index, true, false))
        return false;
    file_.SetProtection(entries_[index].protection != 0);
    file_.SetName(entries_[index].name);
    if (mode == DefaultValues || mode == ClearedEntry)
        file_.SetAllValues(true);
    else if (mode != KeepFileValues)
        file_.SetAllValues(false);
    KPN::Utility::FileStream stream;
    bool written = OpenDataFile(stream, KPN::Utility::FileStream::ModeModify);
    if (written) {
        written = file_.WriteEntry(stream, index);
        written = stream.Close() && written;
    }
    if (!written) {
        manager_.ReportRecipeError(1, RecipeName());
        return false;
    }
    TouchModifiedMarker();
    Timing("[MTSTOP]: ", "Recipe_SaveRecipeData_", RecipeName());
    return true;
}

bool RecipeData::ReloadNames() {
    manager_.ClearRecipeError();
    KPN::Utility::FileStream stream;
    std::string header;
    if (!definition_ || !OpenDataFile(stream, KPN::Utility::FileStream::ModeRead)) {
        manager_.ReportRecipeError(2, DataFilePath());
        return false;
    }
    if (!stream.ReadLine(header))
        return true;
    file_.BuildColumns(true);
    for (std::int32_t i = 0; i < GetEntryCount() && file_.ReadEntry(stream, i, 2); ++i) {
        std::string name;
        file_.GetEntryName(name, false);
        SetEntryName(i, name);
        entries_[i].protection = file_.GetProtection() ? 1 : 0;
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
    manager_.ClearRecipeError();
    for (std::int32_t i = 0; i < GetEntryCount(); ++i)
        if (entries_[i].name.empty() && entries_[i].protection == 0)
            return i;
    manager_.ReportRecipeError(6, GetActionName(action), "No empty Recipe Entry");
    return -1;
}

bool RecipeData::CheckWriteProtection(std::int32_t index, const std::string& actionText) {
    if (!CheckEntryIndex(index))
        return true;
    if (entries_[index].protection == 0)
        return false;
    manager_.ReportRecipeError(6, actionText, GetActionName(ActionWriteProtection));
    return true;
}

bool RecipeData::IsBlockedForFunction(std::int32_t index, std::uint16_t functionId) {
    if (!CheckEntryIndex(index))
        return true;
    const char* text = "'Save Recipe Entry'";
    switch (functionId) {
    case 0x0804: text = "'Paste Recipe Entry'"; break;
    case 0x0805: text = "'Restore Default Values'"; break;
    case 0x0806: text = "'Clear Recipe Entry'"; break;
    case 0x0807: text = "'Change Recipe Name Entry'"; break;
    default: break;
    }
    return CheckWriteProtection(index, text);
}

bool RecipeData::SetProtection(std::int32_t index, int mode) {
    manager_.ClearRecipeError();
    if (!ValidateEntryName(index, false, true))
        return false;
    const bool wanted = mode == 0 ? entries_[index].protection == 0 : mode == 2;
    if (!definition_->IsProtectionAllowed(index, wanted))
        return false;
    entries_[index].protection = wanted ? 1 : 0;
    return true;
}

bool RecipeData::ToggleProtection(std::int32_t index) {
    manager_.ClearRecipeError();
    if (!ValidateEntryName(index, false, false))
        return false;
    const bool wanted = entries_[index].protection == 0;
    if (!definition_->IsProtectionAllowed(index, wanted))
        return false;
    entries_[index].protection = wanted ? 1 : 0;
    if (!SaveRecipeData(index, KeepFileValues)) {
        entries_[index].protection = wanted ? 0 : 1;
        return false;
    }
    UserLog(24, entries_[index].name);
    return true;
}

bool RecipeData::SaveEntryAs(std::int32_t index, const std::string& name, int mode, int action) {
    if (!CheckEntryIndex(index) || !SetEntryName(index, name) || !SaveRecipeData(index, mode))
        return false;
    const std::string& stored = entries_[index].name;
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
    manager_.ClearRecipeError();
    if (!CheckEntryIndex(source) || !CheckEntryIndex(target) || !ReadEntry(source))
        return false;
    file_.MakeCopyName(definition_->AreNamesUnique(), static_cast<std::uint32_t>(target));
    if (!WriteEntry(target))
        return false;
    file_.GetEntryName(entries_[target].name, true);
    entries_[target].protection = file_.GetProtection() ? 1 : 0;
    if (source == target)
        return ReadRecipeData(target, true);
    return true;
}

bool RecipeData::RenameEntry(std::int32_t index, const std::string& name) {
    manager_.ClearRecipeError();
    if (!CheckEntryIndex(index) || !ReadEntry(index) || !ValidateName(index, name, false))
        return false;
    std::string before;
    file_.GetEntryName(before, true);
    file_.SetName(name);
    std::string after;
    file_.GetEntryName(after, false);
    entries_[index].name = after;
    if (!WriteEntry(index))
        return false;
    if (index == definition_->GetCurrentEntry())
        definition_->WriteNameTag(index, after);
    UserLog(18, before + "\t" + after);
    return true;
}

bool RecipeData::Matches(std::int32_t index, bool prefix) const {
    const std::string& name = entries_[index].name;
    return prefix ? name.compare(0, searchText_.size(), searchText_) == 0 : name.find(searchText_) != std::string::npos;
}

bool RecipeData::Search(const std::string& text, bool prefix) {
    searchText_ = text;
    for (std::int32_t i = 0; i < GetEntryCount(); ++i)
        if (Matches(i, prefix)) {
            searchPosition_ = i;
            return true;
        }
    searchPosition_ = -1;
    searchText_.clear();
    return false;
}

bool RecipeData::SearchNext(bool prefix) {
    if (searchText_.empty())
        return false;
    ++searchPosition_;
    for (std::int32_t i = std::max(searchPosition_, 0); i < GetEntryCount(); ++i)
        if (Matches(i, prefix)) {
            searchPosition_ = i;
            return true;
        }
    return false;
}

namespace {
int& BusyCount() {
    static int count = 0;
    return count;
}
}  // namespace

RecipeBusyIndicator::RecipeBusyIndicator(RecipeManager& manager, bool show) : manager_(manager), show_(show) {
    if (!show_)
        return;
    if (BusyCount()++ == 0)
        if (LoadingAnimationAbs* animation = manager_.GetLoadingAnimation())
            animation->Start();
}

RecipeBusyIndicator::~RecipeBusyIndicator() {
    if (!show_)
        return;
    if (--BusyCount() == 0)
        if (LoadingAnimationAbs* animation = manager_.GetLoadingAnimation())
            animation->Stop();
}

int RecipeBusyIndicator::ActiveCount() { return BusyCount(); }

}  // namespace Recipe
