#include "device/ExternalFunctionCall.h"

#include <cstdlib>
#include <cstring>

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/SystemMessage.h"
#include "utility/SharedLibrary.h"

namespace KPN {
namespace Utility {

namespace {

// Fills an argument's bytes from its tag (load) or sets the tag from them (store).
class ArgumentBytes : public ValueVisitor {
 public:
  ArgumentBytes(std::vector<uint8_t>& bytes, bool store) : m_bytes(bytes), m_store(store) {}

  void Visit(StringValue& v) override {
    if (m_store) {
      const char* text = reinterpret_cast<const char*>(m_bytes.data());
      const std::size_t length = strnlen(text, m_bytes.size());
      if (length != 0) v.SetText(std::string(text, length));
      return;
    }
    const std::string text = v.GetText();
    const std::size_t capacity = v.GetSize();
    m_bytes.assign(capacity + 1, 0);
    std::memcpy(m_bytes.data(), text.data(), std::min(capacity, text.size()));
  }
  void Visit(BitValue& v) override { Bool(v); }
  void Visit(NumericValue<bool>& v) override { Bool(v); }
  void Visit(NumericValueBase<double>& v) override { Number(v); }
  void Visit(NumericValueBase<float>& v) override { Number(v); }
  void Visit(NumericValueBase<std::int64_t>& v) override { Number(v); }
  void Visit(NumericValueBase<std::uint64_t>& v) override { Number(v); }
  void Visit(NumericValueBase<int>& v) override { Number(v); }
  void Visit(NumericValueBase<unsigned int>& v) override { Number(v); }
  void Visit(NumericValueBase<short>& v) override { Number(v); }
  void Visit(NumericValueBase<unsigned short>& v) override { Number(v); }
  void Visit(NumericValueBase<signed char>& v) override { Number(v); }
  void Visit(NumericValueBase<unsigned char>& v) override { Number(v); }

 private:
  void Bool(Value& v) {
    if (m_store)
      v.Set(m_bytes[0] != 0);
    else
      m_bytes.assign(1, v.GetBool() ? 1 : 0);
  }
  template <class T>
  void Number(NumericValueBase<T>& v) {
    if (m_store) {
      T n;
      std::memcpy(&n, m_bytes.data(), sizeof(T));
      v.StoreValue(n);
      return;
    }
    const T n = v.LoadValue();
    m_bytes.resize(sizeof(T));
    std::memcpy(m_bytes.data(), &n, sizeof(T));
  }

  std::vector<uint8_t>& m_bytes;
  bool m_store;
};

void Error(const std::string& text) { SystemMessage::Error(text, SystemMessage::ActionContinue); }

}  // namespace

ExternalFunctionCall::ExternalFunctionCall(const std::string& projectDirectory, ValueStoreAbs& store,
                                           const TagNameLookup& tagName, const std::string& library,
                                           const std::string& function, const std::string& argumentList)
    : m_projectDirectory(projectDirectory),
      m_store(store),
      m_tagName(tagName),
      m_library(library),
      m_function(function) {
  std::string text = argumentList;
  while (!text.empty()) {
    bool output = false;
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos) {
      output = text.compare(0, comma, "1") == 0;
      text.erase(0, comma + 1);
    }
    const std::size_t end = text.find(',');
    const uint32_t tagId = static_cast<uint32_t>(std::atoi(text.substr(0, end).c_str()));
    text.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    m_arguments.push_back(Argument{tagId, nullptr, {}, output});
  }
}

void ExternalFunctionCall::SplitTarget(const std::string& text, std::string& library, std::string& function) {
  const std::size_t comma = text.find(',');
  library = comma == std::string::npos ? std::string() : text.substr(0, comma);
  function = comma == std::string::npos ? std::string() : text.substr(comma + 1);
}

std::string ExternalFunctionCall::LibraryPath() const {
  // Only a plain file name of the project directory: the project must not reach other code on the panel.
  if (m_library.empty() || m_library.find('/') != std::string::npos || m_library.find('\\') != std::string::npos ||
      m_library == "." || m_library == "..")
    return std::string();
  std::string dir = m_projectDirectory;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir.empty() || dir[0] != '/' ? std::string() : dir + m_library;
}

bool ExternalFunctionCall::Execute() {
  SharedLibrary library(LibraryPath());
  if (!library.IsLoaded()) {
    Error("Could not load library (" + m_library + ")! ");
    return false;
  }
  typedef int (*Function)(void**);
  Function function = reinterpret_cast<Function>(library.GetSymbol(m_function));
  if (!function) {
    Error("Invalid syntax for function call (" + m_function + ")! ");
    return false;
  }
  std::vector<void*> pointers;
  for (Argument& argument : m_arguments) {
    argument.value = m_store.GetValue(argument.tagId);
    if (!argument.value) {
      Error("No instance of tag " + (m_tagName ? m_tagName(argument.tagId) : std::string()) +
            " found! Execution Aborted!");
      return false;
    }
    if (argument.value->IsDuration()) throw NotSupported();
    ArgumentBytes load(argument.bytes, false);
    argument.value->Accept(load);
    if (argument.bytes.empty()) throw NotSupported();
    pointers.push_back(argument.bytes.data());
  }
  if (function(pointers.empty() ? nullptr : pointers.data()) != 0) {
    for (Argument& argument : m_arguments) {
      if (!argument.output || !argument.value) continue;
      ArgumentBytes store(argument.bytes, true);
      argument.value->Accept(store);
    }
  }
  return true;
}

}  // namespace Utility
}  // namespace KPN
