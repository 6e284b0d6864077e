// The application state exchanged with the web daemon over the web link:
// message 22 stores the text under a name, message 23 asks for it and the
// daemon answers with a text message "APP_STATE:<text>".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "project/config/AppState.h"

class AppStateWeb : public AppState {
 public:
  // What the state needs of the web link to the daemon.
  class Link {
   public:
    virtual ~Link() = default;
    // Sends only while the link is ready; otherwise drops the message.
    virtual void SendMessage(const std::vector<uint8_t>& message) = 0;
    // Services the link once, blocking; false when it failed (and closed).
    virtual bool ServiceLink() = 0;
    // Replaces the handler for "APP_STATE:" text messages.
    virtual void SetAppStateHandler(std::function<void(const std::string&)> handler) = 0;
  };

  // The link may be null: then nothing is sent and reading fails.
  AppStateWeb(const std::string& name, Link* link);
  ~AppStateWeb() override;

  void OnResponse(const std::string& text);

  // Upper bound of service steps while waiting for the daemon's reply.
  static constexpr int kMaxServiceSteps = 200;

 protected:
  bool Write() override;
  bool Read(std::ostream& out) override;

 private:
  std::string m_name;
  Link* m_link;
  bool m_received = false;
  std::string m_reply;
};
