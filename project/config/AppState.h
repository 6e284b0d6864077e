// The application state: what a running project changes and must find again
// after a restart. Holds the keys in a string tree, converts values on the
// way in and out, caches two often-changed lists and decides when the text is
// stored; where it is stored is the business of the derived classes.
#pragma once

#include <cstdint>
#include <future>
#include <iosfwd>
#include <string>
#include <vector>

#include "project/config/IniTree.h"

class AppState {
 public:
  // Fields of the project header block that the state is built from.
  struct ProjectDefaults {
    uint32_t buildCount = 0;
    uint8_t alarmPriority = 0;
    uint16_t recipeCount = 0;
    uint16_t graphCount = 0;
    uint8_t defaultLanguage = 0;
    uint16_t conversionCount = 0;
    // Reads them from the 656-byte project header block.
    static ProjectDefaults FromHeader(const uint8_t* header);
  };

  static constexpr uint32_t kSignature = 2009879978u;  // 0x77CC55AA
  static constexpr uint8_t kSdoNodeCount = 127;

  virtual ~AppState();

  void SetPath(const std::string& directory);
  const std::string& GetPath() const { return m_path; }

  // Reads the stored state; rebuilds it from the project's defaults when it
  // cannot be read or belongs to another project or build (reset is then
  // set). Always returns true.
  bool Load(const std::string& projectName, const uint8_t* header, bool& reset);
  void ResetToDefaults(const std::string& projectName, const uint8_t* header);

  bool ReadTree();
  void ClearTree();
  bool Save(bool force);
  void Defer() { m_deferred = true; }
  void Resume() { m_deferred = false; }
  bool IsDirty() const {
    FinishWrite();
    return m_pending || m_conversionsChanged || m_sdoChanged;
  }
  // The write of the next load (or reset) goes to storage on a thread of
  // its own where the store can do so, with the text the tree has at that
  // moment, while the caller goes on. FinishWrite waits for it and takes
  // its result; every later save, read and IsDirty waits for it first.
  void WriteNextLoadInBackground() { m_loadInBackground = true; }
  void FinishWrite() const;

  std::string GetText(const std::string& key, const std::string& def) const;
  uint32_t GetUnsigned(const std::string& key, uint32_t def) const;
  bool GetBool(const std::string& key, bool def) const;
  uint16_t GetU16Entry(const std::string& key, size_t n, uint16_t def) const;
  bool GetBoolEntry(const std::string& key, size_t n, bool def) const;
  // Every entry GetBoolEntry would find, read in one pass: the list up to
  // its first word that is neither 0 nor 1.
  std::vector<bool> GetBoolList(const std::string& key) const;
  std::vector<uint16_t> GetU16List(const std::string& key, const std::vector<uint16_t>& def) const;
  uint16_t CountEntries(const std::string& key) const;

  void SetText(const std::string& key, const std::string& text, bool save);
  void SetUnsigned(const std::string& key, uint32_t value, bool save);
  void SetByte(const std::string& key, uint8_t value, bool save);
  void SetBool(const std::string& key, bool value, bool save);
  void SetU16List(const std::string& key, const std::vector<uint16_t>& list, bool save);
  void SetBoolEntry(const std::string& key, size_t n, bool value);
  void SetU16Entry(const std::string& key, size_t n, uint16_t value);

  void SetKeyboardPos(uint32_t number, uint16_t x, uint16_t y, bool save);
  void SetDialogPos(uint32_t number, uint16_t x, uint16_t y, bool save);
  void SetWindowPos(int32_t x, int32_t y, bool save);
  bool GetKeyboardPos(uint32_t number, uint16_t& x, uint16_t& y) const;
  bool GetDialogPos(uint32_t number, uint16_t& x, uint16_t& y) const;
  bool GetWindowPos(int32_t& x, int32_t& y) const;

  void SetConversion(size_t n, uint16_t value);
  void SetSdoNodeOff(size_t n, uint16_t value);
  void FlushConversions();
  void FlushSdoNodeOff();
  void SetConversionCount(uint16_t n);
  void SetPdoOff(bool value);

  const std::vector<uint16_t>& GetCachedConversions() const { return m_conversions; }
  const std::vector<uint16_t>& GetCachedSdoNodes() const { return m_sdoNodes; }
  const Config::Tree& GetTree() const { return m_tree; }

 protected:
  explicit AppState(bool saveOnDestruction);
  // Stores the tree's text; false when it could not be stored.
  virtual bool Write() = 0;
  // Fills the stream with the stored text; false when it cannot be read.
  virtual bool Read(std::ostream& out) = 0;
  // Begins Write on a thread of its own, with the tree's text of now; the
  // future gives its result. None (the default) where the store cannot:
  // the text is then written at once.
  virtual std::future<bool> WriteInBackground() { return std::future<bool>(); }
  // Derived destructors call this: saving needs the derived Write.
  void SaveOnDestruction();

  Config::Tree m_tree;
  std::string m_path;

 private:
  void Put(const std::string& key, const std::string& text);
  // Writes the changed cached lists and the store; clears pending on success.
  void WriteNow();
  void LoadCachedLists();

  bool m_saveOnDestruction;
  bool m_deferred = false;
  // Settled by FinishWrite, which IsDirty calls too.
  mutable bool m_pending = false;
  bool m_loadInBackground = false;
  mutable std::future<bool> m_writing;
  // Puts so far, and when the text being written was taken: what was put
  // since stays pending.
  unsigned long m_puts = 0;
  unsigned long m_putsWritten = 0;
  bool m_conversionsChanged = false;
  bool m_sdoChanged = false;
  std::vector<uint16_t> m_conversions;
  std::vector<uint16_t> m_sdoNodes = std::vector<uint16_t>(kSdoNodeCount, 1);
};
