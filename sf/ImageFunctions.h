// The image control's special functions, the image step of every
// special-function table: load an image file into the image control of the
// active screen, or let the operator choose one from a folder. Also the two
// helpers the media functions share with them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ProjectAbs;

namespace KPN {
namespace Controls {
class DialogBase;
}
}  // namespace KPN

namespace SF {

class Param;
struct RegistrationContext;

// The text of the second parameter of a media function: its own text for
// the first id of a pair, else (fromTag) the display text of the tag it
// names, read from its PLC first (no tag: empty).
std::string TextOrTagText(bool fromTag, const Param& param);

// The file selection list of the media functions: the folder's files that
// match the patterns, sorted as the project's two file-selection options
// say (ascending; by name, else by time).
std::unique_ptr<KPN::Controls::DialogBase> MediaFileList(const std::string& folder, const std::string& patterns,
                                                         const ProjectAbs* environment);

void RegisterImageFunctions(RegistrationContext& c);

}  // namespace SF

// The names these had while the composition root held them.
namespace Factory {
using SF::MediaFileList;
using SF::RegisterImageFunctions;
using SF::TextOrTagText;
}  // namespace Factory
