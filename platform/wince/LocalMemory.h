// Local memory blocks of the Windows CE calls (fixed blocks only): the
// buffers that FormatMessageW allocates and the token blocks of the
// command-line splitter.
#pragma once

#include "platform/wince/WinTypes.h"

typedef HANDLE HLOCAL;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// A fixed block of at least one byte; null (ERROR_NOT_ENOUGH_MEMORY) when
// none can be had.
HLOCAL LocalAlloc(UINT flags, size_t bytes);
// Null on success, as the Windows CE call.
HLOCAL LocalFree(HLOCAL memory);
