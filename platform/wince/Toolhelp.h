// Toolhelp snapshots of the machine's processes and handles to running
// processes, over /proc. A snapshot holds the process list as it was when it
// was taken; thread and heap lists are not kept (their flags are accepted
// and give nothing to walk).
#pragma once

#include "platform/wince/WinTypes.h"

constexpr DWORD TH32CS_SNAPHEAPLIST = 0x00000001;
constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
constexpr DWORD TH32CS_SNAPTHREAD = 0x00000004;
constexpr DWORD TH32CS_SNAPNOHEAPS = 0x40000000;

// The platform's process entry (564 bytes with its UTF-16 file name).
struct PROCESSENTRY32 {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  DWORD th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[260];
  DWORD th32MemoryBase;
  DWORD th32AccessKey;
};

// INVALID_HANDLE_VALUE (last error set) when the list cannot be read.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL CloseToolhelp32Snapshot(HANDLE snapshot);
// The entry's dwSize must be at least sizeof(PROCESSENTRY32). FALSE with
// ERROR_NO_MORE_FILES after the last process.
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry);

// A handle to a running process; null (last error set) when there is none.
// Access and inheritance are not checked.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inherit, DWORD processId);
// Ends the process at once; the exit code is the signal's, not the one
// given. Never the calling process.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
