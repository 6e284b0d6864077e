/*
 * Keeps the application state as text in a key tree and converts it to numbers, lists and
 * positions on request. The setters go through SetText into Put, which marks the state pending;
 * Save or WriteNow then folds in the two cached lists and calls on the derived class to store the
 * text. Load reads the tree back, checks it against the project's name and header, and either
 * repairs list lengths or rebuilds the state from defaults. Since a write may still be running in
 * the background, reading the store or starting another write begins with FinishWrite.
 */
#include "project/config/AppState.h"

#include "utility/ByteOrder.h"

#include <sstream>

namespace {
using KPN::Utility::ReadLe16;
using KPN::Utility::ReadLe32;

std::vector<uint32_t> Widen(const std::vector<uint16_t>& list) {
  return std::vector<uint32_t>(list.begin(), list.end());
}

std::vector<uint16_t> Zeros(size_t n) { return std::vector<uint16_t>(n, 0); }

const char kConversions[] = "General.CurrentConversions";
const char kSdoNodes[] = "Communication.SdoNodeOff";

}  // namespace

// The multi-byte fields are little-endian: bytes 2C 01 at offset 188 give a recipeCount of 300.
// There is no length check; the last field read ends at byte 495.
AppState::ProjectDefaults AppState::ProjectDefaults::FromHeader(const uint8_t* header) {
  ProjectDefaults d;
  d.buildCount = ReadLe32(header + 16);
  d.alarmPriority = header[132];
  d.recipeCount = ReadLe16(header + 188);
  d.graphCount = ReadLe16(header + 190);
  d.defaultLanguage = header[341];
  d.conversionCount = ReadLe16(header + 494);
  return d;
}

AppState::AppState(bool saveOnDestruction) : m_saveOnDestruction(saveOnDestruction) {}

// Only settles a background write. A save cannot start here, because Write is pure virtual once
// the derived part is gone.
AppState::~AppState() { FinishWrite(); }

void AppState::SaveOnDestruction() {
  // Forced, so that a Defer still in effect does not hold back the last save.
  if (m_saveOnDestruction) Save(true);
}

// The name is appended as is, so the directory must bring its own trailing separator: "data/"
// gives "data/AppState".
void AppState::SetPath(const std::string& directory) { m_path = directory + "AppState"; }

bool AppState::ReadTree() {
  FinishWrite();
  std::stringstream text;
  if (!Read(text)) return false;
  return Config::ReadIni(text, m_tree);
}

void AppState::ClearTree() { m_tree.clear(); }

bool AppState::Save(bool force) {
  // Comes first so that the result of an earlier write is settled before this call touches the
  // pending mark.
  FinishWrite();
  if (m_deferred && !force) {
    m_pending = true;
    return false;
  }
  // Flushing puts the cached lists into the tree, so it has to precede Write. The puts also set
  // pending, which keeps IsDirty true if Write then fails.
  if (m_conversionsChanged) FlushConversions();
  if (m_sdoChanged) FlushSdoNodeOff();
  if (!Write()) return false;
  m_pending = false;
  return true;
}

// Unlike Save, this ignores Defer, which lets Load and ResetToDefaults store their batch while
// still deferred.
void AppState::WriteNow() {
  FinishWrite();
  if (m_conversionsChanged) FlushConversions();
  if (m_sdoChanged) FlushSdoNodeOff();
  if (m_loadInBackground) {
    m_loadInBackground = false;
    // Taken after the flushes, whose puts belong to the text being written. The background request
    // is used up by one write; without a valid future the code falls through to the direct Write.
    m_putsWritten = m_puts;
    m_writing = WriteInBackground();
    if (m_writing.valid()) return;
  }
  if (Write()) m_pending = false;
}

void AppState::FinishWrite() const {
  if (!m_writing.valid()) return;
  bool written = false;
  try {
    written = m_writing.get();
  } catch (const std::exception&) {
    // A write that broke off is a write that failed: the state stays pending.
  }
  // Pending is cleared only if nothing was put since the write began. With 12 puts at the start
  // and 13 now, the newest value is not in the stored text, so the state stays dirty. After get()
  // the future is no longer valid, so further calls return at once.
  if (written && m_puts == m_putsWritten) m_pending = false;
}

// The reset argument works both ways: a caller that passes true forces the rebuild, and Load never
// sets it back to false.
bool AppState::Load(const std::string& projectName, const uint8_t* header, bool& reset) {
  const ProjectDefaults d = ProjectDefaults::FromHeader(header);
  if (!ReadTree()) reset = true;
  if (GetUnsigned("Project.Signature", 0) != kSignature) {
    reset = true;
  } else {
    std::string stored = GetText("Project.Name", "");
    // Only the stored name is lowered, so projectName must arrive in lower case to match.
    for (char& c : stored)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (stored != projectName) reset = true;
    if (GetUnsigned("Project.BuildCount", 0) != d.buildCount) reset = true;
  }
  if (reset) {
    ResetToDefaults(projectName, header);
  } else {
    Defer();
    // Only an empty list is replaced here, since SetConversionCount may have given it a length
    // other than the header's. The lists below must match the header's counts exactly and are
    // otherwise zeroed whole.
    if (CountEntries(kConversions) == 0) SetU16List(kConversions, Zeros(d.conversionCount), false);
    if (CountEntries("General.Recipes") != d.recipeCount) SetU16List("General.Recipes", Zeros(d.recipeCount), false);
    if (CountEntries("General.GraphsRunning") != d.graphCount)
      SetU16List("General.GraphsRunning", Zeros(d.graphCount), false);
    if (CountEntries("General.GraphsArchiveNo") != d.graphCount)
      SetU16List("General.GraphsArchiveNo", Zeros(d.graphCount), false);
    WriteNow();
    // The defer mark is a flag, not a count, so this also ends a Defer the caller began before
    // Load.
    Resume();
    LoadCachedLists();
  }
  return true;
}

void AppState::ResetToDefaults(const std::string& projectName, const uint8_t* header) {
  const ProjectDefaults d = ProjectDefaults::FromHeader(header);
  Defer();
  ClearTree();
  SetText("Project.Name", projectName, false);
  SetUnsigned("Project.Signature", kSignature, false);
  SetByte("General.Language", d.defaultLanguage, false);
  SetUnsigned("Project.BuildCount", d.buildCount, false);
  SetByte("General.AlarmPriority", d.alarmPriority, false);
  SetU16List("General.Recipes", Zeros(d.recipeCount), false);
  SetU16List(kConversions, Zeros(d.conversionCount), false);
  SetU16List("General.GraphsRunning", Zeros(d.graphCount), false);
  SetU16List("General.GraphsArchiveNo", Zeros(d.graphCount), false);
  SetU16List(kSdoNodes, Zeros(kSdoNodeCount), false);
  SetBool("Communication.PdoOff", false, false);
  WriteNow();
  Resume();
  // The lists just written: no need to read them back from their texts.
  m_conversions = Zeros(d.conversionCount);
  m_sdoNodes = Zeros(kSdoNodeCount);
  m_conversionsChanged = false;
  m_sdoChanged = false;
}

void AppState::LoadCachedLists() {
  // The current cache serves as the default: without a stored SDO list, a new object keeps its
  // initial 127 ones.
  m_conversions = GetU16List(kConversions, m_conversions);
  m_sdoNodes = GetU16List(kSdoNodes, m_sdoNodes);
  m_conversionsChanged = false;
  m_sdoChanged = false;
}

std::string AppState::GetText(const std::string& key, const std::string& def) const {
  return Config::GetText(m_tree, key).value_or(def);
}

uint32_t AppState::GetUnsigned(const std::string& key, uint32_t def) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  return text ? Config::ParseUnsigned(*text).value_or(def) : def;
}

bool AppState::GetBool(const std::string& key, bool def) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  return text ? Config::ParseBool(*text).value_or(def) : def;
}

uint16_t AppState::GetU16Entry(const std::string& key, size_t n, uint16_t def) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  if (!text) return def;
  std::optional<uint32_t> v = Config::ListEntry(*text, n, 0xFFFF);
  return v ? static_cast<uint16_t>(*v) : def;
}

bool AppState::GetBoolEntry(const std::string& key, size_t n, bool def) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  if (!text) return def;
  std::optional<uint32_t> v = Config::ListEntry(*text, n, 1);
  return v ? *v == 1 : def;
}

std::vector<bool> AppState::GetBoolList(const std::string& key) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  if (!text) return {};
  const std::vector<uint32_t> items = Config::ListPrefix(*text, 1);
  std::vector<bool> list(items.size());
  for (size_t i = 0; i < items.size(); ++i) list[i] = items[i] == 1;
  return list;
}

// The default stands in only for a missing key. A stored list that breaks off early comes back
// shorter, not replaced.
std::vector<uint16_t> AppState::GetU16List(const std::string& key, const std::vector<uint16_t>& def) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  if (!text) return def;
  std::vector<uint32_t> items = Config::ListPrefix(*text, 0xFFFF);
  return std::vector<uint16_t>(items.begin(), items.end());
}

uint16_t AppState::CountEntries(const std::string& key) const {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  return text ? static_cast<uint16_t>(Config::CountWords(*text)) : 0;
}

void AppState::Put(const std::string& key, const std::string& text) {
  m_tree.put(key, text);
  m_pending = true;
  ++m_puts;
}

void AppState::SetText(const std::string& key, const std::string& text, bool save) {
  Put(key, text);
  if (save) Save(false);
}

void AppState::SetUnsigned(const std::string& key, uint32_t value, bool save) {
  SetText(key, std::to_string(value), save);
}

void AppState::SetByte(const std::string& key, uint8_t value, bool save) {
  SetText(key, std::to_string(static_cast<unsigned>(value)), save);
}

void AppState::SetBool(const std::string& key, bool value, bool save) { SetText(key, value ? "true" : "false", save); }

void AppState::SetU16List(const std::string& key, const std::vector<uint16_t>& list, bool save) {
  SetText(key, Config::JoinList(Widen(list)), save);
}

// Rewrites the whole list: entries 1, 0, 1 with n = 1 and true become 1, 1, 1. An n past the end
// changes no entry and does not grow the list, but the text is still put and saved.
void AppState::SetBoolEntry(const std::string& key, size_t n, bool value) {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  std::vector<uint32_t> items = text ? Config::ListPrefix(*text, 1) : std::vector<uint32_t>();
  if (n < items.size()) items[n] = value ? 1 : 0;
  SetText(key, Config::JoinList(items), true);
}

void AppState::SetU16Entry(const std::string& key, size_t n, uint16_t value) {
  std::optional<std::string> text = Config::GetText(m_tree, key);
  std::vector<uint32_t> items = text ? Config::ListPrefix(*text, 0xFFFF) : std::vector<uint32_t>();
  if (n < items.size()) items[n] = value;
  SetText(key, Config::JoinList(items), true);
}

namespace {
std::string Pair(long long x, long long y) { return std::to_string(x) + " " + std::to_string(y); }

template <typename T>
bool ReadPair(const std::string& text, T& x, T& y) {
  // Both outputs are zeroed first, so a failed read leaves no old values behind. "12" alone gives
  // x = 12, y = 0 and false.
  x = 0;
  y = 0;
  std::istringstream in(text);
  long long a = 0, b = 0;
  if (!(in >> a)) return false;
  // Parsing as long long and checking the range rejects what the cast would wrap: for uint16_t,
  // 70000 and -5 both return false.
  if (a < std::numeric_limits<T>::min() || a > std::numeric_limits<T>::max()) return false;
  x = static_cast<T>(a);
  if (!(in >> b)) return false;
  if (b < std::numeric_limits<T>::min() || b > std::numeric_limits<T>::max()) return false;
  y = static_cast<T>(b);
  return true;
}
}  // namespace

void AppState::SetKeyboardPos(uint32_t number, uint16_t x, uint16_t y, bool save) {
  SetText("General.KeyboardPos" + std::to_string(number), Pair(x, y), save);
}

void AppState::SetDialogPos(uint32_t number, uint16_t x, uint16_t y, bool save) {
  SetText("General.DialogPos" + std::to_string(number), Pair(x, y), save);
}

void AppState::SetWindowPos(int32_t x, int32_t y, bool save) { SetText("General.WindowPos", Pair(x, y), save); }

bool AppState::GetKeyboardPos(uint32_t number, uint16_t& x, uint16_t& y) const {
  return ReadPair(GetText("General.KeyboardPos" + std::to_string(number), ""), x, y);
}

bool AppState::GetDialogPos(uint32_t number, uint16_t& x, uint16_t& y) const {
  return ReadPair(GetText("General.DialogPos" + std::to_string(number), ""), x, y);
}

bool AppState::GetWindowPos(int32_t& x, int32_t& y) const { return ReadPair(GetText("General.WindowPos", ""), x, y); }

// Changes the cache alone, so frequent calls cost neither list formatting nor a write; the next
// Save or WriteNow that goes through carries it over. An index past the list is ignored.
void AppState::SetConversion(size_t n, uint16_t value) {
  if (n >= m_conversions.size()) return;
  m_conversions[n] = value;
  m_conversionsChanged = true;
}

void AppState::SetSdoNodeOff(size_t n, uint16_t value) {
  if (n >= m_sdoNodes.size()) return;
  m_sdoNodes[n] = value;
  m_sdoChanged = true;
}

void AppState::FlushConversions() {
  m_conversionsChanged = false;
  SetU16List(kConversions, m_conversions, false);
}

void AppState::FlushSdoNodeOff() {
  m_sdoChanged = false;
  SetU16List(kSdoNodes, m_sdoNodes, false);
}

void AppState::SetConversionCount(uint16_t n) {
  if (n < 2) return;
  // The list is read back from the tree below, so cached changes must get there first or they
  // would be lost.
  if (m_conversionsChanged) FlushConversions();
  std::vector<uint16_t> list = GetU16List(kConversions, {});
  // Keeps the leading entries and fills with zeros: 5, 6, 7 becomes 5, 6, 7, 0, 0 for n = 5 and 5,
  // 6 for n = 2.
  list.resize(n, 0);
  SetU16List(kConversions, list, true);
  // Brings the cache to the new length, which is the bound SetConversion checks against.
  m_conversions = GetU16List(kConversions, m_conversions);
}

void AppState::SetPdoOff(bool value) { SetBool("Communication.PdoOff", value, true); }
