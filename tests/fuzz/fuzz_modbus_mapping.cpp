// libFuzzer target for what the Modbus TCP driver reads from outside: its
// comm.ini section (settings, the Map entries and the numeric address rule)
// and the register values a device answers with. The input is read as
// comm.ini; each section's settings go through the driver's reader, every
// mapping and every key through the mapping parsers, the fit against every
// data type, and the input's own bytes are decoded as the registers of each
// point, then encoded back, as a read and a write would. Every outcome but
// a crash or an undefined operation is fine.
#include "platform/comm/DataModel/DataAbs.h"
#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Modbus/Mapping.h"
#include "tests/fuzz/support/CommIniSections.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Exercise(kq::Modbus::Point point, const std::vector<std::uint16_t>& registers, const kq::Modbus::Settings& s) {
  for (int type = DataModel::TypeBool; type <= DataModel::TypeDuration; ++type) {
    kq::Modbus::Point fitted = point;
    std::string reason;
    if (!kq::Modbus::FitPoint(fitted, type, s.maxRegisters, s.maxBits, reason)) continue;
    // A device's answer holds exactly the registers asked for.
    std::vector<std::uint16_t> answer(fitted.Span());
    for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = registers.empty() ? 0 : registers[i % registers.size()];
    const kq::Simulation::PlcValue value = fitted.IsBitTable()
                                               ? kq::Modbus::DecodeBit(static_cast<std::uint8_t>(answer[0]))
                                               : kq::Modbus::DecodeRegisters(fitted, answer.data());
    value.ToString();
    std::vector<std::uint16_t> written;
    kq::Modbus::EncodeRegisters(fitted, value, written, reason);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint16_t> registers;
  for (std::size_t i = 0; i + 1 < size && registers.size() < 256; i += 2)
    registers.push_back(static_cast<std::uint16_t>((data[i] << 8) | data[i + 1]));
  FuzzSupport::ForEachCommSection(
      data, size, 4,
      [&registers](KQL::Plexbuild&, unsigned, const KQL::ConfigFile::CommParameters& parameters,
                   const kq::CommunicationPropertyBag& bag) {
        for (const auto& entry : parameters.settings) {
          kq::Modbus::Point point;
          std::string reason;
          if (kq::Modbus::PointFromNumeric(entry.first, point, reason))
            Exercise(point, registers, kq::Modbus::Settings());
        }
        const kq::Modbus::Settings s = kq::Modbus::Settings::FromBag(bag);
        for (const auto& mapping : s.mapping) {
          kq::Modbus::Point point;
          std::string reason;
          if (kq::Modbus::ParsePoint(mapping.second, point, reason)) Exercise(point, registers, s);
          if (kq::Modbus::PointFromNumeric(mapping.first, point, reason)) Exercise(point, registers, s);
        }
      });
  return 0;
}
