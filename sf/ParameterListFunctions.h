// The special functions of the parameter lists: selection moves, sort
// order, help, filter and the CSV export of the list shown on the active
// screen under the first parameter's id.
#pragma once

#include "sf/Functors.h"

#include <string>

namespace SF {

// The export's file name: ".csv" added unless the name ends in it (in any
// case), after trailing separators, dots and blanks are cut; empty when
// nothing is left.
std::string ParameterListCsvName(const std::string& name);

KAVENO_SF_FUNCTION(ParameterListScroll);
KAVENO_SF_FUNCTION(ParameterListSort);
KAVENO_SF_FUNCTION(ParameterListHelp);
KAVENO_SF_FUNCTION(ParameterListToggleFilter);
struct ParameterListSaveToCsv {
  // dataDirectory: where relative names go (ends with its separator).
  explicit ParameterListSaveToCsv(const std::string& dataDirectory) : dataDirectory(dataDirectory) {}
  KAVENO_SF_BODY;
  std::string dataDirectory;
};

}  // namespace SF
