/*
 * Loads printer definitions from the project's appl/ folder and runs one printout at a time on a
 * job thread. A definition's numbered settings and texts supply the paper, margins and spool
 * folder that the job asks for. Each print call passes StartJob, which reserves the printer and
 * sets the busy value, then RunJob, which starts the thread; OnJobFinished releases both. A
 * definition must therefore be loaded before anything prints.
 */
#include "device/PrinterCE.h"
#include "platform/wince/HostFiles.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <cstdlib>
#include <sstream>

#include "device/PrintJob.h"
#include "device/PrinterName.h"
#include "project/format/ValueFormatter.h"
#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileStream.h"

namespace KPN {
namespace Print {

namespace {

// A number as atoi reads it, held to the range of int: atoi of a number
// beyond it is undefined, and the files come from the project.
int ToInt(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::min<long long>(std::max<long long>(value, INT_MIN), INT_MAX));
}

// Code below cuts the extension off by a fixed four characters, so its length must stay four.
const char kExtension[] = ".pcl";

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 can be, hence the cast.
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWithExtension(const std::string& name) {
  // Longer than four characters, so a file named just ".pcl" does not count as a printer without a
  // name.
  return name.size() > 4 && Upper(name.substr(name.size() - 4)) == Upper(kExtension);
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text between the first '<' and the next '>', empty when either is missing.
std::string Bracketed(const std::string& line) {
  const std::size_t open = line.find('<');
  const std::size_t close = open == std::string::npos ? open : line.find('>', open + 1);
  return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

}  // namespace

PrinterCE::PrinterCE(PrinterHostAbs& host) : m_host(host), m_nameFormatter(MakePrinterNameFormatter()) {}

PrinterCE::~PrinterCE() {
  // The job posts its end to the GUI thread, which is going away: let it
  // finish its pages here and end the job ourselves.
  if (m_job) m_job->Stop();
}

// Returns a reference, so an index past the end gets the empty member string. Loading the default
// definition rebuilds the list and invalidates earlier references.
const std::string& PrinterCE::GetPrinterName(uint32_t index) {
  return index < m_printers.size() ? m_printers[index] : m_empty;
}

// A setting the definition leaves out reads as 0: the first paper size, no rotation, no margin.
int PrinterCE::GetSetting(int key) const {
  auto it = m_settings.find(key);
  return it == m_settings.end() ? 0 : it->second;
}

std::string PrinterCE::GetText(int key) const {
  auto it = m_texts.find(key);
  return it == m_texts.end() ? std::string() : it->second;
}

std::vector<std::string> PrinterCE::ListDefinitions(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : wince::ListHostFileNames(folder))
    if (EndsWithExtension(name)) names.push_back(name);
  // Sorted, so that the first file, used when no default printer is named, does not depend on
  // directory order.
  std::sort(names.begin(), names.end());
  return names;
}

// Returns false only for a line it cannot interpret. When no file matches the name, the definition
// loaded before stays in force.
bool PrinterCE::LoadDefinitionFile(bool useDefault, const std::string& name) {
  const std::string folder = m_host.GetProjectDirectory() + "appl/";
  const std::vector<std::string> files = ListDefinitions(folder);
  std::string fileName;
  if (useDefault && m_host.GetDefaultPrinterName().empty()) {
    if (files.empty())
      SystemMessage::NoMatchingFileFound(std::string("*") + kExtension, SystemMessage::ActionContinue);
    else
      fileName = files.front();
  } else {
    fileName = (useDefault ? m_host.GetDefaultPrinterName() : name) + kExtension;
  }
  // With no file found the name is empty and size() - 4 wraps to a huge count; substr still yields
  // an empty string, because it starts at 0 and cuts the count to the length.
  m_definitionName = fileName.substr(0, fileName.size() - 4);
  const std::size_t slash = fileName.find_last_of('/');
  const std::string requested = Upper(slash == std::string::npos ? fileName : fileName.substr(slash + 1));
  // m_currentName is kept in upper case without extension, so asking for the loaded printer again
  // in any case does not read its file again.
  if (requested != Upper(m_currentName + kExtension)) {
    // The file system keeps the case the files were saved with; the names match without it.
    std::string onDisk;
    for (const std::string& file : files)
      if (Upper(file) == requested) onDisk = file;
    std::vector<std::string> lines;
    if (!onDisk.empty() && ReadDefinitionLines(folder + onDisk, lines)) {
      m_settings.clear();
      m_texts.clear();
      for (const std::string& line : lines) {
        // Comment lines and lines of fewer than two characters carry no entry.
        if (line.compare(0, 2, "//") == 0 || line.size() < 2) continue;
        const std::size_t hash = line.find('#');
        const std::size_t end = hash == std::string::npos ? hash : line.find('#', hash + 1);
        // The key stands between the first two '#': a line "#D2# <10>" has the key "D2" and stores
        // 10 as setting 2, the left margin.
        const std::string key = end == std::string::npos ? std::string() : line.substr(hash + 1, end - hash - 1);
        const int number = key.empty() ? 0 : ToInt(key.c_str() + 1);
        if (!key.empty() && key[0] == 'D') {
          // insert does not overwrite, so the first line with a given number wins. Missing
          // brackets give an empty text and so the value 0.
          m_settings.insert({number, ToInt(Bracketed(line).c_str())});
        } else if (!key.empty() && key[0] == 'T') {
          m_texts.insert({number, Trim(Bracketed(line))});
        } else {
          SystemMessage::Error("Can not interpret data in file " + requested + " !", SystemMessage::ActionContinue);
          return false;
        }
      }
      m_loaded = true;
      m_currentName = requested.substr(0, requested.find_last_of('.'));
      UpdatePrinterSystemValues();
    }
  }
  // The printer list is filled only here, so it stays empty until the default definition has been
  // loaded.
  if (useDefault) {
    // One entry per file, however often the default is loaded.
    m_printers.clear();
    for (const std::string& file : files) m_printers.push_back(file.substr(0, file.size() - 4));
  }
  return true;
}

// An empty file opens successfully and yields no lines. At most 16 MiB are requested.
bool PrinterCE::ReadDefinitionLines(const std::string& path, std::vector<std::string>& lines) {
  KPN::Utility::FileStream in;
  if (!in.Open(path, KPN::Utility::FileStream::ModeRead)) return false;
  uint64_t size = 0;
  std::string text;
  // The content's size in bytes is at least its number of characters.
  if (in.GetContentSize(size) && size > 0) in.ReadText(text, static_cast<uint32_t>(std::min<uint64_t>(size, 1u << 24)));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // Steps over the line break; after a last line without one, start lands past the end and the
    // loop stops.
    start = end + 1;
  }
  return true;
}

// Shows "----" while no definition is loaded. For a printer A4 whose text 1 is "spool", the
// combined value reads "A4< spool >".
void PrinterCE::UpdatePrinterSystemValues() {
  const std::string name = m_currentName.empty() ? "----" : m_currentName;
  SetPrinterName(*m_nameFormatter, name);
  Value* nameValue = m_host.GetSystemValue(kNameValue);
  if (nameValue) nameValue->Set(name);
  if (Value* port = m_host.GetSystemValue(kNamePortValue))
    port->Set((nameValue ? nameValue->ToString() : name) + "< " + GetText(1) + " >");
}

void PrinterCE::SetBusyValue(int value) {
  if (Value* busy = m_host.GetSystemValue(kBusyValue)) busy->Set(value);
}

// Reserves the printer before the thread exists, so a second request is refused from here until
// OnJobFinished. After a true result RunJob must follow, or the printer stays busy.
bool PrinterCE::StartJob(int kind) {
  if (!m_loaded) {
    SystemMessage::PrinterNotDetected(m_definitionName, SystemMessage::ActionContinue);
    return false;
  }
  if (m_jobKind != kNoJob) {
    SystemMessage::PrinterBusy(SystemMessage::ActionContinue);
    return false;
  }
  m_jobKind = kind;
  SetBusyValue(1);
  // Stored before the job starts, so the job thread can read the name from the printer.
  m_documentName = m_host.GetDocumentName();
  if (m_documentName.empty()) m_documentName = "KDXW Document";
  return true;
}

// Takes ownership of the job at once.
void PrinterCE::RunJob(PrintJob* job) {
  std::unique_ptr<PrintJob> owned(job);
  if (m_job) m_job->Stop();
  m_job = std::move(owned);
  // A thread that did not start cannot report its end, so the printer is released here.
  if (!m_job->Start()) OnJobFinished();
}

PrintHeader PrinterCE::MakeHeader(const std::string& title) {
  PrintHeader header;
  header.title = title;
  header.projectName = m_host.GetProjectName();
  header.timeStamp = FormatPrintTime(std::time(nullptr));
  header.hasHeader = true;
  return header;
}

void PrinterCE::PrintScreen() {
  if (StartJob(kScreen)) RunJob(new ScreenPrintJob(*this));
}

void PrinterCE::PrintReport(uint16_t report) {
  if (StartJob(kReport)) RunJob(new ReportPrintJob(*this, report));
}

void PrinterCE::PrintParameterList(bool withHeader, int32_t listId) {
  ParameterListData data;
  std::vector<ParameterRow> rows;
  // Fetched before the printer is reserved: a list the host does not supply ends the call without
  // touching the busy state. The job keeps its own copies of both locals.
  if (!m_host.GetParameterList(listId, data, rows)) return;
  if (!StartJob(kParameterList)) return;
  // The default PrintHeader has hasHeader false, which marks a printout without header.
  RunJob(new ParameterListPrintJob(*this, withHeader ? MakeHeader(data.title) : PrintHeader(), data, rows));
}

void PrinterCE::PrintHistory() {
  if (StartJob(kHistory)) RunJob(new HistoryPrintJob(*this, MakeHeader("History")));
}

// Also correct when there is no job. The thread is stopped before its object is destroyed, and
// clearing the kind lets the next StartJob through.
void PrinterCE::OnJobFinished() {
  if (m_job) m_job->Stop();
  m_job.reset();
  m_jobKind = kNoJob;
  SetBusyValue(0);
}

void PrinterCE::GetPrintableArea(uint32_t& width, uint32_t& height) const {
  // Width and height in millimetres, upright. Settings 0 to 3 pick their row; any other value
  // takes the last.
  static const double kPapers[][2] = {{210, 297}, {250, 353}, {176, 250}, {215.9, 279.4}, {215.9, 355.6}};
  const int paper = GetSetting(kPaperSize);
  double w = kPapers[paper >= 0 && paper < 4 ? paper : 4][0];
  double h = kPapers[paper >= 0 && paper < 4 ? paper : 4][1];
  // Swapped before the margins come off, so left and right apply to the width of the turned page.
  if (GetSetting(kOrientation) != 0) std::swap(w, h);
  // Margins come from a project file: one below zero would make the area
  // larger than the paper (and, far enough out, than any dot count).
  const auto margin = [this](int key) { return std::max(0.0, static_cast<double>(GetSetting(key))); };
  w -= margin(kLeft) + margin(kRight);
  h -= margin(kTop) + margin(kBottom);
  // Millimetres to inches to dots, rounded down: 210 mm less two margins of 10 is 190 mm, or 1122
  // dots. Margins that use up the paper give 0, as a negative value must not reach the unsigned
  // cast.
  width = w > 0 ? static_cast<uint32_t>(w / 25.4 * kDotsPerInch) : 0;
  height = h > 0 ? static_cast<uint32_t>(h / 25.4 * kDotsPerInch) : 0;
}

// Text 1 is the port. A path starting with '/' is used as it stands; another is appended to the
// project directory.
std::string PrinterCE::GetSpoolFolder() const {
  const std::string port = GetText(1);
  if (port.empty()) return port;
  return port[0] == '/' ? port : m_host.GetProjectDirectory() + port;
}

void PrinterCE::PostError(const std::string& text) {
  // The text is captured by copy, because the message may be raised after the caller's string is
  // gone.
  m_host.PostToGui([text] { SystemMessage::Error(text, SystemMessage::ActionContinue); });
}

void PrinterCE::PostNotReady() {
  m_host.PostToGui([] { SystemMessage::PrinterNotReady(SystemMessage::ActionContinue); });
}

}  // namespace Print
}  // namespace KPN
