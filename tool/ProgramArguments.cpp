#include "tool/ProgramArguments.h"

#include "utility/StringFunctions.h"
#include "utility/VersionInfo.h"

#include <algorithm>
#include <cstdlib>

namespace TagProbe {

namespace {

std::string FileNamePart(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string EnsureTrailingSlash(const std::string& path)
{
    if (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        return path;
    return path + "/";
}

}  // namespace

ProgramArguments::~ProgramArguments() = default;

std::string ProgramArguments::GetUsage()
{
    return "[-project <dir>] [-simulation] [-debug [logLevel]] [-dbglogpath <filename>] "
           "[-connerrtimeout [duration]] [-help][-version]";
}

std::string ProgramArguments::HelpText()
{
    return "Kaveno TagProbe Tool\n"
           "Syntax:" + GetUsage() + "\n"
           "\n"
           "-project\t\tPath to Kaveno project. If not declared, the parent\n"
           "\t\tdirectory will be used\n"
           "-debug\t\tActivates the logging output. If a log level is defined\n"
           "\t\tlogging up to this level will be used.\n"
           "-dbglogpath\t\tDefines the filename for the logging file\n"
           "-connerrtimeout\t\tSets a connection error timeout (in seconds), if there are communication errors "
           "and a timeout occurs then tagprobe will stop running the triggered test\n"
           "\t\trunning it will stop automatically after the time elapses\n"
           "-help\t\tThis help printout\n"
           "-version\t\tDisplay executable and compiler version\n"
           "-simulation\t\tAccepted for compatibility; it has no effect\n";
}

bool ProgramArguments::ParseOptions(const std::vector<std::string>& args)
{
    connectionErrorTimeoutMs_ = -1;
    if (!args.empty()) {
        m_executableName = KPN::Utility::ToLower(FileNamePart(args[0]));
        if (m_executableName.find(".exe") == std::string::npos)
            m_executableName += ".exe";
    }
    auto error = [this](const std::string& message) {
        ShowArgumentError(message);
        return false;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string option = KPN::Utility::ToLower(args[i]);
        const bool hasNext = i + 1 < args.size();
        if (option == "-project") {
            if (!hasNext)
                return error("No directory given for parameter '-project'");
            m_projectDirectory = EnsureTrailingSlash(args[++i]);
        } else if (option == "-simulation") {
        } else if (option == "-debug") {
            m_debug = true;
            // The level is stored as written; the logger set-up of the boot
            // judges it, as for the runtime.
            if (hasNext && !args[i + 1].empty() && args[i + 1][0] != '-')
                m_logLevel = args[++i];
        } else if (option == "-dbglogpath") {
            if (!hasNext)
                return error("No path given for parameter '-dbgLogPath'");
            m_debugLogPath = args[++i];
        } else if (option == "-connerrtimeout") {
            if (!hasNext)
                return error("No path given for parameter '-connerrtimeout'");
            // Clamped before the multiplication, which could overflow otherwise;
            // just past the range still clamps the product to the same limits.
            const long long seconds = std::min<long long>(
                std::max<long long>(std::strtoll(args[++i].c_str(), nullptr, 10), INT32_MIN / 1000 - 1),
                INT32_MAX / 1000 + 1);
            const long long ms = seconds * 1000;
            connectionErrorTimeoutMs_ = static_cast<std::int32_t>(
                ms > INT32_MAX ? INT32_MAX : (ms < INT32_MIN ? INT32_MIN : ms));
        } else if (option == "-help") {
            m_help = true;
            ShowHelp(HelpText(), "Syntax: " + GetUsage());
        } else if (option == "-version") {
            KPN::Utility::VersionInfo version(KPN::Utility::VersionInfo::kRuntimeCompilerVersion);
            ShowVersion(version.GetText());
        } else {
            return error("Invalid argument: " + option);
        }
    }
    return true;
}

}  // namespace TagProbe
