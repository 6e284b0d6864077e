// libFuzzer target for comm.ini: the input is read as the communication
// settings file, and each section's values go through the simulated PLC's
// settings reader, its value conversions and its moving values, as creating its communication
// does. Every outcome but a crash or an undefined operation is fine.
#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Simulation/PlcValue.h"
#include "platform/comm/kq/Simulation/Settings.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "tests/fuzz/support/CommIniSections.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSupport::ForEachCommSection(data, size, 8,
                                  [](KQL::Plexbuild& settings, unsigned index, const KQL::ConfigFile::CommParameters&,
                                     const kq::CommunicationPropertyBag& bag) {
                                    settings.GetDateTimeCreator(index);
                                    settings.GetCommTypeID(index);
                                    const kq::Simulation::Settings plc = kq::Simulation::Settings::FromBag(bag);
                                    for (const auto& value : plc.initial) {
                                      value.second.AsReal();
                                      value.second.AsInt();
                                      value.second.AsUInt();
                                      value.second.ToString();
                                    }
                                    // The PLC program's rules run a few steps on what the file set.
                                    kq::Simulation::SimulatedPlc simulated(plc);
                                    kq::Simulation::Dynamics dynamics(plc.dynamics);
                                    for (int step = 0; step < 3; ++step) dynamics.Step(simulated, 0.1);
                                  });
  return 0;
}
