// The raisers that loading a project uses (NoMatchingFileFound,
// InvalidFileHeader, AccessFailed, CommunicationDisturbed) are declared with
// every other raiser.
#pragma once

#include "sysmsg/SystemMessage.h"
