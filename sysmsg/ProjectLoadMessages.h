// The numbered system messages that loading a project raises besides the
// free-text error: a missing project file, a damaged file header and a
// failed access to a device service, and a disturbed communication.
#pragma once

#include "sysmsg/SystemMessage.h"

#include <string>

namespace SystemMessage {

// Message 5 "No matching file found (%1) !".
void NoMatchingFileFound(const std::string& text, Action action);
// Message 12 "Header information in file is invalid (%1) !".
void InvalidFileHeader(const std::string& text, Action action);
// Message 8 "Accessing '%1' failed with error '%2' !".
void AccessFailed(const std::string& what, const std::string& error, Action action);
// Message 20 "Communication disturbed: '%1' !".
void CommunicationDisturbed(const std::string& text, Action action);

} // namespace SystemMessage
