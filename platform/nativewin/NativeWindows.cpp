#include "platform/nativewin/NativeWindows.h"

#include <algorithm>

namespace nativewin {

namespace {

std::mutex g_systemLock;
std::unique_ptr<WindowSystem> g_system;

}  // namespace

WindowSystem::~WindowSystem() = default;

WindowSystem& WindowSystem::Instance() {
  std::lock_guard<std::mutex> guard(g_systemLock);
  if (!g_system) g_system.reset(new WindowSystem);
  return *g_system;
}

void WindowSystem::Install(std::unique_ptr<WindowSystem> system) {
  std::lock_guard<std::mutex> guard(g_systemLock);
  g_system = std::move(system);
}

bool WindowSystem::RegisterClass(const std::string& name, std::uint32_t background, std::uint32_t& error) {
  std::lock_guard<std::mutex> guard(m_lock);
  error = 0;
  if (name.empty() || !m_classes.emplace(name, background).second) {
    error = kErrorClassExists;
    return false;
  }
  return true;
}

bool WindowSystem::UnregisterClass(const std::string& name) {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_classes.erase(name) != 0;
}

bool WindowSystem::IsClassRegistered(const std::string& name) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_classes.count(name) != 0;
}

void WindowSystem::SetParentFrame(std::uintptr_t parent, const ParentFrame& frame) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_frames[parent] = frame;
}

void WindowSystem::SetDefaultFrame(const ParentFrame& frame) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_defaultFrame = frame;
}

ParentFrame WindowSystem::GetParentFrame(std::uintptr_t parent) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_frames.find(parent);
  return it == m_frames.end() ? m_defaultFrame : it->second;
}

Handle WindowSystem::Create(const std::string& className, const std::string& name, std::uintptr_t parent, int x, int y,
                            int width, int height) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto cls = m_classes.find(className);
  if (cls == m_classes.end()) return 0;
  const Handle handle = ++m_next;
  Window& window = m_windows[handle];
  window.className = className;
  window.name = name;
  window.parent = parent;
  window.rect = Rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  window.pixels.assign(static_cast<std::size_t>(window.rect.Width()) * window.rect.Height(), cls->second);
  m_zOrder.push_back(handle);
  OnCreated(window);
  return handle;
}

bool WindowSystem::Destroy(Handle handle) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  if (it == m_windows.end()) return false;
  OnDestroyed(it->second);
  m_windows.erase(it);
  m_zOrder.erase(std::remove(m_zOrder.begin(), m_zOrder.end(), handle), m_zOrder.end());
  return true;
}

bool WindowSystem::Move(Handle handle, int x, int y, int width, int height) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  if (it == m_windows.end()) return false;
  Window& window = it->second;
  const Rect old = window.rect;
  window.rect = Rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  if (window.rect.Width() != old.Width() || window.rect.Height() != old.Height()) {
    // The surface keeps what fits of its old picture.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(window.rect.Width()) * window.rect.Height(),
                                      m_classes.count(window.className) ? m_classes[window.className] : 0);
    for (int row = 0; row < std::min(old.Height(), window.rect.Height()); ++row)
      for (int column = 0; column < std::min(old.Width(), window.rect.Width()); ++column)
        pixels[static_cast<std::size_t>(row) * window.rect.Width() + column] =
            window.pixels[static_cast<std::size_t>(row) * old.Width() + column];
    window.pixels.swap(pixels);
  }
  OnChanged(window);
  return true;
}

bool WindowSystem::Show(Handle handle, bool visible) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  if (it == m_windows.end()) return false;
  it->second.visible = visible;
  OnChanged(it->second);
  return true;
}

bool WindowSystem::BringToTop(Handle handle) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  if (it == m_windows.end()) return false;
  m_zOrder.erase(std::remove(m_zOrder.begin(), m_zOrder.end(), handle), m_zOrder.end());
  m_zOrder.push_back(handle);
  OnChanged(it->second);
  return true;
}

bool WindowSystem::FillRect(Handle handle, const Rect& rect, std::uint32_t colour) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  if (it == m_windows.end()) return false;
  Window& window = it->second;
  Rect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, window.rect.Width()),
               std::min(rect.bottom, window.rect.Height())};
  for (int y = clipped.top; y < clipped.bottom; ++y)
    for (int x = clipped.left; x < clipped.right; ++x)
      window.pixels[static_cast<std::size_t>(y) * window.rect.Width() + x] = colour;
  if (clipped.right > clipped.left && clipped.bottom > clipped.top) OnPainted(window, clipped);
  return true;
}

bool WindowSystem::Redraw(Handle handle) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  if (it == m_windows.end()) return false;
  OnPainted(it->second, Rect{0, 0, it->second.rect.Width(), it->second.rect.Height()});
  return true;
}

std::uintptr_t WindowSystem::GetNativeId(Handle handle) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  return it == m_windows.end() ? 0 : it->second.native;
}

bool WindowSystem::SetForeignContent(Handle handle, bool foreign) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  if (it == m_windows.end()) return false;
  it->second.foreign = foreign;
  OnChanged(it->second);
  return true;
}

bool WindowSystem::Exists(Handle handle) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_windows.count(handle) != 0;
}

bool WindowSystem::IsVisible(Handle handle) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  return it != m_windows.end() && it->second.visible;
}

Rect WindowSystem::GetRect(Handle handle) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  return it == m_windows.end() ? Rect() : it->second.rect;
}

std::string WindowSystem::GetClassName(Handle handle) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  return it == m_windows.end() ? std::string() : it->second.className;
}

std::uint32_t WindowSystem::GetPixel(Handle handle, int x, int y) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_windows.find(handle);
  if (it == m_windows.end() || x < 0 || y < 0 || x >= it->second.rect.Width() || y >= it->second.rect.Height())
    return 0;
  return it->second.pixels[static_cast<std::size_t>(y) * it->second.rect.Width() + x];
}

std::vector<Handle> WindowSystem::GetZOrder() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_zOrder;
}

}  // namespace nativewin
