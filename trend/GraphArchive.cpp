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

std::string AfterLastTab(const std::string& line)
{
    const std::size_t tab = line.rfind('\t');
    return tab == std::string::npos ? line : line.substr(tab + 1);
}

// Splits at tabs; empty fields vanish, as strtok does.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos <= line.size()) {
        const std::size_t tab = line.find('\t', pos);
        const std::string field = line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos);
        if (!field.empty()) out.push_back(field);
        if (tab == std::string::npos) break;
        pos = tab + 1;
    }
    return out;
}

std::uint64_t ParseTime(const std::string& text, const std::string& pattern)
{
    KPN::Utility::DateTime d;
    d.Parse(text, pattern);
    std::uint64_t ms = 0;
    d.ToMillisecondTime(ms);
    return ms;
}

std::string ShortName(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

struct ArchiveHeader {
    int layout = 0;  // 9 current, 8 earlier
    std::string startText, startPattern;
    std::uint32_t blockId = 0, tagCount = 0, samples = 0;
};

ArchiveHeader ReadArchiveHeader(std::istream& in)
{
    std::string lines[9];
    for (std::string& l : lines) std::getline(in, l);
    ArchiveHeader h;
    const auto number = [](const std::string& l) { return std::uint32_t(std::strtoul(AfterLastTab(l).c_str(), nullptr, 10)); };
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

bool GraphBlock::WriteArchive(std::ostream& out, const std::string& name, std::uint32_t first, std::uint32_t last)
{
    if (!KPN::Utility::CheckFreeDiskSpace(fileManager_->GetDirectory(),
                                          ArchiveSpaceNeeded(std::uint32_t(live_.size()), capacity_)))
        return false;
    if (!out) return false;
    std::uint32_t count = last - first + 1;
    if (last < first) count = last + capacity_ - first + 1;
    std::vector<std::string> titles;
    for (const auto& s : live_) titles.push_back(env_.GetProjectText(s->GetNameReference()));
    WriteArchiveHeader(out, name, fileManager_->GetDirectory(), id_, std::uint32_t(live_.size()), GetTime(first),
                       GetTime(last), count, titles);
    std::uint32_t index = first;
    for (std::uint32_t k = 0; k < count; ++k) {
        out << FormatUtc(GetTime(index)) << "\t";
        for (const auto& s : live_) out << s->GetSlotValue(index) << "\t";
        out << "\n";
        index = (index + 1) % capacity_;
    }
    return bool(out);
}

std::string GraphBlock::ArchivePath(const std::string& name, bool fullPath, const char* notAbsolute, bool& ok) const
{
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
    return fileManager_->GetDirectory() + name;
}

void GraphBlock::ProcessArchiveRequest()
{
    const std::string value = archiveName_ ? archiveName_->GetText() : std::string();
    bool ok = true;
    switch (pendingAction_) {
    case LoadArchiveFile:
    case LoadArchiveFileVar:
    case LoadArchiveFileVarFromFullPath: {
        const std::string name = pendingAction_ == LoadArchiveFile ? value : FileManager::AppendExtension(value);
        const std::string path =
            ArchivePath(name, pendingAction_ == LoadArchiveFileVarFromFullPath, "Cannot load graph file from full path: Given path is not absolute.", ok);
        if (!ok) return;
        if (recording_) {
            SystemMessage::GraphBlockRunning(ActionContinue);
            return;
        }
        const int r = LoadArchive(path);
        if (r == -1) SystemMessage::CannotReadFile(name, ActionContinue);
        if (r == 1) pendingAction_ = 0xFFFF;
        return;
    }
    case ViewArchiveFile:
    case ViewArchiveFileVar:
    case ViewArchiveFileVarFromFullPath: {
        if (value.empty()) {
            SystemMessage::Error("Error loading archive: No filename given.", ActionContinue);
            return;
        }
        const std::string name = pendingAction_ == ViewArchiveFile ? value : FileManager::AppendExtension(value);
        const std::string path =
            ArchivePath(name, pendingAction_ == ViewArchiveFileVarFromFullPath, "Cannot view graph file from full path: Given path is not absolute.", ok);
        if (!ok) return;
        const int r = ViewArchive(path);
        if (r == -1) SystemMessage::CannotReadFile(name, ActionContinue);
        if (r == 1) pendingAction_ = 0xFFFF;
        return;
    }
    case SaveArchiveFileAs:
    case SaveArchiveFileAsVar:
    case SaveArchiveFileAsVarFromFullPath: {
        const std::string name = FileManager::AppendExtension(value);
        const std::string path =
            ArchivePath(name, pendingAction_ == SaveArchiveFileAsVarFromFullPath, "Cannot save graph file from full path: Given path is not absolute.", ok);
        if (!ok || GetCount() == 0) return;
        // An archive saved over an older one of the same name replaces it
        // only when complete.
        if (!KPN::Utility::WriteFileReplacing(
                path, [&](std::ostream& out) { return WriteArchive(out, name, oldest_, GetNewestIndex()); }))
            SystemMessage::Error("Graph: Cannot write to file: " + name, ActionContinue);
        pendingAction_ = 0xFFFF;
        return;
    }
    case SaveArchiveFile: {
        if (GetCount() == 0) return;
        const std::uint32_t first = oldest_, last = GetNewestIndex();
        const std::string name = fileManager_->MakeArchiveName(GetTime(first), GetTime(last));
        if (name.empty() || !FileManager::IsPlainName(name)) {
            SystemMessage::Error("File creation failed", ActionContinue);
            return;
        }
        // The cyclic numbering comes back to the names of older archives.
        KPN::Utility::WriteFileReplacing(fileManager_->GetDirectory() + name,
                                         [&](std::ostream& out) { return WriteArchive(out, name, first, last); });
        pendingAction_ = 0xFFFF;
        return;
    }
    case DeleteArchiveFile: {
        const std::string path = ArchivePath(value, false, "", ok);
        if (!ok) return;
        if (IsDirectoryPath(fileManager_->GetDirectory()) && std::remove(path.c_str()) != 0)
            SystemMessage::Error("Cannot delete archive file", ActionContinue);
        return;
    }
    default:
        return;
    }
}

int GraphBlock::LoadArchive(const std::string& path) { return ReadArchive(path, false); }

int GraphBlock::ViewArchive(const std::string& path) { return ReadArchive(path, true); }

int GraphBlock::ReadArchive(const std::string& path, bool view)
{
    std::vector<std::string> curves;
    if (view) {
        ScopedLock lock(&viewerLock_);
        if (viewerControls_.empty()) {
            SystemMessage::Error("Cannot load file for viewing: No viewing graph found", ActionContinue);
            return 0;
        }
    }
    std::ifstream in;
    if (!IsDirectoryPath(path)) in.open(path);
    if (!in.good()) return -1;
    const ArchiveHeader h = ReadArchiveHeader(in);
    if (h.blockId != id_) {
        SystemMessage::Error("Cannot load file. GraphBlock ID does not match", ActionContinue);
        return 0;
    }
    const std::uint64_t start = ParseTime(h.startText, h.startPattern);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> titles = SplitFields(line);
    if (titles.empty() || titles[0].empty()) return -1;
    const std::string rowPattern = titles[0];
    std::vector<std::string> names;
    for (const auto& s : live_) {
        std::string n = env_.GetProjectText(s->GetNameReference());
        names.push_back(h.layout == 8 ? ShortName(n) : n);
    }
    if (h.layout == 8) {
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            SystemMessage::Error("Cannot load archive file due to tag name clashes", ActionContinue);
            return -1;
        }
    }
    if (view) {
        ScopedLock lock(&viewerLock_);
        for (GraphControlAbs* c : viewerControls_) {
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
    for (std::uint32_t k = 0; k < h.tagCount && k + 1 < titles.size(); ++k) {
        TagSeries* t = nullptr;
        for (std::size_t i = 0; i < names.size() && !t; ++i) {
            if (names[i] != titles[k + 1]) continue;
            if (view) {
                auto c = std::find(curves.begin(), curves.end(), titles[k + 1]);
                if (c == curves.end()) continue;
                curves.erase(c);
                t = viewer_[i].get();
                t->Allocate();
            } else {
                t = live_[i].get();
            }
        }
        target.push_back(t);
        any = any || t;
    }
    if (!any) {
        SystemMessage::Error("Cannot load file: No tags found to import", ActionContinue);
        return 0;
    }
    if (!in) return -1;
    if (view) {
        ScopedLock lock(&viewerLock_);
        if (viewerTimes64_.empty()) viewerTimes64_.assign(capacity_, 0);
    } else {
        SetLoading(1);
        RefreshControls();
    }
    std::uint32_t r = 0, n = 0;
    while (r < h.samples && std::getline(in, line)) {
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.empty() || fields[0].empty()) break;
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
            const double v = k + 1 < fields.size() ? double(float(std::strtod(fields[k + 1].c_str(), nullptr))) : 0.0;
            target[k]->SetSlotValue(r, v);
        }
        r = (r + 1) % capacity_;
        ++n;
    }
    in.close();
    if (view) {
        viewerCount_ = n <= capacity_ ? n : capacity_;
        viewerWrite_ = n <= capacity_ ? n : n % capacity_;
        ScopedLock lock(&viewerLock_);
        for (GraphControlAbs* c : viewerControls_) c->PostRestart();
        return 1;
    }
    if (n < capacity_) {
        oldest_ = 0;
        SetCount(n);
        SetWriteIndex(n);
    } else {
        // A full ring holds capacity - 1 samples, as when sampling.
        SetWriteIndex(n % capacity_);
        oldest_ = (n + 1) % capacity_;
        SetCount(capacity_ - 1);
    }
    SetLoading(0);
    manager_.UpdateAfterLoadArchive(id_, 1);
    return 1;
}

bool GraphBlock::InitArchives()
{
    if (!archiving_) return true;
    if (!fileManager_->Configure(directory_.GetText(), !directoryFlag_, template_)) {
        SystemMessage::Error("Could not find or create path for graph archives. Archiving was disabled.", ActionContinue);
        archiving_ = false;
        return false;
    }
    if (!continuousSaving_ || web_) return true;
    tdbName_ = FileManager::GetTdbFileName(id_);
    if (env_.IsBootMediumPathRefused(fileManager_->GetDirectory())) {
        recording_ = false;
        SetState(false);
        blocked_ = true;
        return false;
    }
    const std::string path = fileManager_->GetDirectory() + tdbName_;
    if (wince::StatHostPath(path).exists && fileManager_->ValidateTdbFile(tdbName_)) {
        if (recording_ || !resume_)
            fileManager_->ExportTdbFile(tdbName_);
        else
            exportPending_ = true;
        if (resume_) {
            if (fileManager_->RestoreFromTdbFile(tdbName_)) return true;
            // The restore deleted a broken file: a fresh one follows.
            if (wince::StatHostPath(path).exists) return true;
        } else if (std::remove(path.c_str()) != 0) {
            SystemMessage::Error("Cannot modify old continuous saving file. Maybe the file is used by a different "
                                 "process. Continuous saving was disabled for GraphBlock " + std::to_string(id_),
                                 ActionContinue);
            continuousSaving_ = false;
            return true;
        }
    }
    if (!fileManager_->CreateTdbFile(tdbName_)) {
        SystemMessage::Error("Cannot create buffer for continuous saving. Continuous saving was disabled for GraphBlock " +
                                 std::to_string(id_),
                             ActionContinue);
        continuousSaving_ = false;
    }
    return true;
}

}  // namespace Trend
