// The Modbus TCP peer of the driver's tests: pymodbus's server
// (modbus_server.py beside this file) on a free loopback port with a
// register image the test gives; it can be stopped and started again on the
// same port, slowed down, and asked what it holds. Also mbpoll, which reads
// the same registers as an independent client.
#pragma once

#include "tests/fixtures/ChildProcess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ModbusTest {

class ModbusServer {
public:
    // `image` is the JSON register image (see modbus_server.py).
    explicit ModbusServer(const std::string& image);
    ~ModbusServer();
    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    // Starts it (again after Stop) with the image as it was first given;
    // false when it does not come up.
    bool Start();
    void Stop();
    std::uint16_t Port() const { return port_; }

    // set <unit> <table> <address> <values>: true when the server took it.
    bool Set(int unit, const std::string& table, unsigned address, const std::vector<int>& values);
    // The values the server holds; empty when it could not say.
    std::vector<int> Get(int unit, const std::string& table, unsigned address, unsigned count);
    // Every request waits this long before it is answered.
    bool SetDelay(unsigned ms);
    // The object accesses served so far.
    long Requests();

    // Whether python3 with pymodbus and mbpoll are there.
    static bool Available(std::string& missing);

private:
    std::string Ask(const std::string& command, const std::string& prefix);

    std::string folder_;
    std::string imagePath_;
    std::uint16_t port_ = 0;
    std::unique_ptr<TestSupport::ChildProcess> process_;
};

// Runs mbpoll once on the server: `type` is mbpoll's -t (0 coil, 1 discrete
// input, 3 input register, 4 holding register, "4:int" ...), addresses from
// 0; the values it printed, in order (empty when it failed).
std::vector<std::string> Mbpoll(std::uint16_t port, int unit, const std::string& type, unsigned first,
                                unsigned count, bool bigEndianWords = true);

// The folder of this file (the server script's).
std::string SourceFolder();

} // namespace ModbusTest
