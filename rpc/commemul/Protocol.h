// The messages of the emulated communications under Q2Q service 5: request
// types, command codes and callback ids.
#pragma once

#include <cstdint>

namespace CommEmulQ2Q {
namespace Rpc {

const uint8_t ServiceId = 5;
// A callback id that names no callback; never handed out.
const uint16_t NoCallback = 0xFFFF;

enum RequestType : uint8_t {
  TypeReadSync = 0,
  TypeReadAsync = 1,
  TypeWriteSync = 2,
  TypeWriteAsync = 3,
  TypeCallback = 4,
  TypeExecute = 5,
};

enum CommandCode : uint8_t {
  CodeCommunicationOff = 2,
  CodePlainCommandA = 3,
  CodeCommunicationOn = 5,
  CodeEnableErrorReporting = 7,
  CodeFlagCommandA = 10,
  CodeTextQuery = 11,
  CodeCallbackCommand = 13,
  CodePlainCommandB = 16,
  CodeValueCommand = 18,
  CodePlainCommandC = 19,
  CodeFlagCommandB = 25,
};

}  // namespace Rpc
}  // namespace CommEmulQ2Q
