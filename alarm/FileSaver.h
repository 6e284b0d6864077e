// Writes alarm entries as text lines to a file: the alarm history export.
#pragma once

#include "alarm/AlarmContainer.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace KPN {
namespace Utility {
class FileStream;
}
}  // namespace KPN

namespace Alarm {

class AlarmTextService;

class FileSaver {
 public:
  static constexpr std::uint64_t BytesPerEntry = 800;

  explicit FileSaver(const boost::shared_ptr<AlarmTextService>& texts);
  virtual ~FileSaver() {}

  // Every failure is reported to the operator as a system message.
  virtual void Save(const AlarmContainer& entries, const std::string& path, bool systemOnly, bool withSeverity,
                    char separator, std::uint32_t dateFilter);

  // The text of one line (without writing it); false when the date filter
  // leaves the entry out.
  bool FormatLine(const Alarm& entry, char separator, std::uint32_t dateFilter, bool withSeverity,
                  std::string& line) const;

 private:
  boost::shared_ptr<AlarmTextService> m_texts;
};

}  // namespace Alarm
