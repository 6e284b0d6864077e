// Creates the remote control status block of the device directory in
// KAVENO_DEVICE_DIR, waits for a panel to attach, switches state 0 on and
// wakes the registered slots, then waits for the panel to detach.
// Exit code 0 when the panel attached and detached in time.
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "device/RemoteControl.h"

namespace {

uint32_t* Map(const std::string& name, bool create) {
  const int fd = shm_open(name.c_str(), O_RDWR | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return nullptr;
  if (create && ftruncate(fd, 32) != 0) return nullptr;
  void* view = mmap(nullptr, 32, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  return view == MAP_FAILED ? nullptr : static_cast<uint32_t*>(view);
}

bool WaitFor(uint32_t* word, bool attached) {
  for (int i = 0; i < 2000; ++i) {
    if ((__atomic_load_n(word, __ATOMIC_SEQ_CST) != 0) == attached) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace

int main() {
  uint32_t* status = Map(RemoteControl::ObjectName(RemoteControl::kStatusBlock), true);
  if (!status) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  if (!WaitFor(&status[RemoteControl::kAttached], true)) return 3;
  uint32_t* registration = Map(RemoteControl::ObjectName(RemoteControl::kRegistrationBlock), false);
  if (!registration) return 4;
  __atomic_store_n(&status[RemoteControl::kState0], 1u, __ATOMIC_SEQ_CST);
  for (unsigned slot = 0; slot < RemoteControl::kSlots; ++slot) {
    if (!registration[slot]) continue;
    sem_t* event = sem_open(RemoteControl::SlotEventName(slot).c_str(), O_CREAT, 0600, 0);
    if (event == SEM_FAILED) return 5;
    sem_post(event);
    sem_close(event);
  }
  return WaitFor(&status[RemoteControl::kAttached], false) ? 0 : 6;
}
