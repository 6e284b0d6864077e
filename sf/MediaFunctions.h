// The media special functions, the webcam, video and HTML steps of every
// special-function table: start, stop and capture the webcam, play, stop,
// pause and load videos, show pages in the HTML viewer, and let the operator
// choose a video or page from a folder. (The client step, which disconnects
// every web client, is in the screen functions.)
#pragma once

#include "sf/Registration.h"

// The names these had while the composition root held them.
namespace Factory {
using SF::RegisterClientFunctions;
using SF::RegisterHtmlFunctions;
using SF::RegisterVideoFunctions;
using SF::RegisterWebcamFunctions;
}  // namespace Factory
