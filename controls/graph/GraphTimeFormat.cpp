#include "controls/graph/GraphTimeFormat.h"

#include "sysmsg/SystemMessage.h"
#include "utility/DateTimeFormatters.h"

#include <functional>
#include <utility>

namespace KPN {
namespace Controls {

namespace {

using Utility::LabelFormatter;
using Maker = std::function<LabelFormatter*()>;

const std::vector<std::pair<std::string, Maker>>& Table() {
  using namespace Utility;
  static const std::vector<std::pair<std::string, Maker>> table = {
      {"hh:mm:ss", [] { return new TimeFormatterHMS(true); }},
      {"hh:mm.ss", [] { return new TimeFormatterHMS(false); }},
      {"hh:mm", [] { return new TimeFormatterHM(); }},
      {"DD.MM.YY", [] { return new DateFormatterDMYY(); }},
      {"DD.MM.YY hh:mm", [] { return new DateTimeFormatterDMYYHM(); }},
      {"DD.MM.YY hh:mm:ss", [] { return new DateTimeFormatterDMYYHMS(true); }},
      {"DD.MM.YY hh:mm.ss", [] { return new DateTimeFormatterDMYYHMS(false); }},
      {"DD.MM.YYYY", [] { return new DateFormatterDMYYYY(); }},
      {"DD.MM.YYYY hh:mm", [] { return new DateTimeFormatterDMYYYYHM(); }},
      {"DD.MM.YYYY hh:mm:ss", [] { return new DateTimeFormatterDMYYYYHMS(true); }},
      {"DD.MM.YYYY hh:mm.ss", [] { return new DateTimeFormatterDMYYYYHMS(false); }},
      {"YY/MM/DD", [] { return new DateFormatterYYMMDD(false); }},
      {"YY-MM-DD", [] { return new DateFormatterYYMMDD(true); }},
  };
  return table;
}

}  // namespace

const std::vector<std::string>& GraphTimeFormatNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& entry : Table()) n.push_back(entry.first);
    return n;
  }();
  return names;
}

std::unique_ptr<LabelFormatter> CreateGraphTimeFormatter(const std::string& name) {
  for (const auto& entry : Table())
    if (entry.first == name) return std::unique_ptr<LabelFormatter>(entry.second());
  SystemMessage::Error("Graph time format not found. Using hh:mm:ss instead.", SystemMessage::ActionContinue);
  return std::unique_ptr<LabelFormatter>(Table().front().second());
}

}  // namespace Controls
}  // namespace KPN
