/*
 * Extends the runtime's option parsing by one option, -connerrtimeout, and supplies the tool's
 * usage and help texts. ParseOptions resets the time-out and passes the list to the base class;
 * ParseOwnOption answers Unknown for whatever is not its own.
 */
#include "tool/ProgramArguments.h"

#include <algorithm>
#include <cstdlib>

namespace TagProbe {

ProgramArguments::~ProgramArguments() = default;

std::string ProgramArguments::GetUsage() {
  return "[-project <dir>] [-simulation] [-debug [logLevel]] [-dbglogpath <filename>] "
         "[-connerrtimeout [duration]] [-help][-version]";
}

std::string ProgramArguments::HelpText() {
  return "Kaveno TagProbe Tool\n"
         "Syntax:" +
         GetUsage() +
         "\n"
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

bool ProgramArguments::ParseOptions(const std::vector<std::string>& args) {
  // A second parse must not keep the value of an earlier one; -1 reads as not given.
  m_connectionErrorTimeoutMs = -1;
  return ::ProgramArguments::ParseOptions(args, HelpText());
}

ProgramArguments::OptionResult ProgramArguments::ParseOwnOption(const std::string& option,
                                                                const std::vector<std::string>& args, std::size_t& i) {
  if (option != "-connerrtimeout") return OptionResult::Unknown;
  // Checked first, since the value is read from the next argument; on success i is left on that
  // value.
  if (i + 1 >= args.size()) return Fail("No path given for parameter '-connerrtimeout'");
  // Clamped before the multiplication, which could overflow otherwise;
  // just past the range still clamps the product to the same limits.
  const long long seconds = std::min<long long>(
      std::max<long long>(std::strtoll(args[++i].c_str(), nullptr, 10), INT32_MIN / 1000 - 1), INT32_MAX / 1000 + 1);
  // An argument of 30 gives 30000; 3000000 is cut to 2147484 above and its product then to
  // INT32_MAX. Results are multiples of 1000 or a limit, so no input yields the -1 that stands for
  // an absent option.
  const long long ms = seconds * 1000;
  m_connectionErrorTimeoutMs =
      static_cast<std::int32_t>(ms > INT32_MAX ? INT32_MAX : (ms < INT32_MIN ? INT32_MIN : ms));
  return OptionResult::Taken;
}

}  // namespace TagProbe
