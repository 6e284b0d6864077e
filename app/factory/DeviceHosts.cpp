#include "app/factory/DeviceHosts.h"

#include "project/config/ConfigAbs.h"
#include "project/ProjectAbs.h"
#include "render/ResourcePackageBuiltIn.h"
#include "utility/WorkQueue.h"

namespace Factory {

std::string PrinterHost::GetProjectDirectory() { return project_.GetProjectDirectory(); }

std::string PrinterHost::GetDefaultPrinterName() {
    const ConfigAbs* settings = project_.GetConfiguration();
    return settings ? settings->GetOpenDefaultPrinter() : std::string();
}

std::string PrinterHost::GetDocumentName() { return project_.GetProjectBaseName(); }

Value* PrinterHost::GetSystemValue(uint32_t id) { return project_.FindSystemValue(id); }

void PrinterHost::PostToGui(const boost::function<void()>& work) { KPN::Utility::WorkQueue::Instance().Post(work); }

std::string PrinterHost::GetProjectName() { return project_.GetProjectBaseName(); }

std::string PrinterHost::GetPrintFontPath() { return ResourcePackageBuiltIn::FindDefaultFontFile(); }

Value* TouchHost::GetSystemValue(uint32_t id) { return project_.FindSystemValue(id); }

bool TouchHost::IsBacklightVolatile() {
    const ConfigAbs* settings = project_.GetConfiguration();
    return settings && settings->GetBacklightVolatile();
}

} // namespace Factory
