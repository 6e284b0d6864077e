// What the application tests share: a private device directory per test
// process and the path of the built kdx program.
#pragma once

#include <string>

namespace AppTest {

// A new private directory under the system's temporary folder.
std::string MakeTempDir(const char* prefix);
// Points KAVENO_DEVICE_DIR at a private directory (once per process) and returns it.
const std::string& DeviceDir();
void RemoveTree(const std::string& path);

} // namespace AppTest
