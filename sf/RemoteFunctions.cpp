#include "sf/RemoteFunctions.h"

#include "sf/Factory.h"
#include "sf/Registration.h"
#include "sf/RpcClient.h"
#include "sysmsg/SystemMessage.h"

namespace SF {

bool Remote::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button,
                        std::int16_t value, Caller caller, Completion&) const
{
    return client && client->Execute(id, first, second, button, value, caller);
}

bool NotSupported::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const
{
    SystemMessage::Error(std::string("Function '") + name + "' is not supported by remote access",
                         SystemMessage::ActionContinue);
    return true;
}

bool ShowAboutRemote::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                 Completion&) const
{
    SystemMessage::Error("Function not supported via remote access", SystemMessage::ActionContinue);
    return true;
}

namespace {

// The panel's functions that a web table hands to its runtime.
const IdRange ForwardedIds[] = {
    IdRange(0x0062, 0x0066), Id(0x0096), Id(0x0097), Id(0x00A4), IdRange(0x0B00, 0x0B03), IdRange(0x0B0E, 0x0B11),
    IdRange(0x0B1A, 0x0B25), IdRange(0x0B2E, 0x0B31), IdRange(0x0B40, 0x0B47),
};

} // namespace

bool IsForwardedByWebTable(std::uint16_t id)
{
    for (const IdRange& range : ForwardedIds)
        if (id >= range.first && id <= range.second)
            return true;
    return false;
}

void RegisterPanelFunctionsForWeb(RegistrationContext& c)
{
    const Remote remote(c.remote);
    for (const IdRange& range : ForwardedIds)
        RegisterUnder(c, {range}, remote);
    RegisterUnder(c, {Id(0x00A5)}, ShowAboutRemote());
    struct Refused {
        IdRange ids;
        const char* name;
    };
    static const Refused refused[] = {
        {Id(0x00FF), "Save Screen as Bitmap"},   {Id(0x00D4), "Save Screen as Bitmap Var"},
        {Id(0x0067), "Set Touch Lock"},          {Id(0x0085), "Backlight OFF"},
        {Id(0x0086), "Backlight Learn Dim Value"}, {Id(0x0080), "Backlight 100%"},
        {Id(0x0081), "Backlight 80%"},           {Id(0x0082), "Backlight 60%"},
        {Id(0x0083), "Backlight 40%"},           {Id(0x007E), "Brightness Static"},
        {Id(0x007F), "Brightness Dynamic"},      {IdRange(0x0314, 0x0315), "Print Screen"},
        {Id(0x030D), "Print Report"},            {Id(0x0321), "Print Parameter List"},
        {Id(0x0322), "Print Parameter List (no Header)"}, {Id(0x0300), "Print History"},
        {Id(0x0320), "Change to Printer"},       {Id(0x1005), "View Current Log File"},
        {Id(0x0B04), "Serial Mapping"},          {IdRange(0x1300, 0x1301), "Start Webcam"},
        {IdRange(0x1302, 0x1303), "Capture Image"}, {IdRange(0x1304, 0x1305), "Capture Image As"},
        {Id(0x1400), "Start Video Player"},      {Id(0x1401), "Stop Video Player"},
        {Id(0x1402), "Pause Video Player"},      {IdRange(0x1403, 0x1404), "Load Video"},
        {IdRange(0x1405, 0x1406), "Select Video"}, {IdRange(0x1500, 0x1501), "Load Image"},
        {IdRange(0x1502, 0x1503), "Select Image"}, {IdRange(0x1700, 0x1701), "Load Url"},
        {IdRange(0x1702, 0x1703), "Select Html"}, {Id(0x1800), "Disconnect all clients"},
    };
    for (const Refused& r : refused) RegisterUnder(c, {r.ids}, NotSupported(r.name));
    // The recipe commands of the PLC act on the panel's recipe data.
    RegisterPlcUnder(c, {Id(0x0800), Id(0x0802)}, NotSupported("Load Recipe Entry"));
    RegisterPlcUnder(c, {Id(0x0801)}, NotSupported("Save Recipe Entry"));
    RegisterPlcUnder(c, {Id(0x0807)}, NotSupported("Change Recipe Entry Name"));
}

} // namespace SF
