// Soak run of the runtime: kdx shows the three demo screens off screen and
// samples a trend block every second, while the simulated PLC asks for a
// screen change at every interval (1 -> 2 -> 3 -> 1 ...) through the
// control/status handshake, for the given time. Every 100 changes a line
// gives the resident memory (all of it, and its anonymous part), the
// threads and the open descriptors of kdx; the summary compares them with
// the state after the first 100 changes. Memory is judged on the anonymous
// part (heap, stacks, private mappings), which is what a leak grows: the
// resident pages of the libraries and mapped files come and go with the
// machine's page cache (another program's build can take most of them back
// in the middle of a run).
//   kdx_soak <seconds> [interval-ms] [program]
// (default interval 1000; program: what to run instead of this build's kdx,
// such as a script that runs it under a heap profiler)
// Ends with 0 when anonymous memory stayed within 2 MB of that state and threads and
// descriptors stayed as they were, 1 otherwise, 2 when kdx could not run.
//
//   kdx_soak -browser <seconds> [interval-ms] [program]
// soaks the serving runtime instead: `kdx -webdaemon -nogui` on the demo
// plant with a mosquitto broker on loopback (the plant publishes every
// change of its temperature, and a setpoint is published to it every
// second), and headless Chromium on the shipped browser client taps the
// navigation bar's next screen at every interval (default 2000), so that
// the web process changes screens. A line every 30 changes gives the
// serving runtime's memory, threads and descriptors (and the web process's
// memory); the summary compares them with the state after 150 changes (the
// first five minutes): anonymous memory may rise by at most 32 kB (a few
// pages of allocator noise; the simulated PLC's record of writes alone grew
// it by 4 kB a minute), threads and descriptors not at all; the page must
// have drawn nine of ten screens and the plant's MQTT messages must have
// come.
#include "tests/fixtures/ChildProcess.h"
#include "tests/fixtures/Curl.h"
#include "tests/fixtures/DemoPlant.h"
#include "tests/fixtures/DemoScreens.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/GraphSectionWriter.h"
#include "tests/fixtures/HeadlessChromium.h"
#include "tests/fixtures/MosquittoBroker.h"
#include "tests/fixtures/ProjectWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  long changes = 0;
  long rssKb = 0;
  long anonKb = 0;
  long threads = 0;
  long fds = 0;
};

std::string MakeDir(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  if (!::mkdtemp(&pattern[0])) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern + "/";
}

long StatusField(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, std::strlen(name), name) == 0) return std::atol(line.c_str() + std::strlen(name));
  return -1;
}

long CountDescriptors(pid_t pid) {
  long n = 0;
  if (DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') ++n;
    ::closedir(dir);
  }
  return n;
}

Sample Measure(pid_t pid, long changes) {
  Sample s;
  s.changes = changes;
  s.rssKb = StatusField(pid, "VmRSS:");
  s.anonKb = StatusField(pid, "RssAnon:");
  s.threads = StatusField(pid, "Threads:");
  s.fds = CountDescriptors(pid);
  return s;
}

// The PLC side of the handshake: the control words go through the control
// file, the runtime's status word comes back in the record file.
class Plc {
 public:
  explicit Plc(const std::string& work) : m_control(work + "plc-control.ini"), m_record(work + "plc-record.txt") {}
  std::vector<std::string> CommLines() const {
    std::vector<std::string> lines = {"UpdateCycle=20", "ControlFile=" + m_control, "RecordFile=" + m_record,
                                      "Value.Run=1", "Value.Speed=5"};
    for (const char* word : {"CW0", "CW1", "CW2", "SW0", "SW1", "SW2"})
      lines.push_back(std::string("Value.") + word + "=0");
    return lines;
  }
  void Write(const std::string& lines) const {
    const std::string temporary = m_control + ".new";
    std::ofstream(temporary) << lines;
    std::rename(temporary.c_str(), m_control.c_str());
  }
  // Waits until the runtime's last write of SW0 has the screen bit as asked.
  bool WaitForScreenBit(bool set, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      ReadNewWrites();
      if (((m_status & 0x1000) != 0) == set && m_status >= 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  void ReadNewWrites() {
    std::ifstream in(m_record);
    in.seekg(m_offset);
    static const std::string prefix = "write SW0=";
    for (std::string line; std::getline(in, line);) {
      if (in.eof()) break;  // a line still being written
      m_offset = in.tellg();
      if (line.compare(0, prefix.size(), prefix) == 0) m_status = std::atol(line.c_str() + prefix.size());
    }
  }
  std::string m_control, m_record;
  std::streamoff m_offset = 0;
  long m_status = -1;
};

void WriteProject(const std::string& project, const Plc& plc) {
  Fixtures::ProjectWriter writer("soak");
  Fixtures::Communication comm;
  comm.name = "PLC1";
  comm.extraLines = plc.CommLines();
  writer.AddCommunication(comm);
  Fixtures::TagSpec word;
  word.code = Fixtures::CodeSysUInt16;
  for (std::uint8_t id : {std::uint8_t(0xF0), std::uint8_t(0xF1)})
    for (int i = 0; i < 3; ++i) {
      word.functionId = id;
      writer.AddCommTag(0, (id == 0xF0 ? "CW" : "SW") + std::to_string(i), word);
    }
  // The system value of a full alarm history, which the alarm service needs.
  Fixtures::TagSpec historyFull;
  historyFull.code = Fixtures::CodeSysBool;
  historyFull.functionId = 130;
  writer.AddTag(historyFull);
  const std::uint32_t speed = writer.AddCommTag(0, "Speed", Fixtures::SpecOf(Fixtures::CodeInt32));
  const std::uint32_t run = writer.AddCommTag(0, "Run", Fixtures::SpecOf(Fixtures::CodeInt32));
  Fixtures::AddDemoScreens(writer, speed);
  Fixtures::GraphBlockSpec block;
  block.id = 1;
  block.capacity = 600;
  block.tags = {{speed, 0xFFFFFFFF}};
  block.start = {run, 1, 0};
  block.stop = {run, 0, 0};
  Fixtures::GraphSectionWriter section;
  section.Add(block);
  section.AddTo(writer);
  writer.WriteTo(project);
}

pid_t StartKdx(const std::string& program, const std::string& project, const std::string& device,
               const std::string& work, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {program, "-project", project, "-debug", "Warning", "-dbglogpath", work + "kdx.log"};
  args.insert(args.end(), more.begin(), more.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  std::vector<std::string> env = {"KAVENO_DEVICE_DIR=" + device, "SDL_VIDEODRIVER=offscreen"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "KAVENO_DEVICE_DIR=", 18) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
        std::strncmp(*e, "DISPLAY=", 8) != 0)
      env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (work + "kdx.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (work + "kdx.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// The first child of the process (the serving runtime's web process), or
// -1; any of its threads may have started it.
pid_t FirstChild(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
  DIR* dir = ::opendir(tasks.c_str());
  long child = -1;
  while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
    long first = 0;
    if (entry->d_name[0] != '.' && (std::ifstream(tasks + entry->d_name + "/children") >> first)) {
      child = first;
      break;
    }
  }
  if (dir) ::closedir(dir);
  return pid_t(child);
}

int SoakServing(long seconds, long intervalMs, const std::string& program) {
  using L = Fixtures::DemoPlantLayout;
  if (Fixtures::HeadlessChromium::Program().empty()) {
    std::fprintf(stderr, "kdx_soak: no chromium-headless-shell (scripts/install-deps installs it)\n");
    return 2;
  }
  const std::string work = MakeDir("kaveno-soak-web"), project = work + "project/", device = work + "device/";
  Fixtures::MosquittoBroker broker;
  if (!broker.Start()) {
    std::fprintf(stderr, "kdx_soak: mosquitto did not start (see %s)\n", broker.Folder().c_str());
    return 2;
  }
  Fixtures::DemoPlantOptions options;
  options.web = true;
  options.webPort = Fixtures::FreeTcpPort();
  options.mqttBrokerPort = broker.Port();
  Fixtures::MakeDemoPlant(project, options);
  const pid_t pid = StartKdx(program, project, device, work, {"-webdaemon", "-nogui"});
  if (pid < 0) {
    std::fprintf(stderr, "kdx_soak: cannot start %s\n", program.c_str());
    return 2;
  }
  int status = 0;
  const auto stop = [&](const char* why) {
    std::fprintf(stderr, "kdx_soak: %s (see %s)\n", why, work.c_str());
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return 2;
  };
  const std::string url = "http://127.0.0.1:" + std::to_string(options.webPort) + "/";
  bool up = false;
  for (int i = 0; i < 600 && !up && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
    up = Fixtures::Curl({"-s", url + "index.html"}).status == 200;
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!up) return stop("the serving runtime did not serve its page");
  const std::unique_ptr<TestSupport::ChildProcess> received = broker.Subscribe({"-t", "plant/temperature", "-F", "%p"});
  Fixtures::HeadlessChromium page(url, L::kWidth, L::kHeight + 60, work + "chromium");
  double left = 0, top = 0, width = 0, height = 0;
  if (!page.Ok() || !page.CanvasBox(left, top, width, height)) return stop("the browser did not open the page");
  std::printf(
      "kdx_soak: serving kdx %d, work folder %s, browser %d on %s, broker on port %u, a screen change every "
      "%ld ms for %ld s\n",
      int(pid), work.c_str(), int(page.Pid()), url.c_str(), unsigned(broker.Port()), intervalMs, seconds);
  std::printf("%8s %10s %10s %8s %8s %12s %10s\n", "changes", "rss-kB", "anon-kB", "threads", "fds", "web-anon-kB",
              "mqtt-msgs");
  std::fflush(stdout);
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  std::vector<Sample> samples;
  long changes = 0, drawn = 0, published = 0;
  auto nextPublish = Clock::now();
  while (Clock::now() < end) {
    const auto next = Clock::now() + std::chrono::milliseconds(intervalMs);
    // Start, Process, Trend, Alarms, Recipes, Parameters, Users, Start, ...
    const Fixtures::Box button = L::NavigationButton(std::uint16_t((changes + 1) % 7 + 1));
    if (!page.Click(int(left + button.X() * width / L::kWidth), int(top + button.Y() * height / L::kHeight)))
      return stop("the browser stopped answering");
    if (::waitpid(pid, &status, WNOHANG) == pid) return stop("the serving runtime ended");
    ++changes;
    while (Clock::now() < next) {
      if (Clock::now() >= nextPublish) {
        broker.Publish("plant/setpoint", "{\"setpoint\":" + std::to_string(40 + (++published % 2) * 20) + "}");
        nextPublish += std::chrono::seconds(1);
      }
      std::this_thread::sleep_until(std::min(next, nextPublish));
    }
    // The new screen drew its texts in the page.
    std::vector<std::string> texts;
    if (page.DrawnTexts(texts) && !texts.empty()) ++drawn;
    if (changes % 30 == 0) {
      samples.push_back(Measure(pid, changes));
      // What the browser shows now, for a look at a run that did not hold.
      page.SavePng(work + "browser.png");
      const Sample& s = samples.back();
      const pid_t web = FirstChild(pid);
      std::printf("%8ld %10ld %10ld %8ld %8ld %12ld %10zu\n", s.changes, s.rssKb, s.anonKb, s.threads, s.fds,
                  web > 0 ? StatusField(web, "RssAnon:") : -1L, received->Output().Lines().size());
      std::fflush(stdout);
    }
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, &status, 0);
  const std::size_t mqttMessages = received->Output().Lines().size();
  // The reference: the state after the first five minutes at one change
  // every 2 s (or the first sample of a shorter run).
  std::size_t reference = 0;
  while (reference + 1 < samples.size() && samples[reference].changes < 150) ++reference;
  if (samples.size() < reference + 2) {
    std::printf("kdx_soak: %ld changes, too few to compare\n", changes);
    return 0;
  }
  const Sample& first = samples[reference];
  long highest = first.anonKb;
  for (std::size_t i = reference; i < samples.size(); ++i) highest = std::max(highest, samples[i].anonKb);
  const Sample& last = samples.back();
  const long growth = last.anonKb - first.anonKb;
  std::printf(
      "kdx_soak: %ld screen changes (%ld drawn in the page), %zu MQTT messages from the plant; anonymous resident "
      "memory %ld kB "
      "after %ld changes, %ld kB at the end (%+ld kB, %.2f kB per 1000 changes; highest %+ld kB)\n",
      changes, drawn, mqttMessages, first.anonKb, first.changes, last.anonKb, growth,
      1000.0 * double(growth) / double(std::max(1L, last.changes - first.changes)), highest - first.anonKb);
  std::printf("kdx_soak: threads %ld -> %ld, descriptors %ld -> %ld; kdx ended with %d\n", first.threads, last.threads,
              first.fds, last.fds, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  const bool held = highest - first.anonKb <= 32 && last.threads == first.threads && last.fds == first.fds &&
                    mqttMessages > 0 && drawn >= changes * 9 / 10;
  std::printf("kdx_soak: %s\n", held ? "held" : "did not hold");
  if (held) std::system(("rm -rf '" + work + "'").c_str());
  return held ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "-browser") == 0) {
    if (argc < 3) {
      std::fprintf(stderr, "usage: kdx_soak -browser <seconds> [interval-ms] [program]\n");
      return 2;
    }
    return SoakServing(std::atol(argv[2]), argc > 3 ? std::atol(argv[3]) : 2000, argc > 4 ? argv[4] : KDX_PATH);
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: kdx_soak <seconds> [interval-ms] [program]\n");
    return 2;
  }
  const long seconds = std::atol(argv[1]);
  const long intervalMs = argc > 2 ? std::atol(argv[2]) : 1000;
  const std::string program = argc > 3 ? argv[3] : KDX_PATH;
  const std::string work = MakeDir("kaveno-soak"), project = work + "project/", device = work + "device/";
  Plc plc(work);
  WriteProject(project, plc);
  const pid_t pid = StartKdx(program, project, device, work);
  if (pid < 0) {
    std::fprintf(stderr, "kdx_soak: cannot start %s\n", program.c_str());
    return 2;
  }
  std::printf("kdx_soak: kdx %d, work folder %s, a change every %ld ms for %ld s\n", int(pid), work.c_str(), intervalMs,
              seconds);
  std::printf("%8s %10s %10s %8s %8s\n", "changes", "rss-kB", "anon-kB", "threads", "fds");
  // The start: the first screen and the handshake's first status word.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  std::vector<Sample> samples;
  long changes = 0;
  int status = 0;
  while (Clock::now() < end) {
    const auto next = Clock::now() + std::chrono::milliseconds(intervalMs);
    const int screen = int((changes + 1) % 3) + 1;  // 2, 3, 1, 2, ...
    plc.Write("CW1=" + std::to_string(screen) + "\nCW0=4096\n");
    const bool asked = plc.WaitForScreenBit(true, 30000);
    plc.Write("CW1=" + std::to_string(screen) + "\nCW0=0\n");
    if (!asked || !plc.WaitForScreenBit(false, 30000) || ::waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "kdx_soak: kdx stopped answering after %ld changes (see %s)\n", changes, work.c_str());
      ::kill(pid, SIGKILL);
      return 2;
    }
    ++changes;
    if (changes % 100 == 0) {
      samples.push_back(Measure(pid, changes));
      const Sample& s = samples.back();
      std::printf("%8ld %10ld %10ld %8ld %8ld\n", s.changes, s.rssKb, s.anonKb, s.threads, s.fds);
      std::fflush(stdout);
    }
    std::this_thread::sleep_until(next);
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, &status, 0);
  if (samples.size() < 2) {
    std::printf("kdx_soak: %ld changes, too few to compare\n", changes);
    return 0;
  }
  const Sample& first = samples.front();
  const Sample& last = samples.back();
  const long growth = last.anonKb - first.anonKb;
  // How the growth went over the run: per change in each quarter.
  std::printf(
      "kdx_soak: %ld changes; anonymous resident memory %ld kB after 100 changes, %ld kB at the end (%+ld kB, "
      "%.2f kB per 1000 changes); all resident memory %ld kB, then %ld kB\n",
      changes, first.anonKb, last.anonKb, growth,
      1000.0 * double(growth) / double(std::max(1L, last.changes - first.changes)), first.rssKb, last.rssKb);
  const std::size_t quarter = samples.size() / 4;
  if (quarter > 0)
    for (std::size_t q = 0; q < 4; ++q) {
      const Sample& a = samples[q * quarter];
      const Sample& b = samples[q + 1 == 4 ? samples.size() - 1 : (q + 1) * quarter];
      std::printf("kdx_soak:   changes %6ld to %6ld: %+6ld kB (%.2f kB per 1000 changes)\n", a.changes, b.changes,
                  b.anonKb - a.anonKb,
                  1000.0 * double(b.anonKb - a.anonKb) / double(std::max(1L, b.changes - a.changes)));
    }
  std::printf("kdx_soak: threads %ld -> %ld, descriptors %ld -> %ld; kdx ended with %d\n", first.threads, last.threads,
              first.fds, last.fds, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  const bool held = growth <= 2048 && last.threads == first.threads && last.fds == first.fds;
  std::printf("kdx_soak: %s\n", held ? "held" : "did not hold");
  // What a run that did not hold leaves stays for a look.
  if (held) std::system(("rm -rf '" + work + "'").c_str());
  return held ? 0 : 1;
}
