// Registration of the project's font files for this process, and the
// question whether a font family is a TrueType family.
#pragma once

#include <string>

namespace KPN {
namespace Utility {

// Registers the fonts of a font file (FreeType reads it); returns the number
// of fonts it holds, 0 when it cannot be read. Registering a file again
// counts it once more; each registration is undone by one RemoveFont.
int AddFont(const std::string& path);
// Undoes one registration of the file; false when it is not registered.
bool RemoveFont(const std::string& path);
// Tells the windows of the process that the registered fonts changed;
// nothing to do while windows read fonts from this registry directly.
void NotifyFontChange();
// True when a registered font of the family (case ignored) has TrueType or
// OpenType outlines.
bool IsTrueTypeFamily(const std::string& family);

}  // namespace Utility
}  // namespace KPN
