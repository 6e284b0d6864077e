// A browser's click on the web visualisation, from the release of the
// pointer to the simulated PLC's record of the value the button writes: kdx
// as a web daemon without a window starts its real web process for a client
// that speaks the browser's side of "control-protocol"; two buttons write 42
// and 43 into a tag the runtime shares with its web processes, clicked by
// turns so that every click changes the value. Against what a click cannot
// be quicker than: one frame of the web process (its 60 ms frame interval)
// plus one update cycle of the PLC's communication (20 ms in this project),
// both the settings of this run.
#include "bench/Process.h"
#include "bench/SummaryReporter.h"
#include "tests/app/KdxPicture.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/WsClient.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using AppTest::Box;

const unsigned kUpdateCycleMs = 20;
const double kFrameSeconds = 0.060;
const int kClicks = 20;

using Bench::WaitFor;

// The values the runtime wrote into the address, in order.
std::vector<long> Writes(const std::string& record, const std::string& address) {
    std::vector<long> values;
    std::istringstream text(Bench::Process::Read(record));
    const std::string prefix = "write " + address + "=";
    for (std::string line; std::getline(text, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) values.push_back(std::stol(line.substr(prefix.size())));
    return values;
}

std::vector<std::uint8_t> Pointer(std::uint32_t code, int x, int y) {
    return {std::uint8_t(code), 0, 0, 0, std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y), std::uint8_t(y >> 8)};
}

void WriteProject(const std::string& folder, const std::string& record, std::uint16_t port, const Box& a, const Box& b) {
    Fixtures::ProjectWriter writer("visubench");
    Fixtures::Communication comm;
    comm.name = "PLC1";
    comm.extraLines = {"UpdateCycle=" + std::to_string(kUpdateCycleMs), "RecordFile=" + record, "Value.Target=0"};
    writer.AddCommunication(comm);
    // The alarm history's "full" flag, which every runtime asks for.
    Fixtures::TagSpec historyFull;
    historyFull.code = Fixtures::CodeSysBool;
    historyFull.functionId = 130;
    writer.AddTag(historyFull);
    Fixtures::TagSpec shared = Fixtures::SpecOf(Fixtures::CodeUInt16);
    shared.options = 0x04;
    const std::uint32_t target = writer.AddCommTag(0, "Target", shared);
    struct Fixtures::TextStyleRecord style;
    style.backgroundColor = 0xFF808080u;
    style.fontSize = 20;
    const auto look = style.Bytes();
    const Fixtures::Bytes bytes(look.begin(), look.end());
    Fixtures::ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Click";
    screen.items.push_back(AppTest::ItemAt(1002, 1, a, Fixtures::ValueButtonRecord(target, 2, 0, 42, 0), {bytes, bytes}));
    screen.items.push_back(AppTest::ItemAt(1002, 2, b, Fixtures::ValueButtonRecord(target, 2, 0, 43, 0), {bytes, bytes}));
    writer.AddScreenFile(1, "Click_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    Fixtures::WebServerSpec web;
    web.port = port;
    writer.SetWebServer(web);
    writer.SetWebVisualisation(true);
    writer.AddVisualisation(Fixtures::VisuRecord{"Main", "Local", "/line1", {}});
    writer.WriteTo(folder);
}

// Reads until a draw-data packet came, pinging while the web process starts.
bool FirstFrame(Fixtures::WsClient& browser) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
        std::vector<std::uint8_t> m;
        if (!browser.Read(m, 2000)) {
            browser.SendText("PING");
            continue;
        }
        if (browser.LastWasBinary() && m.size() >= 4 && m[0] == 3 && !m[1] && !m[2] && !m[3]) return true;
    }
    return false;
}

// Takes what the web process sends, so that its link never backs up.
void Drain(Fixtures::WsClient& browser) {
    std::vector<std::uint8_t> m;
    while (browser.Read(m, 0)) {
    }
}

}  // namespace

int main() {
    Fixtures::TempDir dir;
    const std::string project = dir.Path() + "project/", record = dir.Path() + "plc-record.txt";
    const std::uint16_t port = Fixtures::FreeTcpPort();
    const Box a{200, 200, 360, 260}, b{400, 200, 560, 260};
    WriteProject(project, record, port, a, b);
    Bench::Process kdx(KDX_PATH, {"-project", project, "-webdaemon", "-nogui"}, {"SDL_VIDEODRIVER=offscreen"},
                       dir.Path() + "kdx.txt");
    std::unique_ptr<Fixtures::WsClient> browser;
    if (!WaitFor(60000, [&] {
            browser.reset(new Fixtures::WsClient(port, "control-protocol", false, "/line1"));
            return browser->IsOpen() || !kdx.Running();
        }) ||
        !browser->IsOpen() || !browser->SendText("READY") || !FirstFrame(*browser)) {
        std::cerr << "visu bench: no frame from the web process\n" << kdx.Output();
        return 1;
    }
    std::vector<double> clicks;
    int wrong = 0;
    for (int i = 0; i < kClicks; ++i) {
        const Box& button = i % 2 == 0 ? a : b;
        const long value = i % 2 == 0 ? 42 : 43;
        const std::size_t before = Writes(record, "Target").size();
        browser->SendBinary(Pointer(11, button.X(), button.Y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Drain(*browser);
        browser->SendBinary(Pointer(12, button.X(), button.Y()));
        const auto released = Clock::now();
        if (!WaitFor(10000, [&] { return Writes(record, "Target").size() > before; })) {
            std::cerr << "visu bench: click " << i << " reached no PLC\n" << Bench::Process::Read(record);
            return 1;
        }
        clicks.push_back(std::chrono::duration<double>(Clock::now() - released).count());
        if (Writes(record, "Target")[before] != value) ++wrong;
        // The button's frames go out before the next click.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Drain(*browser);
    }
    const double ours = Bench::Median(clicks), baseline = kFrameSeconds + kUpdateCycleMs / 1000.0;
    std::cout << Bench::FigureLine("web visualisation click released to the PLC's write, median of " +
                                       std::to_string(kClicks) + " (one 60 ms frame plus one " +
                                       std::to_string(kUpdateCycleMs) + " ms PLC cycle as baseline)",
                                   ours / baseline, Bench::Duration(ours), Bench::Duration(baseline), "<=", 1.5)
              << std::endl;
    std::cout << "web visualisation clicks whose first PLC write was not the button's value: " << wrong << " clicks"
              << std::endl;
    return 0;
}
