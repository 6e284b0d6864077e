// Calls a function of a project library that is not part of the runtime:
// the library is loaded from the project directory for each call, the
// function gets the current values of the argument tags, and when it reports
// success the values of the output arguments go back to their tags.
//
// The function's contract: int f(void** arguments), one pointer per argument
// to its bytes (null when there are none); non-zero means success.
#pragma once

#include <boost/function.hpp>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class Value;
class ValueStoreAbs;

namespace KPN {
namespace Utility {

class NotSupported : public std::logic_error {
 public:
  NotSupported() : std::logic_error("not supported function") {}
};

class ExternalFunctionCall {
 public:
  struct Argument {
    uint32_t tagId;
    Value* value;
    std::vector<uint8_t> bytes;
    bool output;
  };
  typedef boost::function<std::string(uint32_t tagId)> TagNameLookup;

  // The library is a file name inside the project directory.
  ExternalFunctionCall(const std::string& projectDirectory, ValueStoreAbs& store, const TagNameLookup& tagName,
                       const std::string& library, const std::string& function, const std::string& argumentList);

  // True when the library was loaded, the function found and every argument
  // tag found, whatever the function returned. Throws NotSupported for an
  // argument tag of a data type the contract has no form for.
  bool Execute();

  // "library,function" split at the first ','; both empty without one.
  static void SplitTarget(const std::string& text, std::string& library, std::string& function);

  const std::vector<Argument>& GetArguments() const { return m_arguments; }
  const std::string& GetLibrary() const { return m_library; }
  const std::string& GetFunction() const { return m_function; }

 private:
  std::string LibraryPath() const;

  std::string m_projectDirectory;
  ValueStoreAbs& m_store;
  TagNameLookup m_tagName;
  std::vector<Argument> m_arguments;
  std::string m_library;
  std::string m_function;
};

}  // namespace Utility
}  // namespace KPN
