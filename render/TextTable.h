// The texts of one section of a language's text file, by 32-bit text id.
// Loads and lookups may come from different threads; both take the lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// Reader of the GUI settings files as the text tables use it; the settings
// reader of the runtime windows provides it, installed by the module
// factories (a table without a reader raises message 2 on every load).
class TextTableReader {
 public:
  virtual ~TextTableReader() = default;
  virtual bool Load(const std::string& path) = 0;
  virtual bool ReadFileVersion(unsigned& major, unsigned& minor) = 0;
  // The "path" of "systemkeyboard" for files of version 1.5 or later,
  // "de_CH" otherwise.
  virtual bool ReadSystemKeyboard(std::string& name) = 0;
  // true and end clear: one entry; true and end set: end of the section;
  // false and end set: no such section or no further node; false and end
  // clear: a faulty entry.
  virtual bool ReadText(int section, uint32_t& id, std::string& text, bool& end) = 0;
  virtual void Close() = 0;

  // The font table's reads. The "textprint" element: the outputs of the
  // attributes present are set, the others keep the caller's values.
  virtual void ReadTextPrint(uint32_t& fontId, uint32_t& size, bool& bold, bool& italic) {
    (void)fontId, (void)size, (void)bold, (void)italic;
  }
  // The next font entry of "fonts"; false at the end of the section or for
  // an incomplete entry. A reader without fonts has none.
  virtual bool ReadFont(uint32_t& id, std::string& faceName, std::string& fileName, uint32_t& sizeFactor, bool& regular,
                        bool& bold, bool& italic) {
    (void)id, (void)faceName, (void)fileName, (void)sizeFactor, (void)regular, (void)bold, (void)italic;
    return false;
  }
};

class TextTable {
 public:
  // The process's settings reader, from the installed factory; null when
  // none is installed.
  static std::unique_ptr<TextTableReader> CreateReader();

  typedef std::function<std::unique_ptr<TextTableReader>()> ReaderFactory;
  // Raises a system message: number and its arguments. Without one the
  // system messages 2 and 3 are raised.
  typedef std::function<void(int message, const std::string& a1, const std::string& a2)> MessageSink;

  TextTable();

  static void SetReaderFactory(ReaderFactory factory);
  static void SetMessageSink(MessageSink sink);
  // Raises message 2 (a1: the path) or 3 (a1: the text id, a2: the path)
  // through the sink, else as system messages; the font table reports
  // through it too.
  static void RaiseMessage(int message, const std::string& a1, const std::string& a2 = std::string());

  const std::string* Find(uint32_t id) const;
  bool Load(const std::string& path, int section, uint32_t& count, uint32_t& totalSize, bool clearFirst,
            bool skipVersionCheck);
  void Clear();
  const std::string& GetHeader() const { return m_header; }
  size_t GetSize() const;

 private:
  std::unordered_map<uint32_t, std::string> m_texts;
  std::string m_header;
  mutable std::mutex m_lock;
};
