// The web server object of a web visualisation process: a client of the
// serving runtime that shows the visualisation to its browser.
#pragma once

#include "platform/wince/WinTypes.h"

#include <boost/function.hpp>
#include <cstdint>
#include <string>

class ProjectAbs;

namespace WebInterface {

class KavenoWebServerAbs {
 public:
  virtual ~KavenoWebServerAbs() {}
  // Sets the object up as a client of the serving runtime; false on failure.
  virtual bool SetUpClient(const std::string& visuName, ProjectAbs& project, uint16_t clientPort) = 0;
  // Called with a text when a browser connects or leaves.
  virtual void SetConnectionCallback(const boost::function<void(const std::string&)>& callback) = 0;
  virtual bool StartClient() = 0;
  virtual void SetWindow(HWND window) = 0;
  // After the project is shown; false when the object cannot serve.
  virtual bool Initialize() = 0;
  virtual void SetSessionSettings(uint32_t value, uint16_t setting) = 0;
  // The number the daemon gave this process on its link (0 before).
  virtual uint8_t GetClientNumber() const { return 0; }
};

// Every step succeeds, nothing is served: for tests that boot a web process
// without a daemon.
class KavenoWebServerNull : public KavenoWebServerAbs {
 public:
  bool SetUpClient(const std::string&, ProjectAbs&, uint16_t) override { return true; }
  void SetConnectionCallback(const boost::function<void(const std::string&)>&) override {}
  bool StartClient() override { return true; }
  void SetWindow(HWND) override {}
  bool Initialize() override { return true; }
  void SetSessionSettings(uint32_t, uint16_t) override {}
};

namespace KavenoWebServer {
// The process's web server object (KavenoWebServerKVB); Install replaces it
// (null returns to the built-in one).
KavenoWebServerAbs& Instance();
void Install(KavenoWebServerAbs* server);
}  // namespace KavenoWebServer

}  // namespace WebInterface
