// The time formats of time axes and time texts, chosen by name.
#pragma once

#include "utility/LabelFormatter.h"

#include <memory>
#include <string>
#include <vector>

namespace KPN {
namespace Controls {

// The names, in their table order.
const std::vector<std::string>& GraphTimeFormatNames();

// The formatter of the name (exact match). Any other name raises the
// system message "Graph time format not found. Using hh:mm:ss instead."
// and gives the "hh:mm:ss" formatter.
std::unique_ptr<Utility::LabelFormatter> CreateGraphTimeFormatter(const std::string& name);

}  // namespace Controls
}  // namespace KPN
