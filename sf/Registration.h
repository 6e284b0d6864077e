// The registration steps that fill a table: one step per group of
// functions, run in a fixed order by the runtime and the web builder. Every
// step is built in, and each lives with the bodies of its group.
#pragma once

#include "sf/Factory.h"

#include <boost/function.hpp>

#include <initializer_list>
#include <utility>

namespace SF {

enum class Step : unsigned {
  Alarm,
  PreviousScreen,
  SaveScreen,
  Script,
  System,
  Clock,
  DateTime,
  Backlight,
  Dialog,
  Window,
  KeyboardKey,
  Keyboard,
  KeyboardLayout,
  Graph,
  Conversion,
  Language,
  Recipe,
  PlcRecipe,
  ParameterList,
  ListBox,
  Print,
  Log,
  ShowLog,
  User,
  SubScreen,
  Communication,
  Webcam,
  Video,
  Image,
  Html,
  Client,
  Count
};

typedef boost::function<void(RegistrationContext&)> StepFunction;

// Replaces the step of every runtime table built from now on; an empty
// function puts the built-in step back. The program never does: it lets a
// test build one step alone, or a step of its own in its place.
void SetRuntimeStep(Step step, const StepFunction& function);

// Runs the 31 steps in their order.
void BuildRuntimeTable(RegistrationContext& context);
// The web process's table: the steps whose functions act on the client's
// own screens; the panel's functions go to the runtime process or are
// refused with their names.
void BuildWebTable(RegistrationContext& context);

// Registers one function under each id, in the order given; a pair is an
// inclusive range.
typedef std::pair<std::uint16_t, std::uint16_t> IdRange;
void RegisterUnder(RegistrationContext& c, std::initializer_list<IdRange> ids, const Function& function);
void RegisterPlcUnder(RegistrationContext& c, std::initializer_list<IdRange> ids, const Function& function);
inline IdRange Id(std::uint16_t id) { return IdRange(id, id); }

// The built-in steps, in their order. The alarm, list box, recipe, PLC
// recipe, user, webcam, video, image and HTML steps are in the files of
// their function groups (sf/ListFunctions, sf/RecipeFunctions,
// sf/UserFunctions, sf/MediaFunctions, sf/ImageFunctions); the others in
// Registration.cpp.
void RegisterAlarmFunctions(RegistrationContext& c);
void RegisterPreviousScreen(RegistrationContext& c);
void RegisterSaveScreenFunctions(RegistrationContext& c);
void RegisterScriptFunctions(RegistrationContext& c);
void RegisterSystemFunctions(RegistrationContext& c);
void RegisterClockFunctions(RegistrationContext& c);
void RegisterDateTimeFunctions(RegistrationContext& c);
void RegisterBacklightFunctions(RegistrationContext& c);
void RegisterDialogFunctions(RegistrationContext& c);
void RegisterWindowFunctions(RegistrationContext& c);
void RegisterKeyboardKeyFunctions(RegistrationContext& c);
void RegisterKeyboardFunctions(RegistrationContext& c);
void RegisterKeyboardLayoutFunctions(RegistrationContext& c);
void RegisterGraphFunctions(RegistrationContext& c);
void RegisterConversionFunctions(RegistrationContext& c);
void RegisterLanguageFunctions(RegistrationContext& c);
void RegisterRecipeFunctions(RegistrationContext& c);
void RegisterPlcRecipeFunctions(RegistrationContext& c);
void RegisterParameterListFunctions(RegistrationContext& c);
void RegisterListBoxFunctions(RegistrationContext& c);
void RegisterPrintFunctions(RegistrationContext& c);
void RegisterLogFunctions(RegistrationContext& c);
void RegisterShowLogFunctions(RegistrationContext& c);
void RegisterUserFunctions(RegistrationContext& c);
void RegisterSubScreenFunctions(RegistrationContext& c);
void RegisterCommunicationFunctions(RegistrationContext& c);
void RegisterWebcamFunctions(RegistrationContext& c);
void RegisterVideoFunctions(RegistrationContext& c);
void RegisterImageFunctions(RegistrationContext& c);
void RegisterHtmlFunctions(RegistrationContext& c);
void RegisterClientFunctions(RegistrationContext& c);

}  // namespace SF
