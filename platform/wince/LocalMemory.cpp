/*
 * Hands out zeroed or plain heap blocks, raising a size of zero to one byte; LocalFree must
 * release them.
 */
#include "platform/wince/LocalMemory.h"

#include "platform/wince/LastError.h"

#include <cstdlib>

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
  if (bytes == 0) bytes = 1;
  void* block = (flags & LMEM_ZEROINIT) ? calloc(1, bytes) : malloc(bytes);
  if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

HLOCAL LocalFree(HLOCAL memory) {
  free(memory);
  return nullptr;
}
