// Replaces the process-wide message box while a test runs and records every
// box that would have been shown.
#pragma once

#include <string>
#include <vector>

#include "utility/ShowMessageBox.h"

class MessageBoxRecorder {
 public:
  MessageBoxRecorder() {
    KPN::Utility::SetMessageBoxFunction(
        [this](const char* caption, const char* text, KPN::Utility::System::MT::Type flags) {
          captions.push_back(caption);
          texts.push_back(text);
          styles.push_back(flags);
        });
  }
  ~MessageBoxRecorder() { KPN::Utility::SetMessageBoxFunction({}); }

  std::vector<std::string> captions;
  std::vector<std::string> texts;
  std::vector<uint32_t> styles;
};
