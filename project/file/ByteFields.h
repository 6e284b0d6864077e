#pragma once
// Little-endian fields at byte offsets of a buffer read from a binary file,
// under the names the project readers use; the helper is the runtime's one
// byte-order helper.

#include "utility/ByteOrder.h"

namespace KPN {
namespace DeSer {

using KPN::Utility::U16At;
using KPN::Utility::U32At;
using KPN::Utility::U64At;
using KPN::Utility::U8At;

}  // namespace DeSer
}  // namespace KPN
