/*
 * Turns a SYSTEMTIME and a picture string into text for a caller's buffer. Both public functions
 * take the same path: Prepare checks the buffer arguments and fetches the time, the values are
 * range-checked, a loop walks the picture and builds the text in a string, and Deliver copies it
 * out or reports the size needed. The caller's buffer is therefore untouched until the whole text
 * is known to fit.
 */
#include "platform/wince/DateFormat.h"

#include "platform/wince/LastError.h"

#include <algorithm>
#include <string>

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Widens byte by byte, which is right only for ASCII; the names and digits passed here are ASCII.
void Append(std::u16string& out, const std::string& text) { out.append(text.begin(), text.end()); }

void AppendNumber(std::u16string& out, unsigned value, size_t digits) {
  std::string text = std::to_string(value);
  // Short numbers are padded but long ones are never cut: 7 with two digits gives 07, 2024 with
  // one digit stays 2024.
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  Append(out, text);
}

// Needs at to lie inside the picture. For "dd.MM" it gives 2 at index 0 and 1 at index 2.
size_t RunLength(const std::u16string& picture, size_t at) {
  size_t n = 1;
  while (at + n < picture.size() && picture[at + n] == picture[at]) ++n;
  return n;
}

// Copies quoted text ('' inside quotes or outside gives one quote) and
// returns the index after the closing quote.
size_t CopyQuoted(const std::u16string& picture, size_t at, std::u16string& out) {
  size_t i = at + 1;
  // A quote that is never closed runs to the end of the picture, and the returned index then
  // equals its size, which ends the caller's loop.
  while (i < picture.size()) {
    if (picture[i] == u'\'') {
      // A doubled quote must be tested before the closing one, or 'o''clock' would end after the o
      // instead of giving o'clock.
      if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
        out += u'\'';
        i += 2;
        continue;
      }
      return i + 1;
    }
    out += picture[i++];
  }
  return i;
}

int Deliver(const std::u16string& text, LPWSTR buffer, int size) {
  const int needed = static_cast<int>(text.size()) + 1;
  // The size query comes before the buffer check, so it works with a null buffer. A text of 8
  // units reports 9.
  if (size == 0) return needed;
  if (!buffer || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return needed;
}

bool ValidDate(const SYSTEMTIME& st) {
  FILETIME ft;
  SYSTEMTIME probe = st;
  // The time of day is zeroed so that only the date is judged; a bad hour does not make a date
  // text fail.
  probe.wHour = probe.wMinute = probe.wSecond = probe.wMilliseconds = 0;
  return SystemTimeToFileTime(&probe, &ft) != FALSE;
}

// The day of the week follows from the date, whatever the record says.
WORD DayOfWeek(const SYSTEMTIME& st) {
  FILETIME ft;
  SYSTEMTIME probe = st;
  probe.wHour = probe.wMinute = probe.wSecond = probe.wMilliseconds = 0;
  // The result is not checked here, so the date must have passed ValidDate first.
  SystemTimeToFileTime(&probe, &ft);
  SYSTEMTIME full;
  FileTimeToSystemTime(&ft, &full);
  return full.wDayOfWeek;
}

bool Prepare(const SYSTEMTIME* given, SYSTEMTIME& st, LPWSTR buffer, int size) {
  if (size < 0 || (size > 0 && !buffer)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (given)
    st = *given;
  else
    GetLocalTime(&st);
  return true;
}

}  // namespace

int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* date, LPCWSTR picture, LPWSTR buffer, int size) {
  SYSTEMTIME st;
  if (!Prepare(date, st, buffer, size)) return 0;
  // This must come before the loop, which indexes kMonths with wMonth - 1 without a check of its
  // own.
  if (!ValidDate(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string pic = picture && *picture
                                 ? std::u16string(picture)
                                 : std::u16string((flags & DATE_LONGDATE) ? u"dddd, MMMM d, yyyy" : u"M/d/yyyy");
  std::u16string out;
  for (size_t i = 0; i < pic.size();) {
    const char16_t c = pic[i];
    if (c == u'\'') {
      i = CopyQuoted(pic, i, out);
      continue;
    }
    // Only field letters are taken as runs; any other character is handled singly, so n moves the
    // index past exactly what was used.
    const size_t n = (c == u'd' || c == u'M' || c == u'y' || c == u'g') ? RunLength(pic, i) : 1;
    switch (c) {
      case u'd':
        if (n == 1)
          AppendNumber(out, st.wDay, 1);
        else if (n == 2)
          AppendNumber(out, st.wDay, 2);
        else if (n == 3)
          Append(out, std::string(kDays[DayOfWeek(st)], 3));
        else
          Append(out, kDays[DayOfWeek(st)]);
        break;
      case u'M':
        if (n == 1)
          AppendNumber(out, st.wMonth, 1);
        else if (n == 2)
          AppendNumber(out, st.wMonth, 2);
        else if (n == 3)
          Append(out, std::string(kMonths[st.wMonth - 1], 3));
        else
          Append(out, kMonths[st.wMonth - 1]);
        break;
      // For 2005, y gives 5, yy gives 05, and three or more give 2005.
      case u'y':
        if (n == 1)
          AppendNumber(out, st.wYear % 100, 1);
        else if (n == 2)
          AppendNumber(out, st.wYear % 100, 2);
        else
          AppendNumber(out, st.wYear, 4);
        break;
      case u'g': Append(out, "A.D."); break;
      default: out += c;
    }
    i += n;
  }
  return Deliver(out, buffer, size);
}

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR buffer, int size) {
  SYSTEMTIME st;
  if (!Prepare(time, st, buffer, size)) return 0;
  if (st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 || st.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string pic = picture && *picture ? std::u16string(picture) : std::u16string(u"h:mm:ss tt");
  // Leaving out the minutes leaves out the seconds too, so either flag sets this.
  const bool noSeconds = (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) != 0;
  const bool noMinutes = (flags & TIME_NOMINUTESORSECONDS) != 0;
  const bool noMarker = (flags & TIME_NOTIMEMARKER) != 0;
  const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
  std::u16string out;
  // Text between fields is held back until the next field is written, so
  // that a left-out field takes its separator with it.
  std::u16string pending;
  for (size_t i = 0; i < pic.size();) {
    const char16_t c = pic[i];
    if (c == u'\'') {
      i = CopyQuoted(pic, i, pending);
      continue;
    }
    const bool field = c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't';
    if (!field) {
      pending += c;
      ++i;
      continue;
    }
    const size_t n = RunLength(pic, i);
    i += n;
    const bool skip = (c == u's' && noSeconds) || (c == u'm' && noMinutes) || (c == u't' && (noMarker || force24));
    if (skip) {
      // With TIME_NOSECONDS, 13:05:09 in "h:mm:ss tt" becomes "1:05 PM": the colon before ss is
      // dropped here, while the space before tt is collected afterwards and kept.
      pending.clear();
      continue;
    }
    out += pending;
    pending.clear();
    const bool twelve = c == u'h' && !force24;
    switch (c) {
      case u'h':
      case u'H': {
        unsigned hour = st.wHour;
        // The twelve-hour clock has no 0: hours 0 and 12 both give 12, and 13 gives 1.
        if (twelve) hour = hour % 12 == 0 ? 12 : hour % 12;
        AppendNumber(out, hour, n >= 2 ? 2 : 1);
        break;
      }
      case u'm': AppendNumber(out, st.wMinute, n >= 2 ? 2 : 1); break;
      case u's': AppendNumber(out, st.wSecond, n >= 2 ? 2 : 1); break;
      case u't': Append(out, n >= 2 ? (st.wHour < 12 ? "AM" : "PM") : (st.wHour < 12 ? "A" : "P")); break;
    }
  }
  // Text after the last field has no later field to release it, so it is written here.
  out += pending;
  return Deliver(out, buffer, size);
}
