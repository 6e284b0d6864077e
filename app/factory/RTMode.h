// The runtime mode of a process: which kind of runtime process it is. The
// code is a 32-bit integer that other parts (the facade) read through a
// pointer.
#pragma once

#include <cstdint>

enum class RTMode : int32_t {
  KDX = 0,          // runtime with its own display
  KDXDaemon = 1,    // runtime without GUI that serves web visualisation processes
  KDXPlusPlus = 2,  // runtime with a display that also serves them
  KVB = 3,          // web visualisation process, client of a serving runtime
};

const char* RTModeName(RTMode mode);
