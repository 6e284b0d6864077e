#include "controls/windows/SystemMessageViewModel.h"

#include "controls/windows/RuntimeWindowCommand.h"
#include "controls/windows/SystemMessageBanner.h"
#include "controls/windows/SystemMessageWindows.h"
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "sysmsg/SettingsTable.h"
#include "utility/ShowMessageBox.h"

#include <stdexcept>

namespace KPN {
namespace Controls {

void PostToGui(std::function<void()> function) {
    CGUICommandHandler::Instance().AddCommand(std::make_shared<FunctionCommand>(std::move(function)));
}

}  // namespace Controls
}  // namespace KPN

namespace SystemMessage {

namespace {

ViewModel* g_instance = nullptr;
std::mutex g_instanceLock;

const SettingsTable::Record* Setting(ViewEnvironmentAbs* environment, uint16_t id) {
    const SettingsTable* settings = environment ? environment->GetSettings() : nullptr;
    return settings ? settings->Find(id) : nullptr;
}

}  // namespace

uint32_t LevelColour(uint32_t level) {
    switch (level) {
    case 0:
        return 0xFF00FF00;
    case 1:
        return 0xFFFF9933;
    case 2:
        return 0xFFFF0000;
    default:
        throw std::logic_error("System message level not supported");
    }
}

ViewModel& ViewModel::Instance() {
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (!g_instance) g_instance = new ViewModel;
    return *g_instance;
}

void ViewModel::Destroy() {
    ViewModel* model = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        model = g_instance;
        g_instance = nullptr;
    }
    delete model;
}

ViewModel::~ViewModel() {
    *alive_ = false;
    DeleteBanner();
    delete list_;
    list_ = nullptr;
    delete fatal_;
    fatal_ = nullptr;
}

void ViewModel::SetEnvironment(ViewEnvironmentAbs* environment) { environment_ = environment; }

void ViewModel::Init(CGUICompositeObject* parent, uint8_t fontIndex, uint16_t fontSize, uint8_t style) {
    std::lock_guard<std::mutex> guard(lock_);
    parent_ = parent;
    font_.index = fontIndex;
    font_.size = fontSize;
    font_.styleBit0 = style & 1;
    font_.styleBit1 = (style >> 1) & 1;
}

CGUICompositeObject* ViewModel::GetParent() const {
    std::lock_guard<std::mutex> guard(lock_);
    return parent_;
}

FontResource_t ViewModel::GetFont() const { return environment_ ? environment_->GetFont(font_) : FNT_DEFAULT; }

uint32_t ViewModel::GetDisplayTimeMs() const {
    const SettingsTable* settings = environment_ ? environment_->GetSettings() : nullptr;
    const uint32_t seconds = settings && settings->Size() != 0 ? settings->GetDisplayTime() : kDefaultDisplaySeconds;
    // Milliseconds in 32 bits: a display time of a minute and more stays as long.
    return seconds * 1000u;
}

void ViewModel::AddMessage(uint16_t id, const std::string& text, uint32_t level, uint32_t action) {
    QueuedSystemMessage message;
    message.parent = GetParent();
    message.id = id;
    message.text = text;
    message.level = level;
    message.action = action;
    Add(message);
}

void ViewModel::Add(const QueuedSystemMessage& message) {
    if (message.action == ActionExit) {
        KPN::Utility::ShowMessageBox("Fatal Error", message.text.c_str(),
                                     KPN::Utility::System::MT::Type(KPN::Utility::System::MT::TopMost | KPN::Utility::System::MT::IconError));
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    if (message.action == ActionContinue) {
        bool show = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            show = queue_.empty();
            if (queue_.size() < kQueueCapacity) queue_.push_back(message);
        }
        if (show)
            KPN::Controls::PostToGui([this, alive] {
                if (!alive.expired()) ShowFront();
            });
    } else {
        // One fatal window, whichever thread asks first; the banner goes on
        // the GUI thread.
        bool open = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            queue_.clear();
            open = !fatalRequested_;
            fatalRequested_ = true;
        }
        KPN::Controls::PostToGui([this, alive, open, message] {
            if (alive.expired()) return;
            AdvanceBanner();
            if (open) OpenFatalWindow(message);
        });
    }
    WriteSettingTag(message.id);
    PostAlarm(message.id);
    if (environment_) environment_->LogSystemMessage(message.id, message.text);
}

void ViewModel::WriteSettingTag(uint16_t id) {
    const SettingsTable::Record* setting = Setting(environment_, id);
    if (setting && setting->TagId() != 0xFFFFFFFFu) environment_->WriteTag(setting->TagId(), setting->TagValue());
}

void ViewModel::PostAlarm(uint16_t id) {
    const SettingsTable::Record* setting = Setting(environment_, id);
    if (!setting || (setting->flags & 1) == 0) return;
    const uint32_t severity = setting->severity == 2 ? 0 : setting->severity == 1 ? 1 : 2;
    environment_->PostAlarm(id, severity);
}

void ViewModel::ShowFront() {
    QueuedSystemMessage front;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (queue_.empty() || !parent_) return;
        front = queue_.front();
    }
    if (!front.parent) front.parent = parent_;
    DeleteBanner();
    banner_ = new SystemMessageBanner(*this, front);
}

void ViewModel::OpenFatalWindow(const QueuedSystemMessage& message) {
    CGUICompositeObject* parent = message.parent ? message.parent : GetParent();
    if (fatal_ || !parent) return;
    fatal_ = new SystemMessageFatalWindow(*this, parent, message.id, message.text);
}

void ViewModel::AdvanceBanner() {
    if (banner_) banner_->Next();
}

void ViewModel::DeleteBanner() {
    if (!banner_) return;
    SystemMessageBanner* banner = banner_;
    banner_ = nullptr;
    banner->InvalidateArea();
    delete banner;
}

bool ViewModel::AdvanceQueue(QueuedSystemMessage& next) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!queue_.empty()) queue_.pop_front();
    if (queue_.empty()) return false;
    next = queue_.front();
    return true;
}

void ViewModel::RemoveBanner(uint64_t serial) {
    if (banner_ && banner_->GetSerial() == serial) DeleteBanner();
}

void ViewModel::AddToHistory(uint16_t id, const std::string& text, uint32_t level) {
    const SettingsTable::Record* setting = Setting(environment_, id);
    if (!setting || !setting->KeptInHistory()) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        while (history_.size() >= kHistoryCapacity) {
            history_.pop_back();
            if (list_) list_->RemoveLastRow();
        }
        history_.insert(history_.begin(), SystemMessageHistoryEntry{text, level});
    }
    if (list_) list_->InsertRow(text, level, true);
}

bool ViewModel::OpenList() {
    CGUICompositeObject* parent = GetParent();
    if (!parent) return false;
    if (list_) {
        SystemMessageListWindow* old = list_;
        list_ = nullptr;
        delete old;
    }
    list_ = new SystemMessageListWindow(*this, parent);
    if (CGUI* gui = CGUI::Instance()) gui->PushModal(list_);
    return true;
}

void ViewModel::ListWindowClosed(SystemMessageListWindow* window) {
    if (list_ == window) list_ = nullptr;
}

void ViewModel::HoldWhileNoScreen() {
    std::lock_guard<std::mutex> guard(lock_);
    heldWhileNoScreen_ = true;
}

bool ViewModel::IsHeldWhileNoScreen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return heldWhileNoScreen_;
}

void ViewModel::OnScreenChanged() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        heldWhileNoScreen_ = false;
    }
    // The band stays where it is and keeps its message; it only comes back
    // on top of whatever the change put over it.
    if (banner_ && banner_->GetParent()) {
        banner_->GetParent()->BringToFront(banner_);
        banner_->InvalidateArea();
    }
}

void ViewModel::ClearQueue() {
    if (banner_) banner_->SetNoRestore();
    {
        std::lock_guard<std::mutex> guard(lock_);
        queue_.clear();
    }
    AdvanceBanner();
}

bool ViewModel::GetHistoryEntry(std::size_t index, std::string& text, uint32_t& level) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (index >= history_.size()) return false;
    text = history_[index].text;
    level = history_[index].level;
    return true;
}

void ViewModel::RemoveHistoryEntry(std::size_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    if (index < history_.size()) history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t ViewModel::GetHistorySize() const {
    std::lock_guard<std::mutex> guard(lock_);
    return history_.size();
}

std::size_t ViewModel::GetQueueSize() const {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
}

void SystemMessageToViewRouter::Notify(ID id, const std::string& text, Level level, Action action) {
    ViewModel::Instance().AddMessage(static_cast<uint16_t>(id), text, static_cast<uint32_t>(level),
                                     static_cast<uint32_t>(action));
}

}  // namespace SystemMessage
