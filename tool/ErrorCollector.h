// Gathers the texts of the communication errors reported while a single
// read of a tag is in progress, so that a failed tag can say why.
#pragma once

#include "platform/comm/kq/Error/ObserverAbs.h"

#include <mutex>
#include <string>

namespace TagProbe {

class ErrorCollector : public kq::Error::ObserverAbs {
 public:
  ErrorCollector() = default;
  ~ErrorCollector() override = default;

  // Called on the manager's reporting thread.
  void Notify(const boost::shared_ptr<kq::Error::MessageAbs>& message) override;
  void Clear();
  // A copy: the reporting thread may append at any time.
  std::string GetText() const;

 private:
  mutable std::mutex m_mutex;
  std::string m_text;
};

}  // namespace TagProbe
