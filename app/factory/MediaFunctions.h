// The media special functions as the webcam, video, HTML and client steps
// of every special-function table: start, stop and capture the webcam,
// play, stop, pause and load videos, show pages in the HTML viewer, let the
// operator choose a video or page from a folder, and disconnect every web
// client.
#pragma once

namespace SF {
struct RegistrationContext;
}

namespace Factory {

void RegisterWebcamFunctions(SF::RegistrationContext& c);
void RegisterVideoFunctions(SF::RegistrationContext& c);
void RegisterHtmlFunctions(SF::RegistrationContext& c);
void RegisterClientFunctions(SF::RegistrationContext& c);
// Every special-function table built from now on takes these functions.
void InstallMediaFunctions();

}  // namespace Factory
