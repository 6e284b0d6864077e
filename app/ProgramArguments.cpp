/*
 * Turns a command line into the settings of one process and shows a message box when the line
 * cannot be used. Process fixes the order: defaults, parse, fallback directory, then the check of
 * option combinations. The parse is a loop in the base class that passes options it does not know
 * to the derived class, sharing the argument index so that either side can consume values. Results
 * are kept in member fields, so a later option can override an earlier one.
 */
#include "app/ProgramArguments.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "utility/CommandLine.h"
#include "utility/Process.h"
#include "utility/ShowMessageBox.h"
#include "utility/StringFunctions.h"
#include "utility/Utf8Text.h"
#include "utility/VersionInfo.h"

namespace {

std::string FileNamePart(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Drops the last separator and what follows: "C:/kdx/bin/run.exe" gives "C:/kdx/bin". Without a
// separator the result is empty, not the name.
std::string DirectoryPart(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The result is never empty: an empty path becomes "/", and a path ending in either separator
// stays as it is.
std::string WithTrailingSlash(const std::string& path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return path;
  return path + "/";
}

// Reads a whole decimal port number; anything else is no port.
bool ParsePort(const std::string& text, long& port) {
  // Nine digits keep the value at or below 999999999, which fits a 32-bit long, so atol cannot
  // overflow. Callers check the port range themselves because they differ on whether 0 is allowed.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  port = std::atol(text.c_str());
  return true;
}

}  // namespace

ProgramArguments::~ProgramArguments() = default;

int ProgramArguments::Process(const std::vector<std::string>& args) {
  SetDefaults();
  // Needed before the parse: error boxes print the name, and with empty args ParseOptions returns
  // before it would set one.
  SetExecutableNameFromModule();
  m_commandLine = KPN::Utility::JoinCommandLine(args);
  if (!Parse(args)) return 2;
  // Comes after the parse because it fills the directory only if -project left it empty. The text
  // check then covers a given path and a derived one alike.
  SetDefaultProjectDirectory();
  if (!CheckProjectDirectoryText()) return 2;
  if (!Validate()) return 3;
  return 0;
}

void ProgramArguments::SetDefaults() {
  m_debugLogPath = "KdxDebug.log";
  m_logLevel = "Info";
  m_logFilter.clear();
  m_visuName = "Local";
  m_groupName = "Local";
  m_simulation = m_commOff = m_readOnly = m_debug = m_noImagePrefetch = false;
  m_quit = m_help = m_web = m_webDaemon = m_atfTest = m_ungracefulCommShutdown = false;
  m_gui = true;
  m_webClientPort = 0;
  m_q2qPort = 0;
}

void ProgramArguments::SetExecutableNameFromModule() {
  m_executableName = FileNamePart(KPN::Utility::GetExecutablePath());
}

void ProgramArguments::SetDefaultProjectDirectory() {
  if (!m_projectDirectory.empty()) return;
  // One cut gives the folder of the executable, the second its parent: "C:/kdx/bin/run.exe" ends
  // as "C:/kdx/".
  m_projectDirectory = WithTrailingSlash(DirectoryPart(DirectoryPart(KPN::Utility::GetExecutablePath())));
}

bool ProgramArguments::CheckProjectDirectoryText() {
  // Every file call of the runtime takes its path as UTF-8 text: a name
  // with other bytes would reach the file system changed and the project
  // would be reported as missing. It is named here for what it is.
  std::string shown = m_projectDirectory;
  // The call gets a copy, so m_projectDirectory stays unchanged. A true result means the text is
  // not valid UTF-8, which is why false leads to the success return.
  if (!KPN::Utility::ValidateUtf8(shown, true)) return true;
  ReportError("The project directory '" + shown +
              "' is not UTF-8 text; the runtime cannot open files under it. Rename the directory.");
  return false;
}

void ProgramArguments::ShowHelp(const std::string& text, const std::string& syntax) {
  ShowText(text, syntax, "Kaveno runtime system parameter");
}

void ProgramArguments::ShowVersion(const std::string& text) { ShowText(text, text, "Version Info"); }

void ProgramArguments::ShowText(const std::string& text, const std::string&, const std::string&) {
  // Whatever is printed after it starts on a line of its own.
  std::cout << text;
  if (!text.empty() && text.back() != '\n') std::cout << '\n';
  std::cout << std::flush;
}

std::string ProgramArguments::Usage() const {
  return "[-project <dir>] [-simulation] [-quit] [-commOff] [-noimageprefetch] [-debug [logLevel]] "
         "[-dbglogpath <filename>] [-logfilter <filterlist>] [-useUngracefulCommShutdown] "
         "[-web <ClientPort>] [-webdaemon [-nogui]] [-q2qport <port>] [-help] [-version]";
}

// Shows the box and returns. Ending the start is up to the caller, which must pass on false or
// Failed so that Process gives 2 or 3.
void ProgramArguments::ReportError(const std::string& message) {
  const std::string text =
      message + "\n\n" + "Syntax: " + m_executableName + " " + Usage() + "\n\n" + "The system will shutdown.";
  KPN::Utility::ShowMessageBox("Invalid program argument", text.c_str(), KPN::Utility::System::MT::IconHand);
}

std::string RuntimeProgramArguments::HelpText(const std::string& usage) {
  std::ostringstream help;
  help << "Kaveno Runtime System\n"
       << "Syntax: " << usage << "\n"
       << "\n"
       << "-project\t\tPath to Kaveno project. If not declared, the parent\n"
       << "\t\t\tdirectory will be used\n"
       << "-commOff\t\tTurn off all communications\n"
       << "-noimageprefetch\tDisable image prefetching at startup\n"
       << "-quit\t\tTerminate other running KDX instances\n"
       << "-useUngracefulCommShutdown\t\tapply this mode to skip certain procedures in communications at "
          "shutdown (refer communication documentation for details)\n"
       << "-help\t\t\tThis help printout\n"
       << "-debug\t\t\tActivates the logging output. If a log level is defined\n"
       << "\t\t\tlogging up to this level will be used.\n"
       << "-dbglogpath\t\tDefines the filename for the logging file\n"
       << "-version\t\tDisplay executable and compiler version\n"
       // The options below are accepted as well; a user finds every one here.
       << "-simulation\t\tAccepted for compatibility; it has no effect\n"
       << "-readonly <n>\t\tWith n other than 0: read the project, then end\n"
       << "-atftest\t\tMark the run as one of an automated test\n"
       << "-logfilter <list>\tLog only the channels of the comma-separated list\n"
       << "-web <ClientPort>\tRun as a web visualisation process on this client port\n"
       << "-webdaemon\t\tServe web visualisation processes\n"
       << "-nogui\t\t\tWith -webdaemon: serve without a window of its own\n"
       << "-q2qport <port>\t\tPort of the connection between a serving runtime and its\n"
       << "\t\t\tweb visualisation processes (0: the system chooses)\n"
       << "-visu <GROUP@VISU>\tGroup and visualisation of a web visualisation process\n";
  return help.str();
}

bool ProgramArguments::ParseOptions(const std::vector<std::string>& args, const std::string& helpText) {
  if (args.empty()) return true;
  // args[0] is the program, not an option. "C:\kdx\Run" is stored as "run.exe".
  m_executableName = KPN::Utility::ToLower(FileNamePart(args[0]));
  if (m_executableName.find(".exe") == std::string::npos) m_executableName += ".exe";

  for (size_t i = 1; i < args.size(); ++i) {
    // Only this copy is lower-cased; values are read from args, so paths, filters and names keep
    // their case.
    const std::string option = KPN::Utility::ToLower(args[i]);
    const bool hasValue = i + 1 < args.size();
    if (option == "-project") {
      if (!hasValue) {
        Fail("No directory given for parameter '-project'");
        return false;
      }
      m_projectDirectory = WithTrailingSlash(args[++i]);
    } else if (option == "-simulation") {
      // accepted for compatibility; neither program simulates
    } else if (option == "-debug") {
      // The level is optional: "-debug Trace" takes "Trace", while in "-debug -quit" the dash
      // marks the next option and the level stays as it was.
      m_debug = true;
      // The level is stored as written; the logger set-up of the boot
      // judges it.
      if (hasValue && !args[i + 1].empty() && args[i + 1][0] != '-') m_logLevel = args[++i];
    } else if (option == "-dbglogpath") {
      if (!hasValue) {
        Fail("No path given for parameter '-dbgLogPath'");
        return false;
      }
      m_debugLogPath = args[++i];
    } else if (option == "-help") {
      // Help does not end the parse: the text is printed here, and a wrong option further on still
      // fails.
      m_help = true;
      ShowHelp(helpText, "Syntax: " + Usage());
    } else if (option == "-version") {
      KPN::Utility::VersionInfo version(KPN::Utility::VersionInfo::kRuntimeCompilerVersion);
      ShowVersion(version.GetText());
    } else {
      const OptionResult result = ParseOwnOption(option, args, i);
      // A failed option has already shown its box through Fail, so only an unknown one is reported
      // here and the user sees one message.
      if (result == OptionResult::Unknown) Fail("Invalid argument: " + option);
      if (result != OptionResult::Taken) return false;
    }
  }
  return true;
}

ProgramArguments::OptionResult ProgramArguments::Fail(const std::string& message) {
  ReportError(message);
  return OptionResult::Failed;
}

bool RuntimeProgramArguments::Parse(const std::vector<std::string>& args) {
  return ParseOptions(args, HelpText(Usage()));
}

// Options arrive in lower case, so the literals compared here must be lower case too, or they
// would never match. A branch that uses a value must advance i, the caller's loop counter, or the
// value would be parsed as the next option.
ProgramArguments::OptionResult RuntimeProgramArguments::ParseOwnOption(const std::string& option,
                                                                       const std::vector<std::string>& args,
                                                                       std::size_t& i) {
  const bool hasValue = i + 1 < args.size();
  if (option == "-readonly") {
    // "1" gives true; "0" and text without a leading number give false, since atoi returns 0 for
    // them. As the last argument the option is accepted and changes nothing.
    if (hasValue) m_readOnly = std::atoi(args[++i].c_str()) != 0;
  } else if (option == "-commoff") {
    m_commOff = true;
  } else if (option == "-atftest") {
    m_atfTest = true;
  } else if (option == "-noimageprefetch") {
    m_noImagePrefetch = true;
  } else if (option == "-quit") {
    m_quit = true;
  } else if (option == "-useungracefulcommshutdown") {
    m_ungracefulCommShutdown = true;
  } else if (option == "-web") {
    m_web = true;
    // Clears both flags, so a -webdaemon given earlier is dropped, while one that follows sets its
    // flag again and is refused by Validate.
    m_gui = false;
    m_webDaemon = false;
    if (!hasValue) return Fail("No port specified for '-web' parameter");
    const std::string& value = args[++i];
    long port = 0;
    // The range is tested before the cast, because 65536 would become 0 as uint16_t.
    if (!ParsePort(value, port) || port < 1 || port > 65535) return Fail("Invalid argument " + option + " " + value);
    m_webClientPort = static_cast<uint16_t>(port);
  } else if (option == "-nogui") {
    m_gui = false;
  } else if (option == "-webdaemon") {
    m_webDaemon = true;
  } else if (option == "-logfilter") {
    if (!hasValue) return Fail("No filter specified for parameter '-logfilter'");
    m_logFilter = args[++i];
  } else if (option == "-q2qport") {
    if (!hasValue) return Fail("No port given for parameter '-q2qport'");
    // 0 asks the system for a free port; anything outside 0..65535 would
    // silently become another port.
    const std::string& value = args[++i];
    long port = 0;
    if (!ParsePort(value, port) || port > 65535) return Fail("Invalid argument " + option + " " + value);
    m_q2qPort = static_cast<uint16_t>(port);
  } else if (option == "-visu") {
    if (!hasValue) return Fail("No value given for parameter '-visu'. Value format GROUP@VISU");
    const std::string& value = args[++i];
    // Splits at the first '@': "Line1@Main" gives group "Line1" and visualisation "Main", and
    // "A@B@C" gives "A" and "B@C".
    size_t at = value.find('@');
    if (at == std::string::npos) return Fail("Invalid argument '" + option + "' wrong format.");
    m_groupName = value.substr(0, at);
    m_visuName = value.substr(at + 1);
  } else {
    return OptionResult::Unknown;
  }
  return OptionResult::Taken;
}

bool RuntimeProgramArguments::Validate() {
  // With -web both other flags must be off. Without it, a GUI is enough, with or without
  // -webdaemon, and a start without a GUI needs -webdaemon.
  if (m_web && (m_gui || m_webDaemon)) {
    ReportError("Invalid parameter combination: '-isKVB' used together with '-noGui' or '-webdaemon'.");
    return false;
  }
  if (!m_web && !m_gui && !m_webDaemon) {
    ReportError("Cannot use parameter '-nogui' without '-webdaemon'.");
    return false;
  }
  return true;
}
