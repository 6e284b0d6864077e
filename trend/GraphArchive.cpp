// The archive work of a graph block: saving, loading, viewing and deleting
// archive text files, and the preparation of its files at project load.
#include "device/DateTime.h"
#include "platform/wince/HostFiles.h"
#include "device/FileUtilities.h"
#include "project/values/StringValue.h"
#include "sysmsg/SystemMessage.h"
#include "trend/FileManager.h"
#include "trend/GraphBlock.h"
#include "trend/GraphBlockManager.h"
#include "trend/GraphEnvironment.h"
#include "utility/FileFunctions.h"
#include "utility/PathFunctions.h"
#include "utility/ScopedLock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Trend {

using KPN::Utility::ScopedLock;
using SystemMessage::ActionContinue;

namespace {

// Returns the whole line when it has no tab. A header line of label, tab and value thus gives the
// value: "x", tab, "12" yields "12".
std::string AfterLastTab(const std::string& line) {
  const std::size_t tab = line.rfind('\t');
  return tab == std::string::npos ? line : line.substr(tab + 1);
}

// Splits at tabs; empty fields vanish, as strtok does.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  // pos may equal the size after a tab that ends the line; find then fails, the field is empty and
  // the loop ends.
  while (pos <= line.size()) {
    const std::size_t tab = line.find('\t', pos);
    const std::string field = line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos);
    if (!field.empty()) out.push_back(field);
    if (tab == std::string::npos) break;
    pos = tab + 1;
  }
  return out;
}

// ms starts at zero, so the result is defined even if the conversion leaves it untouched.
std::uint64_t ParseTime(const std::string& text, const std::string& pattern) {
  KPN::Utility::DateTime d;
  d.Parse(text, pattern);
  std::uint64_t ms = 0;
  d.ToMillisecondTime(ms);
  return ms;
}

// The part after the last dot: "A.B.C" gives "C", and a name without a dot stays as it is.
std::string ShortName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// What ReadArchive needs from the header. The start time is kept as text with its pattern, since
// the two layouts write the year with a different number of digits.
struct ArchiveHeader {
  int layout = 0;  // 9 current, 8 earlier
  std::string startText, startPattern;
  std::uint32_t blockId = 0, tagCount = 0, samples = 0;
};

// Consumes nine lines in either layout, so the stream then stands at the title line that
// ReadArchive reads next. In a file that ends early the remaining lines stay empty and their
// numbers come out as 0.
ArchiveHeader ReadArchiveHeader(std::istream& in) {
  std::string lines[9];
  for (std::string& l : lines) std::getline(in, l);
  ArchiveHeader h;
  const auto number = [](const std::string& l) {
    return std::uint32_t(std::strtoul(AfterLastTab(l).c_str(), nullptr, 10));
  };
  // The ninth line decides the layout. In the earlier one the block id, tag count and start time
  // sit one line higher, while the sample count stays on the eighth line.
  if (lines[8] == "#QA9") {
    h.layout = 9;
    h.blockId = number(lines[2]);
    h.tagCount = number(lines[3]);
    h.samples = number(lines[7]);
    h.startText = AfterLastTab(lines[5]);
    h.startPattern = "DD.MM.YYYY hh:mm.ss";
  } else {
    h.layout = 8;
    h.blockId = number(lines[1]);
    h.tagCount = number(lines[2]);
    h.samples = number(lines[7]);
    h.startText = AfterLastTab(lines[4]);
    h.startPattern = "DD.MM.YY hh:mm.ss";
  }
  return h;
}

}  // namespace

// Writes the header and one row for each slot from first to last, both included. It serves as the
// callback of WriteFileReplacing and returns false when disk space is short or the stream has
// failed.
bool GraphBlock::WriteArchive(std::ostream& out, const std::string& name, std::uint32_t first, std::uint32_t last) {
  if (!KPN::Utility::CheckFreeDiskSpace(m_fileManager->GetDirectory(),
                                        ArchiveSpaceNeeded(std::uint32_t(m_live.size()), m_capacity)))
    return false;
  if (!out) return false;
  // When the range wraps, the first result is replaced: with capacity 10, first 7 and last 2 the
  // count is 2 + 10 - 7 + 1 = 6, for slots 7, 8, 9, 0, 1 and 2.
  std::uint32_t count = last - first + 1;
  if (last < first) count = last + m_capacity - first + 1;
  std::vector<std::string> titles;
  // Titles follow the order of m_live, and so do the values of each row below; the two must stay
  // in step for the columns to match.
  for (const auto& s : m_live) titles.push_back(m_env.GetProjectText(s->GetNameReference()));
  WriteArchiveHeader(out, name, m_fileManager->GetDirectory(), m_id, std::uint32_t(m_live.size()), GetTime(first),
                     GetTime(last), count, titles);
  std::uint32_t index = first;
  for (std::uint32_t k = 0; k < count; ++k) {
    out << FormatUtc(GetTime(index)) << "\t";
    for (const auto& s : m_live) out << s->GetSlotValue(index) << "\t";
    out << "\n";
    index = (index + 1) % m_capacity;
  }
  // A failed write leaves the stream in its error state, so one test at the end covers the rows as
  // well.
  return bool(out);
}

// Reports a refusal through ok but still returns a string, so callers must test ok before they use
// the path. Nothing is put between directory and name, so the directory has to end with its
// separator.
std::string GraphBlock::ArchivePath(const std::string& name, bool fullPath, const char* notAbsolute, bool& ok) const {
  ok = true;
  if (fullPath) {
    if (!KPN::Utility::IsAbsolutePath(name)) {
      SystemMessage::Error(notAbsolute, ActionContinue);
      ok = false;
    }
    return name;
  }
  // A name from a tag must not lead out of the archive folder.
  if (!FileManager::IsPlainName(name)) {
    SystemMessage::CannotReadFile(name, ActionContinue);
    ok = false;
  }
  return m_fileManager->GetDirectory() + name;
}

// Called by Run for CodeArchive, hence on the sampling thread and never at the same time as
// Sample. m_pendingAction selects the work; the name comes from m_archiveName and is empty while
// that value does not exist.
void GraphBlock::ProcessArchiveRequest() {
  const std::string value = m_archiveName ? m_archiveName->GetText() : std::string();
  bool ok = true;
  switch (m_pendingAction) {
    case LoadArchiveFile:
    case LoadArchiveFileVar:
    case LoadArchiveFileVarFromFullPath: {
      const std::string name = m_pendingAction == LoadArchiveFile ? value : FileManager::AppendExtension(value);
      const std::string path = ArchivePath(name, m_pendingAction == LoadArchiveFileVarFromFullPath,
                                           "Cannot load graph file from full path: Given path is not absolute.", ok);
      if (!ok) return;
      // A load overwrites the live ring that Sample fills, so it is refused while recording.
      // Viewing needs no such test because it fills the viewer buffers.
      if (m_recording) {
        SystemMessage::GraphBlockRunning(ActionContinue);
        return;
      }
      const int r = LoadArchive(path);
      // A result of 0 means that ReadArchive has already shown the cause; -1 leaves the message to
      // this place.
      if (r == -1) SystemMessage::CannotReadFile(name, ActionContinue);
      if (r == 1) m_pendingAction = 0xFFFF;
      return;
    }
    case ViewArchiveFile:
    case ViewArchiveFileVar:
    case ViewArchiveFileVarFromFullPath: {
      // Tested on the raw value, before an extension is added to it.
      if (value.empty()) {
        SystemMessage::Error("Error loading archive: No filename given.", ActionContinue);
        return;
      }
      const std::string name = m_pendingAction == ViewArchiveFile ? value : FileManager::AppendExtension(value);
      const std::string path = ArchivePath(name, m_pendingAction == ViewArchiveFileVarFromFullPath,
                                           "Cannot view graph file from full path: Given path is not absolute.", ok);
      if (!ok) return;
      const int r = ViewArchive(path);
      if (r == -1) SystemMessage::CannotReadFile(name, ActionContinue);
      if (r == 1) m_pendingAction = 0xFFFF;
      return;
    }
    case SaveArchiveFileAs:
    case SaveArchiveFileAsVar:
    case SaveArchiveFileAsVarFromFullPath: {
      const std::string name = FileManager::AppendExtension(value);
      const std::string path = ArchivePath(name, m_pendingAction == SaveArchiveFileAsVarFromFullPath,
                                           "Cannot save graph file from full path: Given path is not absolute.", ok);
      // An empty ring must stop here: after ClearBuffer the oldest index is 0 and GetNewestIndex
      // gives capacity - 1, so every old slot would be written as if it held a sample.
      if (!ok || GetCount() == 0) return;
      // An archive saved over an older one of the same name replaces it
      // only when complete.
      if (!KPN::Utility::WriteFileReplacing(
              path, [&](std::ostream& out) { return WriteArchive(out, name, m_oldest, GetNewestIndex()); }))
        SystemMessage::Error("Graph: Cannot write to file: " + name, ActionContinue);
      m_pendingAction = 0xFFFF;
      return;
    }
    case SaveArchiveFile: {
      if (GetCount() == 0) return;
      // Taken once, so that the name and the rows cover the same range.
      const std::uint32_t first = m_oldest, last = GetNewestIndex();
      const std::string name = m_fileManager->MakeArchiveName(GetTime(first), GetTime(last));
      if (name.empty() || !FileManager::IsPlainName(name)) {
        SystemMessage::Error("File creation failed", ActionContinue);
        return;
      }
      // The cyclic numbering comes back to the names of older archives.
      KPN::Utility::WriteFileReplacing(m_fileManager->GetDirectory() + name,
                                       [&](std::ostream& out) { return WriteArchive(out, name, first, last); });
      m_pendingAction = 0xFFFF;
      return;
    }
    case DeleteArchiveFile: {
      // With fullPath false the third argument is not used; the name has to pass the plain name
      // test instead.
      const std::string path = ArchivePath(value, false, "", ok);
      if (!ok) return;
      if (IsDirectoryPath(m_fileManager->GetDirectory()) && std::remove(path.c_str()) != 0)
        SystemMessage::Error("Cannot delete archive file", ActionContinue);
      return;
    }
    default: return;
  }
}

int GraphBlock::LoadArchive(const std::string& path) { return ReadArchive(path, false); }

int GraphBlock::ViewArchive(const std::string& path) { return ReadArchive(path, true); }

// Common path of loading and viewing. It returns 1 when the rows were taken over, 0 when the cause
// was reported here and -1 when the caller is to report the file. The tests that can refuse a load
// come before its first write, so a refused load leaves the live ring as it was.
int GraphBlock::ReadArchive(const std::string& path, bool view) {
  std::vector<std::string> curves;
  if (view) {
    // Held for this test only, not while the file is being read.
    ScopedLock lock(&m_viewerLock);
    if (m_viewerControls.empty()) {
      SystemMessage::Error("Cannot load file for viewing: No viewing graph found", ActionContinue);
      return 0;
    }
  }
  std::ifstream in;
  if (!IsDirectoryPath(path)) in.open(path);
  if (!in.good()) return -1;
  const ArchiveHeader h = ReadArchiveHeader(in);
  if (h.blockId != m_id) {
    SystemMessage::Error("Cannot load file. GraphBlock ID does not match", ActionContinue);
    return 0;
  }
  const std::uint64_t start = ParseTime(h.startText, h.startPattern);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> titles = SplitFields(line);
  if (titles.empty() || titles[0].empty()) return -1;
  // The title line starts with the time pattern of the rows; tag names follow, so column k has its
  // name in titles[k + 1].
  const std::string rowPattern = titles[0];
  std::vector<std::string> names;
  for (const auto& s : m_live) {
    std::string n = m_env.GetProjectText(s->GetNameReference());
    names.push_back(h.layout == 8 ? ShortName(n) : n);
  }
  if (h.layout == 8) {
    // Tags such as "A.Level" and "B.Level" both shorten to "Level", which would leave the column's
    // owner open. Sorting brings equal names together for adjacent_find; it works on a copy
    // because names[i] must keep belonging to m_live[i].
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
      SystemMessage::Error("Cannot load archive file due to tag name clashes", ActionContinue);
      return -1;
    }
  }
  if (view) {
    ScopedLock lock(&m_viewerLock);
    // Collects each curve name shown by the viewer controls once; a column without such a curve is
    // not loaded for viewing.
    for (GraphControlAbs* c : m_viewerControls) {
      std::vector<std::string> more;
      c->AppendCurveNames(more);
      for (std::string& m : more) {
        if (h.layout == 8) {
          const std::size_t dot = m.find('.');
          if (dot != std::string::npos) m = m.substr(dot + 1);
        }
        if (std::find(curves.begin(), curves.end(), m) == curves.end()) curves.push_back(m);
      }
    }
  }
  // Column k of the file goes to target[k].
  std::vector<TagSeries*> target;
  bool any = false;
  // Bounded by the header and by the titles present: a tag count of 5 with a pattern and three
  // names gives three columns.
  for (std::uint32_t k = 0; k < h.tagCount && k + 1 < titles.size(); ++k) {
    TagSeries* t = nullptr;
    for (std::size_t i = 0; i < names.size() && !t; ++i) {
      if (names[i] != titles[k + 1]) continue;
      if (view) {
        auto c = std::find(curves.begin(), curves.end(), titles[k + 1]);
        if (c == curves.end()) continue;
        // A used name is removed, so a second column with the same title finds no target.
        curves.erase(c);
        // The index found in the live names fits m_viewer too, because the constructor fills both
        // lists in one loop.
        t = m_viewer[i].get();
        t->Allocate();
      } else {
        t = m_live[i].get();
      }
    }
    // Null is stored for an unmatched column, which keeps the index equal to the column number.
    target.push_back(t);
    any = any || t;
  }
  if (!any) {
    SystemMessage::Error("Cannot load file: No tags found to import", ActionContinue);
    return 0;
  }
  if (!in) return -1;
  if (view) {
    ScopedLock lock(&m_viewerLock);
    if (m_viewerTimes64.empty()) m_viewerTimes64.assign(m_capacity, 0);
  } else {
    // Stays set until count, write index and oldest index fit the new rows.
    SetLoading(1);
    RefreshControls();
  }
  std::uint32_t r = 0, n = 0;
  while (r < h.samples && std::getline(in, line)) {
    const std::vector<std::string> fields = SplitFields(line);
    if (fields.empty() || fields[0].empty()) break;
    // Rounding up keeps the row from staying before the start: 5400000 ms early gives (5400000 +
    // 3599999) / 3600000 = 2 hours, exactly 3600000 ms gives 1.
    std::uint64_t time = ParseTime(fields[0], rowPattern);
    // A row before the start moved forward by whole hours (daylight
    // change), in one step.
    if (time < start) time += (start - time + 3599999) / 3600000 * 3600000;
    if (view)
      SetViewerTime(r, time);
    else
      SetTime(r, time);
    for (std::size_t k = 0; k < target.size(); ++k) {
      if (!target[k]) continue;
      // fields[0] is the time, so the value of column k is at k + 1. A missing field counts as
      // 0.0, and values are cut to float precision.
      const double v = k + 1 < fields.size() ? double(float(std::strtod(fields[k + 1].c_str(), nullptr))) : 0.0;
      target[k]->SetSlotValue(r, v);
    }
    // r wraps at the capacity, so in a longer file later rows replace the earliest ones, while n
    // counts all rows read.
    r = (r + 1) % m_capacity;
    ++n;
  }
  in.close();
  if (view) {
    // With capacity 100, 130 rows give a count of 100 and write position 30, the slot of the
    // oldest row kept.
    m_viewerCount = n <= m_capacity ? n : m_capacity;
    m_viewerWrite = n <= m_capacity ? n : n % m_capacity;
    ScopedLock lock(&m_viewerLock);
    for (GraphControlAbs* c : m_viewerControls) c->PostRestart();
    return 1;
  }
  if (n < m_capacity) {
    m_oldest = 0;
    SetCount(n);
    SetWriteIndex(n);
  } else {
    // A full ring holds capacity - 1 samples, as when sampling.
    SetWriteIndex(n % m_capacity);
    // With capacity 100 and 130 rows the write index is 30, the oldest sample is in slot 31 and
    // slot 30 no longer counts.
    m_oldest = (n + 1) % m_capacity;
    SetCount(m_capacity - 1);
  }
  SetLoading(0);
  m_manager.UpdateAfterLoadArchive(m_id, 1);
  return 1;
}

// Returns false when the archive directory cannot be used or the block is blocked. Failing to set
// up continuous saving only switches that off and still returns true.
bool GraphBlock::InitArchives() {
  if (!m_archiving) return true;
  if (!m_fileManager->Configure(m_directory.GetText(), !m_directoryFlag, m_template)) {
    SystemMessage::Error("Could not find or create path for graph archives. Archiving was disabled.", ActionContinue);
    // Also turns RequestArchiveJob into a call without effect.
    m_archiving = false;
    return false;
  }
  if (!m_continuousSaving || m_web) return true;
  m_tdbName = FileManager::GetTdbFileName(m_id);
  if (m_env.IsBootMediumPathRefused(m_fileManager->GetDirectory())) {
    m_recording = false;
    SetState(false);
    // Makes SetRunning refuse later starts with a message.
    m_blocked = true;
    return false;
  }
  const std::string path = m_fileManager->GetDirectory() + m_tdbName;
  if (wince::StatHostPath(path).exists && m_fileManager->ValidateTdbFile(m_tdbName)) {
    // The old buffer is exported at once when recording goes on or the file is about to be
    // replaced. Otherwise the export waits for the next start, where SetRunning does it.
    if (m_recording || !m_resume)
      m_fileManager->ExportTdbFile(m_tdbName);
    else
      m_exportPending = true;
    if (m_resume) {
      if (m_fileManager->RestoreFromTdbFile(m_tdbName)) return true;
      // The restore deleted a broken file: a fresh one follows.
      if (wince::StatHostPath(path).exists) return true;
    } else if (std::remove(path.c_str()) != 0) {
      SystemMessage::Error(
          "Cannot modify old continuous saving file. Maybe the file is used by a different "
          "process. Continuous saving was disabled for GraphBlock " +
              std::to_string(m_id),
          ActionContinue);
      // Sample tests this flag before it appends to the file, so recording into memory goes on.
      m_continuousSaving = false;
      return true;
    }
  }
  // Reached when there was no valid file, when the old one was removed, or when a failed restore
  // left none.
  if (!m_fileManager->CreateTdbFile(m_tdbName)) {
    SystemMessage::Error("Cannot create buffer for continuous saving. Continuous saving was disabled for GraphBlock " +
                             std::to_string(m_id),
                         ActionContinue);
    m_continuousSaving = false;
  }
  return true;
}

}  // namespace Trend
