// The GUI kit's exception: thrown where building a kit object cannot go on.
#pragma once

#include <stdexcept>
#include <string>

class CGUIException : public std::runtime_error {
 public:
  explicit CGUIException(const std::string& what) : std::runtime_error(what) {}
};
