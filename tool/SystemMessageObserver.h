// Watches the system messages for "Communication disturbed" (message 20)
// and calls the test window's connection check when one arrives.
#pragma once

#include "sysmsg/Observer.h"

#include <boost/function.hpp>

namespace TagProbe {

class SystemMessageObserver : public SystemMessage::Observer {
 public:
  static constexpr SystemMessage::ID CommunicationDisturbed = 20;

  explicit SystemMessageObserver(const boost::function<void()>& callback) : m_callback(callback) {}
  ~SystemMessageObserver() override { m_callback.clear(); }

  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level level,
              SystemMessage::Action action) override;

 private:
  boost::function<void()> m_callback;
};

}  // namespace TagProbe
