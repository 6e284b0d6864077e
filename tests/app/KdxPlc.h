// What the kdx process tests share: the simulated PLC as a PLC program
// drives it (control words through the control file, the runtime's writes
// read back from the record file, the control and status word tags of the
// handshake) and the end of a kdx process.
#pragma once

#include "AppTestSupport.h"
#include "KdxProcess.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace AppTest {

class PlcFiles {
 public:
  static constexpr std::uint8_t ControlWordId = 0xF0;
  static constexpr std::uint8_t StatusWordId = 0xF1;

  explicit PlcFiles(const std::string& work)
      : controlFile(work + "/plc-control.ini"), recordFile(work + "/plc-record.txt") {}

  // The communication's settings: a fast update cycle, the two files and
  // the control and status words at 0.
  std::vector<std::string> CommLines() const {
    std::vector<std::string> lines = {"UpdateCycle=20", "ControlFile=" + controlFile, "RecordFile=" + recordFile};
    for (const char* word : {"CW0", "CW1", "CW2", "SW0", "SW1", "SW2"})
      lines.push_back(std::string("Value.") + word + "=0");
    return lines;
  }
  // A project on one communication "PLC1" of the simulated PLC with these
  // files and further "Value.<tag>=<value>" lines, the handshake's words
  // and the system value of a full alarm history; the caller adds its own
  // tags on communication 0.
  Fixtures::ProjectWriter Project(const std::string& name, const std::vector<std::string>& values) const {
    Fixtures::ProjectWriter writer(name);
    Fixtures::Communication comm;
    comm.name = "PLC1";
    comm.extraLines = CommLines();
    comm.extraLines.insert(comm.extraLines.end(), values.begin(), values.end());
    writer.AddCommunication(comm);
    AddWords(writer);
    AddHistoryFullTag(writer);
    return writer;
  }
  // Control words CW0..CW2 and status words SW0..SW2 on communication 0.
  static void AddWords(Fixtures::ProjectWriter& writer) {
    Fixtures::TagSpec word;
    word.code = Fixtures::CodeSysUInt16;
    for (std::uint8_t id : {ControlWordId, StatusWordId})
      for (int i = 0; i < 3; ++i) {
        word.functionId = id;
        writer.AddCommTag(0, (id == ControlWordId ? "CW" : "SW") + std::to_string(i), word);
      }
  }
  // The PLC program writes its tags ("name=value" lines); false when the
  // file could not be put in place.
  bool Writes(const std::string& lines) const {
    const std::string temporary = controlFile + ".new";
    std::ofstream(temporary) << lines;
    return std::rename(temporary.c_str(), controlFile.c_str()) == 0;
  }
  // The last value the runtime wrote into the address; -1 before any write.
  long LastWrite(const std::string& address) const {
    std::ifstream file(recordFile);
    std::stringstream text;
    text << file.rdbuf();
    const std::string prefix = "write " + address + "=";
    long value = -1;
    for (std::string line; std::getline(text, line);)
      if (line.compare(0, prefix.size(), prefix) == 0) value = std::stol(line.substr(prefix.size()));
    return value;
  }
  std::string Record() const {
    std::ifstream file(recordFile);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::string controlFile, recordFile;
};

// Ends a kdx process that is still running and waits for it.
template <class Process>
void EndProcess(std::unique_ptr<Process>& process) {
  if (process) {
    process->Terminate();
    process->Wait();
  }
  process.reset();
}

// Starts kdx off screen on the project with its debug log at logPath and
// waits until the PLC's control/status requests reach the runtime.
inline void StartForHandshake(std::unique_ptr<KdxProcess>& process, const KdxDirs& dirs, const std::string& logPath) {
  std::vector<std::string> offscreen = dirs.env;
  offscreen.push_back("SDL_VIDEODRIVER=offscreen");
  process.reset(
      new KdxProcess({"-project", dirs.project, "-debug", "Debug4", "-dbglogpath", logPath}, dirs.work, offscreen));
  ASSERT_TRUE(WaitFor(60000, [&] {
    return ReadFile(logPath).find("Control/status requests reach the runtime environment") != std::string::npos ||
           !process->IsRunning();
  })) << ReadFile(logPath);
  ASSERT_TRUE(process->IsRunning()) << process->Stderr() << ReadFile(logPath);
}

}  // namespace AppTest
