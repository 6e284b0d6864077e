// libFuzzer target for the printer definition files (".pcl" in the
// project's appl/ folder): the input is one definition, loaded by name and
// as the default printer, then asked for every setting, its texts, its
// printable area and its spool folder. Every outcome but a crash, a leak or
// an undefined operation is fine.
#include "device/PrinterCE.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/fuzz/support/FuzzFiles.h"
#include "utility/PathFunctions.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace KPN::Print;

// A runtime without screen, history or lists; work for the GUI thread runs
// at once.
class Host : public PrinterHostAbs {
 public:
  Host() {
    // By value: the ids are constants without a definition of their own.
    const std::uint32_t busy = PrinterCE::kBusyValue, name = PrinterCE::kNameValue,
                        namePort = PrinterCE::kNamePortValue;
    values[busy].reset(new NumericValue<int>(0));
    values[name].reset(new StringValue(255, DataModel::StrEncoding::Utf8));
    values[namePort].reset(new StringValue(255, DataModel::StrEncoding::Utf8));
  }
  std::string GetProjectDirectory() override { return FuzzSupport::ScratchDir(); }
  std::string GetDefaultPrinterName() override { return "fuzz"; }
  std::string GetDocumentName() override { return "fuzz"; }
  Value* GetSystemValue(std::uint32_t id) override {
    auto it = values.find(id);
    return it == values.end() ? nullptr : it->second.get();
  }
  void PostToGui(const boost::function<void()>& work) override { work(); }
  bool HasCurrentScreen() override { return false; }
  bool ReadScreen(std::uint32_t&, std::uint32_t&, std::vector<std::uint8_t>&) override { return false; }
  bool RenderReportPage(std::uint16_t, std::uint32_t, std::uint32_t&, std::uint32_t&,
                        std::vector<std::uint8_t>&) override {
    return false;
  }
  void GetHistory(std::vector<HistoryLine>&) override {}
  bool GetParameterList(std::int32_t, ParameterListData&, std::vector<ParameterRow>&) override { return false; }
  std::string GetProjectName() override { return "fuzz"; }
  std::string GetPrintFontPath() override { return std::string(); }
  std::uint32_t GetAverageTextLength() override { return 30; }

  std::map<std::uint32_t, std::unique_ptr<Value>> values;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSupport::Silence();
  static Host* host = new Host();
  KPN::Utility::CreatePath(FuzzSupport::ScratchDir() + "appl");
  FuzzSupport::WriteInput("appl/fuzz.pcl", data, size);
  for (bool byDefault : {false, true}) {
    PrinterCE printer(*host);
    if (!(byDefault ? printer.LoadDefaultPrinterDefinition() : printer.LoadPrinterDefinition("fuzz"))) continue;
    for (int key = 0; key < 8; ++key) {
      printer.GetSetting(key);
      printer.GetText(key);
    }
    std::uint32_t width = 0, height = 0;
    printer.GetPrintableArea(width, height);
    printer.GetSpoolFolder();
    printer.GetPrinterName(0);
  }
  return 0;
}
