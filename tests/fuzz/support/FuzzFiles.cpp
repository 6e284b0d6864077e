#include "tests/fuzz/support/FuzzFiles.h"

#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "utility/ByteOrder.h"
#include "utility/FatalHandler.h"
#include "utility/ShowMessageBox.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace FuzzSupport {

namespace {

class Quiet : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string&, SystemMessage::Level, SystemMessage::Action) override {}
};

// What goes at the end: paths, and names of shared-memory objects. Never
// freed: the exit handler runs after the program's own statics go.
struct ToRemove {
  std::vector<std::string> paths, sharedMemory;
};

ToRemove& Removals() {
  static ToRemove* removals = [] {
    std::atexit([] {
      for (const std::string& path : Removals().paths) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
      for (const std::string& name : Removals().sharedMemory) ::shm_unlink(name.c_str());
    });
    return new ToRemove;
  }();
  return *removals;
}

}  // namespace

void RemoveAtExit(const std::string& path) { Removals().paths.push_back(path); }

void RemoveSharedMemoryAtExit(const std::string& name) { Removals().sharedMemory.push_back(name); }

const std::string& ScratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/kaveno-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) std::abort();
    RemoveAtExit(made);
    return std::string(made) + "/";
  }();
  return dir;
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchDir() + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return path;
}

void WriteProjectInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (bytes.size() >= 32 && bytes[0] != 0xFF) {
    const std::uint8_t signature[8] = {'P', 'R', 'J', 'K', 'V', '1', 0, 0};
    std::copy(signature, signature + 8, bytes.begin());
    KPN::Utility::WriteLe32(&bytes[8], static_cast<std::uint32_t>(bytes.size()));
    KPN::Utility::WriteLe32(&bytes[12], 0x0098AE0B);  // the project format's version
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Silence() {
  static bool done = false;
  if (done) return;
  done = true;
  KPN::Utility::SetMessageBoxFunction([](const char*, const char*, KPN::Utility::System::MT::Type) {});
  SystemMessage::RegisterObserver(boost::make_shared<Quiet>());
  // A fatal message ends the process with code 1000 and no trace of the
  // input that led there: here it aborts, so that the fuzzer keeps it.
  KPN::Utility::SetFatalHandler([] { std::abort(); });
}

}  // namespace FuzzSupport
