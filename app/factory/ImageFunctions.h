// The image control's special functions as the image step of every
// special-function table: load an image file into the image control of the
// active screen, or let the operator choose one from a folder.
#pragma once

namespace SF {
struct RegistrationContext;
}

namespace Factory {

void RegisterImageFunctions(SF::RegistrationContext& c);
// Every special-function table built from now on takes these functions.
void InstallImageFunctions();

}  // namespace Factory
