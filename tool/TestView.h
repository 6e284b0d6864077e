// What the test window's controller needs of the controls: the kit's
// window implements it, tests record it.
#pragma once

#include <string>

namespace TagProbe {

enum class RunState { Idle, Running, Stopping, Finished };

class TestView {
 public:
  virtual ~TestView() = default;
  // Button texts and enabling, the filter's reset and the progress
  // display's visibility of the state.
  virtual void ShowState(RunState state) = 0;
  virtual void SetListText(const std::string& text) = 0;
  // Width of the filled part of the progress bar in 16.16 pixels.
  virtual void SetProgressWidth(long width) = 0;
  virtual std::string GetSelectedFilter() const = 0;
  // -1 for all communications.
  virtual int GetSelectedCommunication() const = 0;
};

}  // namespace TagProbe
