// The parsed command line of one runtime process. The base holds every
// field, the defaults, the error and help output and the processing order;
// each program supplies its parser and validation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ProgramArguments {
 public:
  virtual ~ProgramArguments();

  // 0 success, 2 parsing failed, 3 validation failed.
  virtual int Process(const std::vector<std::string>& args);

  virtual void SetGui(bool gui) { m_gui = gui; }
  virtual void SetWebDaemon(bool daemon) { m_webDaemon = daemon; }

  virtual const std::string& GetCommandLine() const { return m_commandLine; }
  virtual const std::string& GetExecutableName() const { return m_executableName; }
  virtual const std::string& GetProjectDirectory() const { return m_projectDirectory; }
  virtual bool IsSimulation() const { return m_simulation; }
  virtual bool IsCommOff() const { return m_commOff; }
  virtual bool IsReadOnly() const { return m_readOnly; }
  virtual bool IsDebug() const { return m_debug; }
  virtual const std::string& GetDebugLogPath() const { return m_debugLogPath; }
  virtual const std::string& GetLogLevel() const { return m_logLevel; }
  virtual const std::string& GetLogFilter() const { return m_logFilter; }
  virtual bool IsNoImagePrefetch() const { return m_noImagePrefetch; }
  virtual bool IsQuit() const { return m_quit; }
  virtual bool IsHelp() const { return m_help; }
  virtual bool IsWeb() const { return m_web; }
  virtual uint16_t GetWebClientPort() const { return m_webClientPort; }
  virtual bool IsGui() const { return m_gui; }
  virtual bool IsWebDaemon() const { return m_webDaemon; }
  virtual uint16_t GetQ2QPort() const { return m_q2qPort; }
  virtual const std::string& GetVisuName() const { return m_visuName; }
  virtual const std::string& GetGroupName() const { return m_groupName; }
  virtual bool IsAtfTest() const { return m_atfTest; }
  virtual bool IsUngracefulCommShutdown() const { return m_ungracefulCommShutdown; }

  virtual bool Parse(const std::vector<std::string>& args) = 0;
  virtual bool Validate() = 0;
  virtual void SetDefaults();
  virtual void SetExecutableNameFromModule();
  virtual void SetDefaultProjectDirectory();
  // False, after the error box, when the project directory is not UTF-8
  // text, the only form of a path that the file calls take.
  bool CheckProjectDirectoryText();
  virtual void ShowHelp(const std::string& text, const std::string& syntax);
  virtual void ShowVersion(const std::string& text);
  virtual void ShowText(const std::string& text, const std::string& second, const std::string& title);

  // The options of the runtime, on one line.
  virtual std::string Usage() const;
  // The "Invalid program argument" box: message, syntax, shutdown note.
  void ReportError(const std::string& message);

 protected:
  ProgramArguments() = default;

  // What an option of the program's own set did.
  enum class OptionResult { Taken, Unknown, Failed };
  // The option loop that the runtime and the tool share: the executable
  // name from args[0], then each option (compared without case) goes first
  // to the options both programs have (-project, -simulation, -debug,
  // -dbglogpath, -help, -version), else to the program's ParseOwnOption.
  // An option neither knows, or one that failed, ends the parse with the
  // error box (false).
  bool ParseOptions(const std::vector<std::string>& args, const std::string& helpText);
  // One option of the program's own set; it may take the values after it
  // by advancing index.
  virtual OptionResult ParseOwnOption(const std::string& option, const std::vector<std::string>& args,
                                      std::size_t& index) = 0;
  // Reports the error and gives Failed, for the program's own options.
  OptionResult Fail(const std::string& message);

  std::string m_commandLine;
  std::string m_executableName;
  std::string m_projectDirectory;
  std::string m_debugLogPath;
  std::string m_logLevel;
  std::string m_logFilter;
  std::string m_visuName;
  std::string m_groupName;
  bool m_simulation = false;
  bool m_commOff = false;
  bool m_readOnly = false;
  bool m_debug = false;
  bool m_noImagePrefetch = false;
  bool m_quit = false;
  bool m_help = false;
  bool m_web = false;
  uint16_t m_webClientPort = 0;
  bool m_gui = true;
  bool m_webDaemon = false;
  bool m_atfTest = false;
  bool m_ungracefulCommShutdown = false;
  uint16_t m_q2qPort = 0;
};

// The runtime's own option set.
class RuntimeProgramArguments : public ProgramArguments {
 public:
  bool Parse(const std::vector<std::string>& args) override;
  bool Validate() override;

  static std::string HelpText(const std::string& usage);

 protected:
  OptionResult ParseOwnOption(const std::string& option, const std::vector<std::string>& args,
                              std::size_t& index) override;
};
