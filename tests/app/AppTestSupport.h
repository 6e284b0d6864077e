// What the application tests share: a private device directory per test
// process and the path of the built kdx program.
#pragma once

#include <string>
#include <vector>

namespace AppTest {

// A new private directory under the system's temporary folder.
std::string MakeTempDir(const char* prefix);
// Points KAVENO_DEVICE_DIR at a private directory (once per process) and returns it.
const std::string& DeviceDir();
void RemoveTree(const std::string& path);

// The folders of one test's kdx runs: a private device directory and a work
// folder with the project folder in it, removed when the test ends, and the
// environment that points a started kdx at them with a fresh Q2Q session key.
// A test fixture derives from it after ::testing::Test, so that the
// processes it keeps end before their folders go.
struct KdxDirs {
    explicit KdxDirs(const std::string& prefix);
    ~KdxDirs();
    KdxDirs(const KdxDirs&) = delete;
    KdxDirs& operator=(const KdxDirs&) = delete;

    std::string deviceDir, work, project;
    std::vector<std::string> env;
};

} // namespace AppTest
