// A runtime stand-in for the single-instance tests: takes the guard, says
// "running" and holds it until its standard input closes; a second
// instance prints the guard's text and ends with the shutdown exit code.
#include "utility/ShutDownError.h"
#include "utility/SingleInstanceGuard.h"

#include <cstdio>
#include <unistd.h>

int main() {
  try {
    KPN::Utility::SingleInstanceGuard guard;
    std::printf("running\n");
    std::fflush(stdout);
    char buffer[64];
    while (read(0, buffer, sizeof(buffer)) > 0) {
    }
    return 0;
  } catch (const ShutDownError& error) {
    std::printf("%s\n", error.what());
    return 5;
  }
}
