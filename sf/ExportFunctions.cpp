// The alarm history export and the screenshot: their file names, their
// checks, and the hand-over to the alarm service and the renderer.
#include "sf/ExportNames.h"
#include "render/FunctionIds.h"
#include "sf/Functors.h"

#include "alarm/ServiceAbs.h"
#include "device/DateTime.h"
#include "device/FileUtilities.h"
#include "platform/wince/Time.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/RendererModules.h"
#include "screen/ScreenManager.h"
#include "screen/items/DeferredCommands.h"
#include "sysmsg/SystemMessage.h"
#include "utility/PathFunctions.h"
#include "utility/SystemInfo.h"
#include "utility/WorkQueue.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace SF {

CalendarDate DayBefore(const CalendarDate& date) {
  std::tm t{};
  t.tm_year = date.year - 1900;
  t.tm_mon = date.month - 1;
  t.tm_mday = date.day - 1;
  t.tm_hour = 12;
  // Calendar arithmetic in UTC: no daylight-saving step can move the day.
  const std::time_t seconds = timegm(&t);
  std::tm out{};
  gmtime_r(&seconds, &out);
  return CalendarDate{out.tm_year + 1900, out.tm_mon + 1, out.tm_mday};
}

namespace {

// The system image shown while an export is written.
const std::uint16_t kBusyImage = 5;

bool IsCsvExport(std::uint16_t id) {
  return id == Ids::SaveHistoryInCsv || id == Ids::SaveHistoryInCsvVar || id == Ids::SaveHistoryInCsvFromYesterday ||
         id == Ids::SaveHistoryInCsvFromYesterdayVar || id == Ids::SaveAllHistoriesInCsv ||
         id == Ids::SaveAllHistoriesInCsvVar;
}
bool IsFromYesterday(std::uint16_t id) {
  return id == Ids::SaveHistoryInCsvFromYesterday || id == Ids::SaveHistoryInCsvFromYesterdayVar;
}
bool NameFromTag(std::uint16_t id) {
  return id == Ids::SaveHistoryInFileVar || id == Ids::SaveSysHistoryInFileVar || id == Ids::SaveHistoryInCsvVar ||
         id == Ids::SaveHistoryInCsvFromYesterdayVar || id == Ids::SaveAllHistoriesInCsvVar || id == Ids::SaveAsBMPVar;
}

std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

CalendarDate Today(SYSTEMTIME& now) {
  GetLocalTime(&now);
  return CalendarDate{now.wYear, now.wMonth, now.wDay};
}

}  // namespace

std::string HistoryExportName(std::uint16_t id, const std::string& name, const CalendarDate& today, bool yearFirst) {
  if (!IsCsvExport(id)) return name;
  std::string result = name;
  const std::size_t dot = result.rfind('.');
  const std::size_t slash = result.find_last_of("/\\");
  // A leading dot names a hidden file, not an extension.
  if (dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash)) result.erase(dot);
  if (IsFromYesterday(id)) {
    const CalendarDate y = DayBefore(today);
    const std::string year = std::to_string(y.year);
    result +=
        "_" + (yearFirst ? year + TwoDigits(y.month) + TwoDigits(y.day) : TwoDigits(y.day) + TwoDigits(y.month) + year);
  }
  return result + ".csv";
}

std::string ScreenshotName(const CalendarDate& date, int hour, int minute, int second) {
  return "Screenshot_" + TwoDigits(date.day) + "." + TwoDigits(date.month) + "." + std::to_string(date.year) + "_" +
         TwoDigits(hour) + "." + TwoDigits(minute) + "." + TwoDigits(second) + ".bmp";
}

std::string ScreenshotNameNow() {
  // The clock is read once, before any of its fields is used.
  SYSTEMTIME now{};
  const CalendarDate today = Today(now);
  return ScreenshotName(today, now.wHour, now.wMinute, now.wSecond);
}

std::string ScreenshotNameFromText(const std::string& text) {
  std::string name;
  for (char c : text) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".bmp") != 0) name += ".bmp";
  return name;
}

std::string InDataDirectory(const std::string& name, const std::string& dataDirectory) {
  if (KPN::Utility::IsAbsolutePath(name) || KPN::Utility::IsUncPath(name)) return name;
  return dataDirectory + name;
}

bool HasRoomForScreenshot(const std::string& path, std::uint32_t width, std::uint32_t height,
                          std::uint64_t availableMemory) {
  const std::uint64_t required = std::uint64_t(width) * height * 8;
  if (!KPN::Utility::CheckFreeDiskSpace(path, required)) return false;
  if (availableMemory < required / 2 + 524288) {
    SystemMessage::Error("Cannot create snapshot: Not enough memory available", SystemMessage::ActionContinue);
    return false;
  }
  return true;
}

bool SaveHistoryInFile::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t,
                                   Caller, Completion&) const {
  std::string name = first.GetText();
  if (NameFromTag(id) && !ReadInternalText(first.GetNumber(), name, true)) {
    SystemMessage::CannotWriteFile("<Invalid file name or path>", SystemMessage::ActionContinue);
    return true;
  }
  SYSTEMTIME now{};
  const CalendarDate today = Today(now);
  const KPN::Utility::DateTime clock;
  const std::string path = InDataDirectory(HistoryExportName(id, name, today, clock.IsUsFormat()), text);
  const char separator = IsCsvExport(id) ? ';' : '\t';
  std::uint32_t from = 0;
  if (IsFromYesterday(id)) {
    const CalendarDate y = DayBefore(today);
    from = KPN::Utility::DateTime(std::uint8_t(now.wSecond), std::uint8_t(now.wMinute), std::uint8_t(now.wHour),
                                  std::uint8_t(y.day), std::uint8_t(y.month), std::uint16_t(y.year))
               .ToLinearSeconds();
  }
  const bool systemOnly = id == Ids::SaveSysHistoryInFile || id == Ids::SaveSysHistoryInFileVar;
  Alarm::ServiceAbs* service = alarms;
  const bool withSeverity = flag != 0;
  if (!service) return false;
  // The file is written on the GUI thread's next pass, under the busy image
  // (system image 5) until it is done. The function may run on a PLC
  // thread, so the command is queued from the work queue's GUI-side pass.
  KPN::Utility::WorkQueue::Instance().Post([service, systemOnly, path, separator, from, withSeverity] {
    KPN::Controls::PostObjectCommand(
        std::make_shared<KPN::Controls::FunctionCommand>([service, systemOnly, path, separator, from, withSeverity] {
          service->SaveHistory(systemOnly, path, separator, from, withSeverity);
        }),
        kBusyImage);
  });
  return true;
}

bool SaveAsBMP::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                           Completion&) const {
  ScreenManager* manager = ScreenManager::Instance();
  if (!manager || !manager->GetActiveScreen()) return false;

  std::string name;
  if (id == Ids::SaveAsBMPVar) {
    std::string tagText;
    ReadInternalText(first.GetNumber(), tagText, true);
    if (tagText.empty()) {
      SystemMessage::Error("Cannot store BMP, because filename is empty", SystemMessage::ActionContinue);
      return false;
    }
    name = ScreenshotNameFromText(tagText);
  } else {
    name = ScreenshotNameNow();
  }
  const std::string path = InDataDirectory(name, text);
  const std::uint32_t width = static_cast<std::uint32_t>(eC_ToInt(manager->GetWidth()));
  const std::uint32_t height = static_cast<std::uint32_t>(eC_ToInt(manager->GetHeight()));
  if (!HasRoomForScreenshot(path, width, height, KPN::Utility::GetAvailableMemory())) return false;
  const boost::shared_ptr<Rnd::RendererModelAbs> model = Rnd::GetRendererModel();
  Rnd::PlatformModel* platform = dynamic_cast<Rnd::PlatformModel*>(model.get());
  return platform && platform->Wrapper().SaveScreenAsBmp(path);
}

}  // namespace SF
