/*
 * Converts text with boost::lexical_cast and reports its failure as KQL::BadConversion; "70000"
 * overflows and fails.
 */
#include "project/tags/Identifiers.h"

#include "platform/comm/KQL/Exception.h"

#include <boost/lexical_cast.hpp>

std::uint16_t ToUnsignedShort(const std::string& text) {
  try {
    return boost::lexical_cast<unsigned short>(text);
  } catch (const boost::bad_lexical_cast&) {
    throw KQL::BadConversion(text);
  }
}
