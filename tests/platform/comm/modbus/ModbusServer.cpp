/*
 * Runs the Python server as a child process and talks to it in lines of text: a command goes to
 * its input and the answer is picked from its output by prefix. The constructor fixes the folder,
 * image file and port, so that Start() after Stop() brings back the same peer with its first
 * image. Set(), Get(), SetDelay() and Requests() go through Ask() and need a running server;
 * without one they report failure. Mbpoll() stands apart and reads the port with a separate
 * program.
 */
#include "ModbusServer.h"

#include "tests/fixtures/FreePort.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace ModbusTest {

std::string SourceFolder() { return std::string(KAVENO_SOURCE_DIR) + "/tests/platform/comm/modbus"; }

ModbusServer::ModbusServer(const std::string& image)
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/kaveno-modbus-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("no folder for the Modbus server");
    folder_ = pattern;
    imagePath_ = folder_ + "/image.json";
    // The temporary stream closes at the end of the statement, so the image is on disk before
    // Start() can hand over its path.
    std::ofstream(imagePath_) << image;
    port_ = Fixtures::FreeTcpPort();
}

ModbusServer::~ModbusServer()
{
    Stop();
    std::system(("rm -rf '" + folder_ + "'").c_str());
}

bool ModbusServer::Start()
{
    Stop();
    try {
        process_.reset(new TestSupport::ChildProcess(
            "/usr/bin/python3", {SourceFolder() + "/modbus_server.py", std::to_string(port_), imagePath_}));
    } catch (const std::exception&) {
        return false;
    }
    return process_->Output().WaitFor("ready", 15000);
}

void ModbusServer::Stop()
{
    if (!process_)
        return;
    // Its input closing ends it; the kill is for one that hangs.
    process_->Kill();
    process_.reset();
}

std::string ModbusServer::Ask(const std::string& command, const std::string& prefix)
{
    if (!process_ || !process_->WriteLine(command))
        return std::string();
    // An empty string stands for no answer, which the callers turn into false, an empty list or
    // -1.
    return process_->Output().Next(prefix, 5000);
}

bool ModbusServer::Set(int unit, const std::string& table, unsigned address, const std::vector<int>& values)
{
    std::string command = "set " + std::to_string(unit) + " " + table + " " + std::to_string(address);
    for (int v : values)
        command += " " + std::to_string(v);
    return Ask(command, "ok") == "ok";
}

std::vector<int> ModbusServer::Get(int unit, const std::string& table, unsigned address, unsigned count)
{
    const std::string line = Ask("get " + std::to_string(unit) + " " + table + " " + std::to_string(address) + " " +
                                     std::to_string(count),
                                 "values");
    std::vector<int> values;
    std::istringstream in(line);
    std::string word;
    in >> word;
    // The leading word is skipped. On an empty line that read already fails, so the loop does not
    // run.
    int v;
    while (in >> v)
        values.push_back(v);
    return values;
}

bool ModbusServer::SetDelay(unsigned ms) { return Ask("delay " + std::to_string(ms), "ok") == "ok"; }

long ModbusServer::Requests()
{
    const std::string line = Ask("requests", "requests");
    // "requests" and a space take 9 characters, so "requests 12" yields 12.
    return line.size() > 9 ? std::atol(line.c_str() + 9) : -1;
}

bool ModbusServer::Available(std::string& missing)
{
    if (std::system("/usr/bin/python3 -c 'import pymodbus.server' >/dev/null 2>&1") != 0)
        missing = "python3-pymodbus (scripts/install-deps)";
    else if (std::system("command -v mbpoll >/dev/null 2>&1") != 0)
        missing = "mbpoll (scripts/install-deps)";
    // The caller must pass an empty string, as leftover text would count as something missing.
    return missing.empty();
}

std::vector<std::string> Mbpoll(std::uint16_t port, int unit, const std::string& type, unsigned first,
                                unsigned count, bool bigEndianWords)
{
    const std::string command = "mbpoll -1 -0 -p " + std::to_string(port) + " -a " + std::to_string(unit) +
                                " -t " + type + " -r " + std::to_string(first) + " -c " + std::to_string(count) +
                                (bigEndianWords ? " -B" : "") + " 127.0.0.1 2>&1";
    std::vector<std::string> values;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return values;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) {
        // Value lines are "[<address>]: \t<value>".
        std::string line(buffer);
        if (line.empty() || line[0] != '[')
            continue;
        const std::size_t colon = line.find("]:");
        if (colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 2);
        const std::size_t begin = value.find_first_not_of(" \t");
        const std::size_t end = value.find_last_not_of(" \t\r\n");
        values.push_back(begin == std::string::npos ? std::string() : value.substr(begin, end - begin + 1));
    }
    // A failed run discards the values already parsed, so part of an answer is not taken for the
    // whole.
    if (pclose(p) != 0)
        values.clear();
    return values;
}

} // namespace ModbusTest
