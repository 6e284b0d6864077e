#include "app/factory/RTMode.h"

const char* RTModeName(RTMode mode) {
  switch (mode) {
    case RTMode::KDX: return "KDX";
    case RTMode::KDXDaemon: return "KDXDaemon";
    case RTMode::KDXPlusPlus: return "KDXPlusPlus";
    case RTMode::KVB: return "KVB";
  }
  return "Invalid RTMode";
}
