// Where the archive functions take the operator's file name from.
#pragma once

namespace Factory {

// The keyboard for "save archive as" (the file selection has no window yet).
void InstallGraphArchiveKeyboard();

}  // namespace Factory
