// The file-name prefixes of the user log: the project name in a runtime
// process, a prefix that no file of the directory starts with in a web
// process, so that several web processes never share files.
#pragma once

#include <string>

namespace UL {

class FilenamePrefixCreatorDefault {
 public:
  explicit FilenamePrefixCreatorDefault(const std::string& text) : m_text(text) {}
  std::string operator()(const std::string& directory) const;

 private:
  std::string m_text;
};

class FilenamePrefixCreatorWebUnique {
 public:
  explicit FilenamePrefixCreatorWebUnique(const std::string& text) : m_text(text) {}
  // text + "_web" + at least 8 decimal digits; empty when the directory
  // cannot be listed.
  std::string operator()(const std::string& directory) const;

 private:
  std::string m_text;
};

}  // namespace UL
