/*
 * Passes the settings reader's messages on: errors go to a topmost message box, accepted values to
 * the log as one line each.
 */
#include "project/config/ConfigMessages.h"

#include "utility/Log.h"
#include "utility/ShowMessageBox.h"

namespace Config {

void ShowSettingsError(const std::string& text) {
  using namespace KPN::Utility::System;
  KPN::Utility::ShowMessageBox("Error", text.c_str(), MT::TopMost | MT::IconExclamation);
}

void LogAcceptedSetting(const std::string& key, const std::string& value) {
  KPN_LOG(kq::Logger::Log::Test, "Settings") << key << ":" << value << "\n";
}

}  // namespace Config
