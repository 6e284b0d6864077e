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
// The clock keys SetYear to SetSecond, under two ranges of six ids.
constexpr std::uint16_t SetYear = 0x0090;
constexpr std::uint16_t SetSecond = 0x0095;
constexpr std::uint16_t SetYearToo = 0x0098;
constexpr std::uint16_t SetSecondToo = 0x009D;
constexpr std::uint16_t ReadPLCDateTime = 0x0096;
constexpr std::uint16_t WritePLCDateTime = 0x0097;
constexpr std::uint16_t WindowFrame = 0x00A4;
constexpr std::uint16_t ShowAboutLocal = 0x00A5;
constexpr std::uint16_t BeepFault = 0x00B4;
constexpr std::uint16_t CallScript = 0x00B5;
// ExternalExecute: the program and its arguments as texts, or (FromTag)
// from the internal texts the parameters name.
constexpr std::uint16_t ExternalExecute = 0x00C5;
constexpr std::uint16_t ExternalExecuteFromTag = 0x00D1;
constexpr std::uint16_t CallUserAcknowledgeDialog = 0x00C6;
constexpr std::uint16_t SelectASCIITag = 0x00CA;
constexpr std::uint16_t SelectNumTag = 0x00CB;
// SaveHistoryInFile under ten ids: tab-separated text of the alarm or the
// system history, or CSV of the alarm history, from yesterday on, or of all
// histories; the name as text, or (Var) from the tag in the first parameter.
constexpr std::uint16_t SaveHistoryInFile = 0x00CE;
constexpr std::uint16_t SaveSysHistoryInFile = 0x00CF;
constexpr std::uint16_t SaveHistoryInFileVar = 0x00D2;
constexpr std::uint16_t SaveSysHistoryInFileVar = 0x00D3;
constexpr std::uint16_t SaveHistoryInCsv = 0x00D6;
constexpr std::uint16_t SaveHistoryInCsvVar = 0x00D7;
constexpr std::uint16_t SaveHistoryInCsvFromYesterday = 0x00D8;
constexpr std::uint16_t SaveHistoryInCsvFromYesterdayVar = 0x00D9;
constexpr std::uint16_t SaveAllHistoriesInCsv = 0x00DD;
constexpr std::uint16_t SaveAllHistoriesInCsvVar = 0x00DE;
// SaveAsBMP: the screen under a name of its own, or (Var) from a tag.
constexpr std::uint16_t SaveAsBMPVar = 0x00D4;
constexpr std::uint16_t CallDll = 0x00D5;
// CloseDialog: closes the top dialog, or (Accept) takes its value first.
constexpr std::uint16_t CloseDialog = 0x00DA;
constexpr std::uint16_t CloseDialogAccept = 0x00DB;
constexpr std::uint16_t CallScriptParam = 0x00E7;
constexpr std::uint16_t SaveAsBMP = 0x00FF;

// Group 0x01: opening keyboards.
// NumericKeyboard under six ids, one per built-in numeric keyboard.
constexpr std::uint16_t NumericKeyboardFirst = 0x0101;
constexpr std::uint16_t NumericKeyboardSecond = 0x0102;
constexpr std::uint16_t NumericKeyboardFifth = 0x0105;
constexpr std::uint16_t NumericKeyboardSixth = 0x0106;
constexpr std::uint16_t NumericKeyboardSeventh = 0x0107;
constexpr std::uint16_t NumericKeyboardNinth = 0x0109;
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
// CloseKeyboard under five ids: the accept keys (Enter, OK, and accept
// then run the script the first parameter names) and the discard keys
// (close, Escape).
constexpr std::uint16_t CloseKeyboardEscape = 0x041B;
constexpr std::uint16_t CloseKeyboardEnter = 0x0483;
constexpr std::uint16_t CloseKeyboard = 0x0484;
constexpr std::uint16_t CloseKeyboardOK = 0x048F;
constexpr std::uint16_t CloseKeyboardScript = 0x04AB;
// The layers of the alphanumeric keyboard, each under two ids.
constexpr std::uint16_t ChangeALTGRLayout = 0x0481;
constexpr std::uint16_t ChangeCAPSLayout = 0x0482;
constexpr std::uint16_t ChangeCAPSLayoutToo = 0x04A3;
constexpr std::uint16_t ChangeALTGRLayoutToo = 0x04AE;
constexpr std::uint16_t ChangeALTLayout = 0x04C4;
constexpr std::uint16_t ChangeALTLayoutToo = 0x04C6;
// The answers to a question, each under two ids; the second of each pair
// (0x04C0 to 0x04C2) also runs the script the first parameter names.
constexpr std::uint16_t AnswerCancel = 0x048D;
constexpr std::uint16_t AnswerOK = 0x048E;
constexpr std::uint16_t AnswerYes = 0x04AF;
constexpr std::uint16_t AnswerYesScript = 0x04C0;
constexpr std::uint16_t AnswerOKScript = 0x04C1;
constexpr std::uint16_t AnswerCancelScript = 0x04C2;
// ScrollNavigation under four ids: the entry before, the entry after, a
// page up, a page down.
constexpr std::uint16_t ScrollNavigationPrevious = 0x0490;
constexpr std::uint16_t ScrollNavigationNext = 0x0491;
constexpr std::uint16_t ScrollNavigationPageUp = 0x0492;
constexpr std::uint16_t ScrollNavigationPageDown = 0x0493;
// MoveKeyboard under two ids.
constexpr std::uint16_t MoveKeyboard = 0x04A1;
constexpr std::uint16_t MoveKeyboardToo = 0x04A2;
// The user lists: LockUnlockUser locks or unlocks the user chosen in the
// top pop-up.
constexpr std::uint16_t LockChosenUser = 0x04B3;
constexpr std::uint16_t UnlockChosenUser = 0x04B4;
constexpr std::uint16_t MarkGroupInScrollList = 0x04B5;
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

// Group 0x05: users and groups. The ids from 0x0520 on open their list or
// dialog on a screen of the project (OnScreen) or a keyboard (OnKeyboard)
// that a parameter names, in place of the built-in one. The dialog ids are
// UMScriptToCommandWrapper: each requests its user dialog.
constexpr std::uint16_t LoginDialog = 0x0500;
constexpr std::uint16_t Logout = 0x0501;
constexpr std::uint16_t CheckAndChangePasswordDialog = 0x0502;
constexpr std::uint16_t OtherPasswordDialog = 0x0503;
constexpr std::uint16_t ChangeGroupDialog = 0x0504;
constexpr std::uint16_t CreateUserDialog = 0x0505;
constexpr std::uint16_t DeleteUserDialog = 0x0506;
constexpr std::uint16_t LoginAsUser = 0x0507;
constexpr std::uint16_t UnlockUserDialog = 0x0508;
constexpr std::uint16_t UnlockUserX = 0x0509;
constexpr std::uint16_t ChangePasswordUserX = 0x050A;
constexpr std::uint16_t ShowUsers = 0x050B;
constexpr std::uint16_t SelectUser = 0x050C;
constexpr std::uint16_t RefreshAutoLogoutTime = 0x050D;
constexpr std::uint16_t LoginDialogOnScreen = 0x0520;
constexpr std::uint16_t CheckAndChangePasswordDialogOnScreen = 0x0522;
constexpr std::uint16_t OtherPasswordDialogOnScreen = 0x0523;
constexpr std::uint16_t ChangeGroupDialogOnScreen = 0x0524;
constexpr std::uint16_t CreateUserDialogOnScreen = 0x0525;
constexpr std::uint16_t DeleteUserDialogOnScreen = 0x0526;
constexpr std::uint16_t LoginAsUserOnKeyboard = 0x0527;
constexpr std::uint16_t UnlockUserDialogOnScreen = 0x0528;
constexpr std::uint16_t ChangePasswordUserXOnKeyboard = 0x052A;
constexpr std::uint16_t ShowUsersOnScreen = 0x052B;
constexpr std::uint16_t SelectUserOnScreen = 0x052C;
constexpr std::uint16_t LockUser = 0x0530;
constexpr std::uint16_t LockUserOnScreen = 0x0531;
constexpr std::uint16_t ShowGroups = 0x0534;
constexpr std::uint16_t ShowGroupsOnScreen = 0x0535;
constexpr std::uint16_t ShowUserGroups = 0x0536;
constexpr std::uint16_t ShowUserGroupsOnScreen = 0x0537;
constexpr std::uint16_t ShowMember = 0x0538;
constexpr std::uint16_t ShowMemberOnScreen = 0x0539;
constexpr std::uint16_t SelectGroup = 0x053A;
constexpr std::uint16_t SelectGroupOnScreen = 0x053B;
// Not in the table: the request that opens the change-password dialog.
constexpr std::uint16_t ChangePasswordDialog = 0x053C;
constexpr std::uint16_t DeleteUserX = 0x053E;
constexpr std::uint16_t DeleteUserVar = 0x053F;
constexpr std::uint16_t LoginUserVar = 0x0540;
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
// SetCommunicationOff, ResetCounter and SetCommunicationQuiet act on one of
// the eight communications each, in order from the first id of their
// ranges; the Persistent ids keep the state over a restart.
constexpr std::uint16_t SetCommunicationOffFirst = 0x0B00;  // to 0x0B03, then 0x0B22 to 0x0B25
constexpr std::uint16_t SetCommunicationOffFifth = 0x0B22;
constexpr std::uint16_t SetCommunicationOffPersistentFirst = 0x0B1A;  // to 0x0B21
constexpr std::uint16_t ResetCounterFirst = 0x0B0E;                   // to 0x0B11, then 0x0B2E to 0x0B31
constexpr std::uint16_t ResetCounterFifth = 0x0B2E;
constexpr std::uint16_t SetCommunicationQuietFirst = 0x0B40;  // to 0x0B47
constexpr std::uint16_t SetOnOffCanSdoNode = 0x0B48;
constexpr std::uint16_t SetOnOffCanSdoNodePersistent = 0x0B49;
constexpr std::uint16_t SetOnOffCanPdo = 0x0B4A;
constexpr std::uint16_t SetOnOffCanPdoPersistent = 0x0B4B;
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
// ParameterListScroll's ids by what they do: the item before, the item
// after, a page up, a page down, the first item (0x0E05 the last).
constexpr std::uint16_t ParameterListScrollUp = 0x0E00;
constexpr std::uint16_t ParameterListScrollDown = 0x0E01;
constexpr std::uint16_t ParameterListScrollPageUp = 0x0E02;
constexpr std::uint16_t ParameterListScrollPageDown = 0x0E03;
constexpr std::uint16_t ParameterListScrollFirstItem = 0x0E04;
constexpr std::uint16_t ParameterListHelp = 0x0E06;
constexpr std::uint16_t ParameterListSortById = 0x0E07;
constexpr std::uint16_t ParameterListSortByDescription = 0x0E08;
constexpr std::uint16_t ParameterListSortDescend = 0x0E09;
// ParameterListSaveToCsv: the name as text, or (Var) from a tag.
constexpr std::uint16_t ParameterListSaveToCsv = 0x0E0A;
constexpr std::uint16_t ParameterListSaveToCsvVar = 0x0E0B;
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
