/*
 * Runs the GUI of a runtime process and maps project image indices to kit images. The constructor
 * brings up the kit factory, clock, services, window and timers in that order, and the destructor
 * stops the services and timers before it removes the objects. Run alternates kit steps with the
 * periodic callbacks. ChangeLanguage checks its files first, then closes the screens and reloads
 * fonts and text tables, which the text getters read. The project is reached through the
 * RunnerGUIServices reference, which must outlive the runner.
 */
#include "render/RunnerGUIImpl.h"

#include "platform/guikit/CGUIFactoryManager.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "render/Window.h"

#include "utility/Exception.h"
#include "utility/Log.h"

namespace {
RunnerGUIImpl* g_runner = nullptr;
}

// One entry per project image, with id 0 for not yet registered. The services must know the image
// count and project path by now, as both are read only here.
ImageIndexTable::ImageIndexTable(Ux::RunnerGUIServices& services)
    : m_services(services),
      m_entries(services.GetImageCount(), Entry{-1, 0}),
      m_basePath(services.GetProjectPath() + "appl/bmp/") {
  RegisterAnimatedImages();
}

void ImageIndexTable::RegisterAnimatedImages() {
  std::vector<AnimatedImage>* animations = m_services.GetAnimatedImages();
  if (!animations) return;
  for (AnimatedImage& animation : *animations) {
    if (animation.frames.empty()) continue;
    const uint32_t first = animation.frames.front();
    // Makes room for all frames; a frameCount of 0 empties the list, which the next line skips.
    animation.frames.resize(animation.frameCount);
    if (animation.frames.empty()) continue;
    // Frame i lies in a folder named after the record's own image:
    // S/S_i.png, S being that image's file name.
    const std::string stem = m_services.GetImageFileName(first);
    const auto frameName = [&stem](uint32_t i) { return stem + "/" + stem + "_" + std::to_string(i) + ".png"; };
    // The stem had to be read before this call, which gives the record's own image the name of
    // frame 0.
    m_services.RegisterImageFileName(first, frameName(0));
    animation.frames[0] = first;
    for (uint32_t i = 1; i < animation.frameCount; ++i) {
      // New indices continue behind the table. With 40 images and a three-frame animation at image
      // 7, the frames become 7, 40 and 41.
      const uint32_t index = static_cast<uint32_t>(m_entries.size());
      m_services.RegisterImageFileName(index, frameName(i));
      m_entries.push_back(Entry{-1, 0});
      animation.frames[i] = index;
    }
  }
}

// Matches only animations whose first frame GetImage has registered, since others still have id 0.
const AnimatedImage* ImageIndexTable::FindAnimatedImage(ImageResource_t id) const {
  std::vector<AnimatedImage>* animations = m_services.GetAnimatedImages();
  if (!animations || id == 0) return nullptr;
  for (const AnimatedImage& animation : *animations) {
    if (animation.frames.empty()) continue;
    const uint32_t first = animation.frames.front();
    if (first < m_entries.size() && m_entries[first].id == id) return &animation;
  }
  return nullptr;
}

ImageResource_t ImageIndexTable::GetImage(uint32_t index, bool request) {
  if (index >= m_entries.size()) return 0;
  Entry& entry = m_entries[index];
  // Registers once and reuses the id afterwards; while the id is 0, each call tries again.
  if (entry.id == 0) {
    std::string path = m_basePath + m_services.GetImageFileName(index);
    entry.id = CGUIResourceManager::Instance().RegisterDynamicImage(path, true);
    entry.index = static_cast<int32_t>(index);
  }
  if (request) CGUIResourceManager::Instance().RequestImageAccess(entry.id);
  return entry.id;
}

// Linear search. Id 0 is excluded because it would match the first unregistered entry.
int32_t ImageIndexTable::FindImageIndex(ImageResource_t id) const {
  for (const Entry& entry : m_entries)
    if (entry.id == id && id != 0) return entry.index;
  return -1;
}

RunnerGUIImpl::RunnerGUIImpl(Wnd::Window& window, Ux::RunnerGUIServices& services, bool limitFontSize)
    : CGUI(0, 0, eC_FromInt(window.GetWidth()), eC_FromInt(window.GetHeight())),
      m_window(window),
      m_services(services),
      m_images(services),
      m_fonts(&services, limitFontSize),
      m_resources(new DefaultGuiResources),
      m_tickClock([] { return guikit::GUIMessageQueue::GetTickCount(); }) {
  try {
    CGUIFactoryManager::CreateInstance();
  } catch (...) {
    KPN_LOG(kq::Logger::Log::Error, "RunnerGUIImpl") << "RunnerGUIImpl::Init: GUIFactory could not be created.\n";
    throw KPN::Utility::Exception("RunnerGUIImpl::Init: GUIFactory could not be created.");
  }
  // The first frame is drawn whole.
  if (CGfxWrap* gfx = CGfxWrap::Instance())
    gfx->InvalidateRect(0, 0, eC_FromInt(static_cast<int>(gfx->GetPhysicalScreenWidth())),
                        eC_FromInt(static_cast<int>(gfx->GetPhysicalScreenHeight())));
  // Set before the services start, so code they run can already reach the runner through Instance.
  g_runner = this;
  KPN::Controls::BlinkManager::Install(&m_blinkManager);
  m_services.InitClock(m_clock);
  m_services.StartServices();
  m_services.LoadDefaultPrinterDefinition();
  m_window.AttachGui();
  m_timers.reset(new InactivityTimers(m_services.GetInactivityActions()));
  m_services.SetInactivityTimers(m_timers.get());
}

// The services stop first, while all they may use still exists. StopInactivityTimers takes the
// timers' pointer back from them before the timers are deleted, and the objects are removed before
// the factory goes.
RunnerGUIImpl::~RunnerGUIImpl() {
  m_services.StopServices();
  StopInactivityTimers();
  m_timers.reset();
  m_services.ReleaseClock(m_clock);
  m_window.DetachGui();
  m_blinkManager.Clear();
  RemoveAllObjects();
  CGUIFactoryManager::DeleteInstance();
  m_languageHook = nullptr;
  m_resources.reset();
  // Leaves the pointer alone if another runner has replaced this one.
  if (g_runner == this) g_runner = nullptr;
}

RunnerGUIImpl* RunnerGUIImpl::Instance() { return g_runner; }

void RunnerGUIImpl::StartInactivityTimers(int) {
  // The timers' thread takes the priority they were made with: the
  // thread scheduler's.
  if (m_timers && !m_timers->GetHandle()) m_timers->Start();
}

void RunnerGUIImpl::StopInactivityTimers() {
  // Nobody may reach the timers once their thread has stopped.
  m_services.SetInactivityTimers(nullptr);
  if (m_timers && m_timers->GetHandle()) m_timers->Stop();
}

// Callbacks run after each successful step; when RunOnce returns false the loop ends without
// another pass.
void RunnerGUIImpl::Run() {
  while (RunOnce()) RunPeriodicCallbacks();
}

// lastRun starts at 0, so the first run usually comes at the next pass rather than one period
// later. A period of 0 means every pass. Don't call this from inside a callback: push_back may
// move the vector that RunPeriodicCallbacks is walking.
void RunnerGUIImpl::AddPeriodicCallback(std::function<void()> callback, uint32_t periodMs) {
  m_callbacks.push_back(PeriodicCallback{std::move(callback), periodMs, 0});
}

void RunnerGUIImpl::RunPeriodicCallbacks() {
  if (m_callbacks.empty()) return;
  const uint32_t now = m_tickClock();
  for (PeriodicCallback& entry : m_callbacks) {
    if (entry.periodMs == 0) {
      entry.callback();
      continue;
    }
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. Missed periods are not made up: with period 100, lastRun 1000 and now 1250 the callback
    // runs once and lastRun becomes 1200, so the next run is due at 1300.
    const uint32_t passed = now - entry.lastRun;
    if (passed >= entry.periodMs) {
      entry.callback();
      // Stay on the period's grid.
      entry.lastRun = now - passed % entry.periodMs;
    }
  }
}

void RunnerGUIImpl::InvalidateAll(bool) { CGUI::InvalidateAll(); }

// Returns false with nothing changed when the language is already set or no file can be used; both
// checks come before the screens are closed.
bool RunnerGUIImpl::ChangeLanguage(uint8_t language, bool keepStoredLanguage) {
  if (language == m_language) return false;
  std::string file = m_services.GetLanguageFilePath(language, false);
  if (!m_services.FileExists(file)) {
    // 0xFF means that no language has been loaded yet. Later changes to a language without a file
    // are refused instead of falling back.
    if (m_language != 0xFF) return false;
    // First language at start-up: fall back to the default one.
    file = m_services.GetLanguageFilePath(m_services.GetDefaultLanguage(), true);
    if (!m_services.FileExists(file)) return false;
  }
  const std::string second = m_services.GetSecondLanguageFilePath(language);
  m_services.CloseScreensForLanguageChange();
  // Holds the requested number even when the texts come from the default language's file.
  m_language = language;
  m_services.SetLanguageValue(language);
  if (!keepStoredLanguage) m_services.StoreLanguage(language);
  m_services.ReloadSystemMessageTexts(file, second);
  m_fonts.LoadSettings(file);
  for (int section = 0; section < 3; ++section) {
    uint32_t count = 0, total = 0;
    bool fromSecond = false;
    // The second file is loaded first, and whether it gave any texts decides the flag for the main
    // file's load.
    if (!second.empty()) {
      m_tables[section].Load(second, section, count, total, true, true);
      fromSecond = count != 0;
    }
    // Texts of the second file win for ids present in both.
    m_tables[section].Load(file, section, count, total, !fromSecond, false);
    // Integer average for the error texts: 20 texts with a total of 610 give 30. Without texts the
    // previous average stays.
    if (section == 1 && count != 0) m_table1Average = total / count;
  }
  m_services.SetLanguageName(m_tables[0].GetHeader());
  m_services.ReloadSystemKeyTexts(m_tables[0].GetHeader());
  m_services.RefreshLanguageSystemValues();
  KPN_LOG(kq::Logger::Log::Info, "RunnerGUIImpl")
      << "Language " << unsigned(language) << " from " << file << ": " << m_tables[0].GetSize() << " standard, "
      << m_tables[1].GetSize() << " error, " << m_tables[2].GetSize() << " help texts, name " << m_tables[0].GetHeader()
      << ", " << m_fonts.GetFaceCount() << " font faces\n";
  // Runs after all tables and fonts are loaded, so the hook can already read the new texts.
  if (m_languageHook) m_languageHook(language);
  // Every text on the screen may read differently now.
  CGUI::InvalidateAll();
  return true;
}
