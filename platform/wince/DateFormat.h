// Date and time texts from Windows picture strings ("dd.MM.yyyy",
// "HH:mm:ss") for the one locale of this system, English (United States).
#pragma once

#include "platform/wince/Time.h"
#include "platform/wince/WinTypes.h"

typedef DWORD LCID;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000u;
constexpr DWORD DATE_SHORTDATE = 0x00000001;
constexpr DWORD DATE_LONGDATE = 0x00000002;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
constexpr DWORD TIME_NOSECONDS = 0x00000002;
constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;

// Date pictures: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, g gg, 'quoted'
// text; other characters are copied. A null or empty picture takes the locale's
// short ("M/d/yyyy") or long ("dddd, MMMM d, yyyy") form; a null date the
// current local date. Returns the units written with the terminating NUL,
// or with size 0 the units needed; 0 when the buffer is too small
// (ERROR_INSUFFICIENT_BUFFER) or the date is invalid.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR picture, LPWSTR buffer, int size);
// Time pictures: h hh H HH, m mm, s ss, t tt, 'quoted' text; the locale's
// form is "h:mm:ss tt".
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR buffer, int size);
