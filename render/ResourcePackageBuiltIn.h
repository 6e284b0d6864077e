// The package of default files the program carries: the default TrueType
// font under "Arial.ttf" and the standard button, slider, arrow and
// load-error images. The images are drawn at first use; the font is the
// DejaVu Sans of the system's fonts-dejavu-core package, read at run time.
#pragma once

#include "render/ResourcePackage.h"

#include <string>
#include <utility>
#include <vector>

class ResourcePackageBuiltIn {
 public:
  // The process-wide package (built on first use).
  static ResourcePackage& Instance();
  static const std::vector<uint8_t>& Block();

  // Writes files into the package format, names in the given order.
  static std::vector<uint8_t> Pack(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);

  // Where the default font is read from; empty when none was found.
  static std::string FindDefaultFontFile();
};
