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
};

class TextTable {
public:
    typedef std::function<std::unique_ptr<TextTableReader>()> ReaderFactory;
    // Raises a system message: number and its arguments. Without one the
    // system messages 2 and 3 are raised.
    typedef std::function<void(int message, const std::string& a1, const std::string& a2)> MessageSink;

    TextTable();

    static void SetReaderFactory(ReaderFactory factory);
    static void SetMessageSink(MessageSink sink);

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
