// What the video player and the HTML viewer need of the runtime: project
// texts and folders, the audio volume, the per-screen video state, the GUI
// request list, the dialog closing and the native window they lie over.
#pragma once

#include <cstdint>
#include <string>

class Value;

namespace KPN {
namespace Utility {
class GuiRequestList;
}
namespace Controls {

class MediaEnvironmentAbs {
 public:
  virtual ~MediaEnvironmentAbs() = default;
  virtual std::string GetProjectDirectory() const = 0;
  // The project text table, and the second text table (URLs).
  virtual std::string GetProjectText(uint32_t textId) const = 0;
  virtual std::string GetTableText(uint32_t textId) const = 0;
  // A leading "<CUSTOM>" as the project's "custom/" folder.
  virtual std::string ResolvePath(const std::string& path) const = 0;
  // The tag of the audio volume in percent (null when none).
  virtual Value* GetVolumeTag() = 0;
  virtual uint32_t GetAudioVolume() const = 0;
  virtual void SetAudioVolume(uint32_t percent) = 0;
  virtual void StoreVideoState(uint32_t screenId, const std::string& directory, const std::string& path,
                               uint32_t position, int32_t state) = 0;
  virtual bool GetVideoState(uint32_t screenId, std::string& directory, std::string& path, uint32_t& position,
                             int32_t& state) const = 0;
  virtual Utility::GuiRequestList* GetRequests() = 0;
  // Closes the dialog screen (the help screen) shown over the current one.
  virtual void CloseDialog() = 0;
  // The native window the controls' windows lie over.
  virtual std::uintptr_t GetMainWindow() const = 0;
};

}  // namespace Controls
}  // namespace KPN
