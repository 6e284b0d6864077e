// The fuzz targets' reading of an input as comm.ini: the file's sections,
// each with its settings in a property bag, as the communication manager
// makes them for its drivers.
#pragma once

#include "platform/comm/KQL/Exception.h"
#include "platform/comm/KQL/Plexbuild.h"
#include "tests/fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzSupport {

// Calls section(index, parameters, bag) for each of the first count
// sections; a file or a section the reader refuses is passed over.
template <class Section>
void ForEachCommSection(const std::uint8_t* data, std::size_t size, unsigned count, Section section) {
  const std::string path = WriteInput("comm.ini", data, size);
  KQL::Plexbuild settings;
  try {
    settings.Open(path);
  } catch (const KQL::Exception&) {
    return;
  }
  for (unsigned index = 0; index < count; ++index) {
    try {
      const KQL::ConfigFile::CommParameters& parameters = settings.GetParameters(index);
      kq::CommunicationPropertyBag bag;
      for (const auto& entry : parameters.settings) bag.Set(entry.first, entry.second);
      section(settings, index, parameters, bag);
    } catch (const KQL::Exception&) {
    }
  }
}

}  // namespace FuzzSupport
