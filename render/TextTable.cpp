#include "render/TextTable.h"

#include "sysmsg/SystemMessage.h"

namespace {

TextTable::ReaderFactory& Factory() {
  static TextTable::ReaderFactory factory;
  return factory;
}

TextTable::MessageSink& Sink() {
  static TextTable::MessageSink sink;
  return sink;
}

// Without a sink of its own the table raises the system messages.
void Raise(int message, const std::string& a1, const std::string& a2 = std::string()) {
  if (Sink()) {
    Sink()(message, a1, a2);
  } else if (message == 2) {
    SystemMessage::CannotReadFile(a1, SystemMessage::ActionContinue);
  } else if (message == 3) {
    SystemMessage::CannotReadTextNumber(static_cast<int32_t>(std::stoul(a1)), a2, SystemMessage::ActionContinue);
  }
}

}  // namespace

TextTable::TextTable() : m_texts(11) { m_texts.max_load_factor(1.0f); }

std::unique_ptr<TextTableReader> TextTable::CreateReader() { return Factory() ? Factory()() : nullptr; }

void TextTable::SetReaderFactory(ReaderFactory factory) { Factory() = std::move(factory); }
void TextTable::SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }
void TextTable::RaiseMessage(int message, const std::string& a1, const std::string& a2) { Raise(message, a1, a2); }

const std::string* TextTable::Find(uint32_t id) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_texts.find(id);
  return it == m_texts.end() ? nullptr : &it->second;
}

void TextTable::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_texts.clear();
}

size_t TextTable::GetSize() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_texts.size();
}

bool TextTable::Load(const std::string& path, int section, uint32_t& count, uint32_t& totalSize, bool clearFirst,
                     bool skipVersionCheck) {
  std::unique_ptr<TextTableReader> reader = CreateReader();
  if (!reader || !reader->Load(path)) {
    Raise(2, path);
    return false;
  }
  if (!skipVersionCheck) {
    unsigned major = 0, minor = 0;
    if (!reader->ReadFileVersion(major, minor)) {
      reader->Close();
      return false;
    }
    if (section == 0) {
      m_header = "de_CH";
      std::string name;
      if ((major > 1 || minor >= 5) && reader->ReadSystemKeyboard(name)) m_header = name;
    }
  }
  bool result = true;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (clearFirst) m_texts.clear();
    for (;;) {
      uint32_t id = 0;
      std::string text;
      bool end = false;
      bool ok = reader->ReadText(section, id, text, end);
      if (end) break;
      if (!ok) {
        Raise(3, std::to_string(id), path);
        result = false;
        break;
      }
      // The first text for an id wins.
      if (m_texts.emplace(id, text).second) {
        ++count;
        totalSize += static_cast<uint32_t>(text.size());
      }
    }
  }
  reader->Close();
  return result;
}
