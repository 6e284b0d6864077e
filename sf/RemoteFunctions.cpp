/*
 * Supplies what a web table holds for functions that act on the panel. Remote passes the call to
 * the runtime process through the RpcClient, while NotSupported and ShowAboutRemote raise an error
 * message instead. RegisterPanelFunctionsForWeb binds these functors to their ids after
 * BuildWebTable has run the shared steps. The list of forwarded ranges serves both that
 * registration and IsForwardedByWebTable, so the two cannot drift apart.
 */
#include "sf/RemoteFunctions.h"

#include "sf/Factory.h"
#include "render/FunctionIds.h"
#include "sf/Registration.h"
#include "sf/RpcClient.h"
#include "sysmsg/SystemMessage.h"

namespace SF {

// Without a client the result is false and nothing is sent. The Completion goes unused: Execute
// returns only once the reply is in or the call has failed, so the result is known by then.
bool Remote::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button,
                        std::int16_t value, Caller caller, Completion&) const {
  return client && client->Execute(id, first, second, button, value, caller);
}

// Refuses by raising a message that contains the name, then returns true. The arguments of the
// call play no part.
bool NotSupported::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  SystemMessage::Error(std::string("Function '") + name + "' is not supported by remote access",
                       SystemMessage::ActionContinue);
  return true;
}

bool ShowAboutRemote::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller,
                                 Completion&) const {
  SystemMessage::Error("Function not supported via remote access", SystemMessage::ActionContinue);
  return true;
}

namespace {

// The panel's functions that a web table hands to its runtime.
const IdRange ForwardedIds[] = {
    IdRange(Ids::RestartKDX, Ids::Summertime),
    Id(Ids::ReadPLCDateTime),
    Id(Ids::WritePLCDateTime),
    Id(Ids::WindowFrame),
    IdRange(Ids::SetCommunicationOffFirst, Ids::SetCommunicationOffFirst + 3),
    IdRange(Ids::ResetCounterFirst, Ids::ResetCounterFirst + 3),
    // The persistent switches of all eight and the first switches of the
    // last four lie in one range.
    IdRange(Ids::SetCommunicationOffPersistentFirst, Ids::SetCommunicationOffFifth + 3),
    IdRange(Ids::ResetCounterFifth, Ids::ResetCounterFifth + 3),
    IdRange(Ids::SetCommunicationQuietFirst, Ids::SetCommunicationQuietFirst + 7),
};

}  // namespace

// Both ends of each range count as inside. For the quiet switches, SetCommunicationQuietFirst and
// SetCommunicationQuietFirst + 7 both match. Widening a range in ForwardedIds therefore also
// widens what is accepted here.
bool IsForwardedByWebTable(std::uint16_t id) {
  for (const IdRange& range : ForwardedIds)
    if (id >= range.first && id <= range.second) return true;
  return false;
}

void RegisterPanelFunctionsForWeb(RegistrationContext& c) {
  // One functor is enough for all the forwarded ids, because Remote passes on the id it is called
  // with. If c.remote is null the ids are still registered, and calling them returns false.
  const Remote remote(c.remote);
  for (const IdRange& range : ForwardedIds) RegisterUnder(c, {range}, remote);
  RegisterUnder(c, {Id(Ids::ShowAboutLocal)}, ShowAboutRemote());
  // Pairs an inclusive id range with the name shown in the refusal; all ids in a range share that
  // name, as with both Load Video ids.
  struct Refused {
    IdRange ids;
    const char* name;
  };
  // The names are string literals, which live as long as the program. NotSupported keeps only the
  // pointer, so a name built at run time would dangle once its buffer was gone.
  static const Refused refused[] = {
      {Id(Ids::SaveAsBMP), "Save Screen as Bitmap"},
      {Id(Ids::SaveAsBMPVar), "Save Screen as Bitmap Var"},
      {Id(Ids::TouchLock), "Set Touch Lock"},
      {Id(Ids::BacklightOff), "Backlight OFF"},
      {Id(Ids::BacklightLDV), "Backlight Learn Dim Value"},
      {Id(Ids::SetBacklight100), "Backlight 100%"},
      {Id(Ids::SetBacklight80), "Backlight 80%"},
      {Id(Ids::SetBacklight60), "Backlight 60%"},
      {Id(Ids::SetBacklight40), "Backlight 40%"},
      {Id(Ids::SetBacklightStatic), "Brightness Static"},
      {Id(Ids::SetBacklightDynamic), "Brightness Dynamic"},
      {IdRange(Ids::PrintoutScreenFirst, Ids::PrintoutScreenLast), "Print Screen"},
      {Id(Ids::PrintReport), "Print Report"},
      {Id(Ids::PrintParamList), "Print Parameter List"},
      {Id(Ids::PrintParamListNoHeader), "Print Parameter List (no Header)"},
      {Id(Ids::PrintHistory), "Print History"},
      {Id(Ids::SelectPrinter), "Change to Printer"},
      {Id(Ids::ShowCurrentLog), "View Current Log File"},
      {Id(Ids::ShowSerialMapping), "Serial Mapping"},
      {IdRange(Ids::WebcamStart, Ids::WebcamStop), "Start Webcam"},
      {IdRange(Ids::WebcamCaptureImage, Ids::WebcamCaptureImageFromTag), "Capture Image"},
      {IdRange(Ids::WebcamCaptureAsImage, Ids::WebcamCaptureAsImageFromTag), "Capture Image As"},
      {Id(Ids::VideoPlayerPlay), "Start Video Player"},
      {Id(Ids::VideoPlayerStop), "Stop Video Player"},
      {Id(Ids::VideoPlayerPause), "Pause Video Player"},
      {IdRange(Ids::VideoPlayerLoadVideo, Ids::VideoPlayerLoadVideoFromTag), "Load Video"},
      {IdRange(Ids::VideoPlayerSelectVideo, Ids::VideoPlayerSelectVideoFromTag), "Select Video"},
      {IdRange(Ids::LoadImage, Ids::LoadImageFromTag), "Load Image"},
      {IdRange(Ids::SelectImage, Ids::SelectImageFromTag), "Select Image"},
      {IdRange(Ids::LoadHTMLUrl, Ids::LoadHTMLUrlFromTag), "Load Url"},
      {IdRange(Ids::SelectHtml, Ids::SelectHtmlFromTag), "Select Html"},
      {Id(Ids::DisconnectAllClients), "Disconnect all clients"},
  };
  for (const Refused& r : refused) RegisterUnder(c, {r.ids}, NotSupported(r.name));
  // The recipe commands of the PLC act on the panel's recipe data.
  RegisterPlcUnder(c, {Id(Ids::ChangeRecipeProtection), Id(Ids::LoadRecipeEntry)}, NotSupported("Load Recipe Entry"));
  // Registered as PLC commands rather than under RegisterUnder, because the PlcRecipe step that
  // serves them in the runtime is skipped for a web table.
  RegisterPlcUnder(c, {Id(Ids::SaveRecipeEntry)}, NotSupported("Save Recipe Entry"));
  RegisterPlcUnder(c, {Id(Ids::ChangeRecipeEntryName)}, NotSupported("Change Recipe Entry Name"));
}

}  // namespace SF
