// The ids of the special functions by name. An id is a constant of the
// system (project files and the PLC store it): the high byte is the function
// group, the low byte the function in it. A function type that stands under
// two ids of a pair takes its text in the first and the tag that holds it
// in the second (FromTag), or opens the built-in text keyboard in the first
// and the keyboard its parameter names in the second (OnKeyboard).
#pragma once

#include <cstdint>

namespace SF {
namespace Ids {

// Group 0x00: the alarm list and its histories.
constexpr std::uint16_t AlarmPrevLine = 0x0000;
constexpr std::uint16_t AlarmNextLine = 0x0001;
constexpr std::uint16_t AlarmPrevPage = 0x0002;
constexpr std::uint16_t AlarmNextPage = 0x0003;
constexpr std::uint16_t AlarmFirst = 0x0004;
constexpr std::uint16_t AlarmLastLine = 0x0005;
constexpr std::uint16_t AlarmConfirm = 0x000A;
constexpr std::uint16_t AlarmConfirmAll = 0x000B;
constexpr std::uint16_t AlarmHelp = 0x000C;
constexpr std::uint16_t AlarmChangeAutoScroll = 0x000D;
constexpr std::uint16_t AlarmSetPriorityOrder = 0x000E;
constexpr std::uint16_t AlarmConfirmAct = 0x000F;
constexpr std::uint16_t AlarmExtend = 0x0010;
constexpr std::uint16_t AlarmShowHistory = 0x0014;
constexpr std::uint16_t AlarmClearHistory = 0x0015;
constexpr std::uint16_t AlarmClearAllHistory = 0x0016;
constexpr std::uint16_t AlarmClearSysHistory = 0x0018;
// The same function as AlarmShowHistory, on the system history.
constexpr std::uint16_t AlarmShowSysHistory = 0x0089;
constexpr std::uint16_t AlarmListFilterToggle = 0x00DC;

// Group 0x00: screens, scripts, the system, the clock, the backlight,
// dialogs, the window.
constexpr std::uint16_t PreviousScreen = 0x0020;
constexpr std::uint16_t RestartKDX = 0x0062;
constexpr std::uint16_t Reboot = 0x0063;
constexpr std::uint16_t ShutDown = 0x0064;
constexpr std::uint16_t USTimeFormat = 0x0065;
constexpr std::uint16_t Summertime = 0x0066;
constexpr std::uint16_t TouchLock = 0x0067;
constexpr std::uint16_t SetBacklightStatic = 0x007E;
constexpr std::uint16_t SetBacklightDynamic = 0x007F;
// SetBacklight under four ids, one per level in percent.
constexpr std::uint16_t SetBacklight100 = 0x0080;
constexpr std::uint16_t SetBacklight80 = 0x0081;
constexpr std::uint16_t SetBacklight60 = 0x0082;
constexpr std::uint16_t SetBacklight40 = 0x0083;
constexpr std::uint16_t BacklightOff = 0x0085;
constexpr std::uint16_t BacklightLDV = 0x0086;
constexpr std::uint16_t ReadPLCDateTime = 0x0096;
constexpr std::uint16_t WritePLCDateTime = 0x0097;
constexpr std::uint16_t WindowFrame = 0x00A4;
constexpr std::uint16_t ShowAboutLocal = 0x00A5;
constexpr std::uint16_t BeepFault = 0x00B4;
constexpr std::uint16_t CallScript = 0x00B5;
constexpr std::uint16_t CallUserAcknowledgeDialog = 0x00C6;
constexpr std::uint16_t SelectASCIITag = 0x00CA;
constexpr std::uint16_t SelectNumTag = 0x00CB;
// SaveAsBMP: the screen under a name of its own, or (Var) from a tag.
constexpr std::uint16_t SaveAsBMPVar = 0x00D4;
constexpr std::uint16_t CallDll = 0x00D5;
constexpr std::uint16_t CallScriptParam = 0x00E7;
constexpr std::uint16_t SaveAsBMP = 0x00FF;

// Group 0x01: opening keyboards.
constexpr std::uint16_t UserDefinedKeyboard = 0x017A;
constexpr std::uint16_t AlphaNumericKeyboard = 0x01C8;

// Group 0x02: the language.
constexpr std::uint16_t ChangeLanguage = 0x0264;

// Group 0x03: printing.
constexpr std::uint16_t PrintHistory = 0x0300;
constexpr std::uint16_t PrintReport = 0x030D;
// PrintoutScreen under two ids.
constexpr std::uint16_t PrintoutScreenFirst = 0x0314;
constexpr std::uint16_t PrintoutScreenLast = 0x0315;
constexpr std::uint16_t SelectPrinter = 0x0320;
constexpr std::uint16_t PrintParamList = 0x0321;
constexpr std::uint16_t PrintParamListNoHeader = 0x0322;

// Group 0x04: the keys of the keyboards. The Ret ids set the value or
// text and then close the keyboard as its accept key does.
constexpr std::uint16_t Sign = 0x041C;
constexpr std::uint16_t Space = 0x0420;
constexpr std::uint16_t Clear = 0x0480;
constexpr std::uint16_t Backspace = 0x0485;
constexpr std::uint16_t Dec1 = 0x0488;
constexpr std::uint16_t Dec10 = 0x0489;
constexpr std::uint16_t Inc1 = 0x048A;
constexpr std::uint16_t Inc10 = 0x048B;
constexpr std::uint16_t SetKeyboardValue = 0x04A7;
constexpr std::uint16_t SetKeyboardString = 0x04A8;
constexpr std::uint16_t SetKeyboardValueRet = 0x04A9;
constexpr std::uint16_t SetKeyboardStringRet = 0x04AA;
constexpr std::uint16_t EnterKey = 0x04AC;
// DisplayCursorNavigation under four ids: one character back, one on, to
// the start, to the end.
constexpr std::uint16_t DisplayCursorPrev = 0x04C9;
constexpr std::uint16_t DisplayCursorNext = 0x04CA;
constexpr std::uint16_t DisplayCursorStart = 0x04CB;
constexpr std::uint16_t DisplayCursorEnd = 0x04CC;

// Group 0x06: the keys that write to the value at once (SyncronKey), and
// tag stepping.
constexpr std::uint16_t SyncronKeyBackspace = 0x0608;
constexpr std::uint16_t SyncronKeySign = 0x062D;
// The digits 0 to 9, in order.
constexpr std::uint16_t SyncronKeyDigit0 = 0x0630;
constexpr std::uint16_t SyncronKeyDigit9 = 0x0639;
constexpr std::uint16_t SyncronKeyClear = 0x0680;
constexpr std::uint16_t SyncDec1 = 0x0688;
constexpr std::uint16_t SyncDec10 = 0x0689;
constexpr std::uint16_t SyncInc1 = 0x068A;
constexpr std::uint16_t SyncInc10 = 0x068B;
// IncDecTag under four ids.
constexpr std::uint16_t IncDecTagFirst = 0x0691;
constexpr std::uint16_t IncDecTagLast = 0x0694;

// Group 0x08: recipes.
constexpr std::uint16_t ChangeRecipeProtection = 0x0800;
constexpr std::uint16_t SaveRecipeEntry = 0x0801;
constexpr std::uint16_t LoadRecipeEntry = 0x0802;
constexpr std::uint16_t CopyRecipeEntry = 0x0803;
constexpr std::uint16_t PasteRecipeEntry = 0x0804;
constexpr std::uint16_t ClearRecipeEntry = 0x0805;
constexpr std::uint16_t DefaultRecipeEntry = 0x0806;
constexpr std::uint16_t ChangeRecipeEntryName = 0x0807;
constexpr std::uint16_t RecipeScrollFirst = 0x0808;
constexpr std::uint16_t RecipeScrollLast = 0x080D;
constexpr std::uint16_t SelectLoadRecipeEntry = 0x080E;
constexpr std::uint16_t SaveAsRecipeEntry = 0x080F;
constexpr std::uint16_t SaveAsLoadRecipeEntry = 0x0813;
// The searches: names that contain the text, or (FromBegin) start with it.
constexpr std::uint16_t RecipeEntrySearch = 0x0814;
constexpr std::uint16_t RecipeEntrySearchNext = 0x0815;
constexpr std::uint16_t ChangeRecipeEntryNameOnKeyboard = 0x0816;
constexpr std::uint16_t SaveAsRecipeEntryOnKeyboard = 0x0817;
constexpr std::uint16_t SaveAsLoadRecipeEntryOnKeyboard = 0x0818;
constexpr std::uint16_t RecipeEntrySearchOnKeyboard = 0x0819;
constexpr std::uint16_t RecipeEntrySearchFromBegin = 0x081A;
constexpr std::uint16_t RecipeEntrySearchNextFromBegin = 0x081B;
constexpr std::uint16_t RecipeEntrySearchFromBeginOnKeyboard = 0x081C;
constexpr std::uint16_t SaveAsNextRecipeEntry = 0x081D;
constexpr std::uint16_t SaveAsNextRecipeEntryOnKeyboard = 0x081E;
constexpr std::uint16_t NewNextRecipeEntry = 0x081F;
constexpr std::uint16_t NewNextRecipeEntryOnKeyboard = 0x0820;
constexpr std::uint16_t CopyNextRecipeEntry = 0x0821;
constexpr std::uint16_t SaveAsRecipeEntryVar = 0x0823;
constexpr std::uint16_t SaveAsNextRecipeEntryVar = 0x0824;
constexpr std::uint16_t RecipeRefreshLabels = 0x0825;

// Group 0x0B: communications.
constexpr std::uint16_t ShowSerialMapping = 0x0B04;
constexpr std::uint16_t StartSync = 0x0B3A;
constexpr std::uint16_t FlushPtsValue = 0x0B4C;
constexpr std::uint16_t SetOnOffModbusStation = 0x0B4D;

// Group 0x0C: trend graphs and their archives. The FromFullPath ids take
// the archive's absolute path from the tag instead of a name.
constexpr std::uint16_t ScrollLeftRuler = 0x0C03;
constexpr std::uint16_t ScrollRightRuler = 0x0C04;
constexpr std::uint16_t ScrollLeft = 0x0C06;
constexpr std::uint16_t ScrollRight = 0x0C07;
constexpr std::uint16_t ScrollLeft1Ruler = 0x0C08;
constexpr std::uint16_t ScrollRight1Ruler = 0x0C09;
constexpr std::uint16_t ScrollToEnd = 0x0C0A;
constexpr std::uint16_t ScrollToStart = 0x0C0B;
constexpr std::uint16_t LoadArchiveFile = 0x0C0C;
constexpr std::uint16_t SaveArchiveFileAs = 0x0C0D;
constexpr std::uint16_t ZoomIn = 0x0C0E;
constexpr std::uint16_t ZoomOut = 0x0C0F;
constexpr std::uint16_t ScrollToEndRuler = 0x0C10;
constexpr std::uint16_t ScrollToStartRuler = 0x0C11;
constexpr std::uint16_t StartStopAutoscroll = 0x0C12;
constexpr std::uint16_t DeleteArchiveFile = 0x0C13;
constexpr std::uint16_t ClearGraphBuffer = 0x0C14;
constexpr std::uint16_t SaveArchiveFile = 0x0C15;
constexpr std::uint16_t LoadArchiveFileVar = 0x0C16;
constexpr std::uint16_t SaveArchiveFileAsVar = 0x0C17;
constexpr std::uint16_t ViewArchiveFile = 0x0C18;
constexpr std::uint16_t ViewArchiveFileVar = 0x0C19;
constexpr std::uint16_t ClearViewerBuffer = 0x0C1A;
constexpr std::uint16_t StartStopGraphBlock = 0x0C1B;
constexpr std::uint16_t RestoreAutoScale = 0x0C1C;
constexpr std::uint16_t SaveArchiveFileAsVarFromFullPath = 0x0C1D;
constexpr std::uint16_t LoadArchiveFileVarFromFullPath = 0x0C1E;
constexpr std::uint16_t ViewArchiveFileVarFromFullPath = 0x0C1F;

// Group 0x0E: the parameter list.
// ParameterListScroll under six ids.
constexpr std::uint16_t ParameterListScrollFirst = 0x0E00;
constexpr std::uint16_t ParameterListScrollLast = 0x0E05;
constexpr std::uint16_t ParameterListHelp = 0x0E06;
constexpr std::uint16_t ParameterListSortById = 0x0E07;
constexpr std::uint16_t ParameterListSortByDescription = 0x0E08;
constexpr std::uint16_t ParameterListSortDescend = 0x0E09;
constexpr std::uint16_t ParameterListToggleFilter = 0x0E0C;

// Group 0x10: the user action log.
constexpr std::uint16_t StartStopLog = 0x1000;
constexpr std::uint16_t FlushLog = 0x1001;
constexpr std::uint16_t ValueTagLog = 0x1002;
constexpr std::uint16_t StringTagLog = 0x1003;
constexpr std::uint16_t TextLog = 0x1004;
constexpr std::uint16_t ShowCurrentLog = 0x1005;

// Group 0x11: unit conversion.
constexpr std::uint16_t NextConversion = 0x1100;
constexpr std::uint16_t SetConversion = 0x1101;

// Group 0x12: sub-screens.
constexpr std::uint16_t NextSubScreen = 0x1200;
constexpr std::uint16_t PrevSubScreen = 0x1201;
constexpr std::uint16_t GotoSubScreen = 0x1202;
constexpr std::uint16_t FirstSubScreen = 0x1203;
constexpr std::uint16_t LastSubScreen = 0x1204;

// Group 0x13: the webcam.
constexpr std::uint16_t WebcamStart = 0x1300;
constexpr std::uint16_t WebcamStop = 0x1301;
constexpr std::uint16_t WebcamCaptureImage = 0x1302;
constexpr std::uint16_t WebcamCaptureImageFromTag = 0x1303;
constexpr std::uint16_t WebcamCaptureAsImage = 0x1304;
constexpr std::uint16_t WebcamCaptureAsImageFromTag = 0x1305;

// Group 0x14: the video player.
constexpr std::uint16_t VideoPlayerPlay = 0x1400;
constexpr std::uint16_t VideoPlayerStop = 0x1401;
constexpr std::uint16_t VideoPlayerPause = 0x1402;
constexpr std::uint16_t VideoPlayerLoadVideo = 0x1403;
constexpr std::uint16_t VideoPlayerLoadVideoFromTag = 0x1404;
constexpr std::uint16_t VideoPlayerSelectVideo = 0x1405;
constexpr std::uint16_t VideoPlayerSelectVideoFromTag = 0x1406;

// Group 0x15: the image control.
constexpr std::uint16_t LoadImage = 0x1500;
constexpr std::uint16_t LoadImageFromTag = 0x1501;
constexpr std::uint16_t SelectImage = 0x1502;
constexpr std::uint16_t SelectImageFromTag = 0x1503;

// Group 0x16: the list boxes, one scrolling function under eight ids.
constexpr std::uint16_t ListBoxScrollFirst = 0x1600;
constexpr std::uint16_t ListBoxScrollLast = 0x1607;

// Group 0x17: the HTML viewer.
constexpr std::uint16_t LoadHTMLUrl = 0x1700;
constexpr std::uint16_t LoadHTMLUrlFromTag = 0x1701;
constexpr std::uint16_t SelectHtml = 0x1702;
constexpr std::uint16_t SelectHtmlFromTag = 0x1703;

// Group 0x18: the web clients.
constexpr std::uint16_t DisconnectAllClients = 0x1800;


// Group 0xFF: the graph confirmation, the password reveal, the help screen.
constexpr std::uint16_t ConfirmGraphAction = 0xFF00;
constexpr std::uint16_t RevealPassword = 0xFF01;
constexpr std::uint16_t CloseHelpScreen = 0xFFFE;

}  // namespace Ids
}  // namespace SF
