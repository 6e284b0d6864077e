/*
 * Drives the HWAPI calls against simulated drivers whose state lives in a folder named by an
 * environment variable. Tests prepare a driver's answers with PutSetting and PutNumber, make the
 * call, and read back its result, its output values or the setting it left. Memory areas are files
 * in the folder "nvram" below that; they are created or opened, used through a handle and closed,
 * and several tests look at the file directly to see what really reached it. Two tests fork, to
 * kill a writer or to limit file sizes without harming the test process.
 */
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "device/Hwapi.h"
#include "platform/drivers/DriverSettings.h"

namespace {

class HwapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-hwapi-XXXXXX";
    dir = mkdtemp(tmpl);
    // Has to be set before the first driver access of the test. A fresh folder each time keeps
    // settings such as "Board.Present" = 0 from reaching the next test.
    setenv("KAVENO_DEVICE_DIR", dir.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KAVENO_DEVICE_DIR");
    boost::filesystem::remove_all(dir);
  }
  std::string dir;
};

TEST_F(HwapiTest, ResultTexts) {
  EXPECT_EQ(HWAPI_GetResultTextUtf8(0), "HWAPI_Success");
  EXPECT_EQ(HWAPI_GetResultTextUtf8(23), "HWAPI_TupleNotFound");
  EXPECT_EQ(HWAPI_GetResultTextUtf8(99), "HWAPI_LastResultCode");
  EXPECT_EQ(HWAPI_GetResultText(21), u"HWAPI_UnknownResultCode");
}

TEST_F(HwapiTest, Backlight) {
  EXPECT_EQ(HWAPI_BacklightSetBrightness(101), HWAPI_InvalidArgument);
  // The second argument is the answer when nothing is stored, so "none" means that the refused
  // call did not reach the driver.
  EXPECT_EQ(drivers::GetSetting("Board.Backlight", "none"), "none");  // refused: not switched on
  EXPECT_EQ(HWAPI_BacklightSetBrightness(0), HWAPI_Success);
  uint8_t value = 0;
  EXPECT_EQ(HWAPI_BacklightGetBrightness(&value), HWAPI_Success);
  EXPECT_EQ(value, 1);  // 0 is sent as 1
  EXPECT_EQ(drivers::GetSetting("Board.Backlight", ""), "on");
  EXPECT_EQ(HWAPI_BacklightSetBrightnessVolatile(40), HWAPI_Success);
  EXPECT_EQ(HWAPI_BacklightGetBrightnessVolatile(&value), HWAPI_Success);
  EXPECT_EQ(value, 40);
  // Takes over the brightness in force, which is the volatile 40 and not the 1 set before it.
  EXPECT_EQ(HWAPI_BacklightLearnDimValue(), HWAPI_Success);
  EXPECT_EQ(HWAPI_BacklightGetDimValue(&value), HWAPI_Success);
  EXPECT_EQ(value, 40);
  EXPECT_EQ(HWAPI_BacklightDim(), HWAPI_Success);
  EXPECT_EQ(drivers::GetSetting("Board.Backlight", ""), "dim");
  EXPECT_EQ(HWAPI_BacklightGetBrightness(nullptr), HWAPI_InvalidArgument);
}

TEST_F(HwapiTest, InfoStrings) {
  drivers::PutSetting("Board.Info6", "7.0.9");
  char buffer[50];
  uint32_t required = 0;
  EXPECT_EQ(HWAPI_BoardGetInfoString(9, buffer, sizeof(buffer), &required), HWAPI_InvalidArgument);
  // Asking with no buffer returns the needed size: five characters of "7.0.9" and the terminator
  // make 6. That is also why the buffer of 5 below is too small.
  EXPECT_EQ(HWAPI_BoardGetInfoString(6, nullptr, 0, &required), HWAPI_Success);
  EXPECT_EQ(required, 6u);
  // With neither a buffer nor a place for the size, the call could deliver nothing.
  EXPECT_EQ(HWAPI_BoardGetInfoString(6, nullptr, 0, nullptr), HWAPI_InvalidArgument);
  EXPECT_EQ(HWAPI_BoardGetInfoString(6, buffer, 5, &required), HWAPI_InsufficientBuffer);
  EXPECT_EQ(HWAPI_BoardGetInfoString(6, buffer, sizeof(buffer), nullptr), HWAPI_Success);
  EXPECT_STREQ(buffer, "7.0.9");
  // No setting was stored for this string, so the driver's own default comes back.
  EXPECT_EQ(HWAPI_BoardGetInfoString(7, buffer, sizeof(buffer), nullptr), HWAPI_Success);
  EXPECT_STREQ(buffer, "BootFlash");
}

TEST_F(HwapiTest, StatusBytesAndPolledEvents) {
  // The index picks a byte from the low end: 1 gives 0xCC and 3 gives 0xAA. Byte 0 is 0x03 but
  // comes back as 1 because it is masked to its lowest bit.
  drivers::PutNumber("Board.Status", 0xAABBCC03);
  uint8_t b = 9;
  EXPECT_EQ(HWAPI_BoardGetStatus(0, &b), HWAPI_Success);
  EXPECT_EQ(b, 1);  // only the power-fail bit
  EXPECT_EQ(HWAPI_BoardGetStatus(1, &b), HWAPI_Success);
  EXPECT_EQ(b, 0xCC);
  EXPECT_EQ(HWAPI_BoardGetStatus(3, &b), HWAPI_Success);
  EXPECT_EQ(b, 0xAA);
  EXPECT_EQ(HWAPI_BoardGetStatus(4, &b), HWAPI_Failure);
  EXPECT_EQ(HWAPI_BoardGetStatus(0, nullptr), HWAPI_InvalidArgument);

  drivers::PutNumber("Board.PendingEvent", 1);
  EXPECT_EQ(HWAPI_BoardPollEvent(&b), HWAPI_Success);
  EXPECT_EQ(b, 1);
  // Polling takes the event away, so the second poll finds 0.
  EXPECT_EQ(HWAPI_BoardPollEvent(&b), HWAPI_Success);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(HWAPI_BoardReboot(), HWAPI_Success);
  EXPECT_EQ(drivers::GetNumber("Board.RebootCount", 0), 1u);
  drivers::PutNumber("Board.Acceleration", 0);
  EXPECT_EQ(HWAPI_BoardGetAcceleration(&b), HWAPI_Success);
  EXPECT_EQ(b, 0);
}

TEST_F(HwapiTest, MissingOrFailingDrivers) {
  // A driver that is not present and one that is present but fails are different cases. The code
  // returned for a missing driver depends on the call, and callers may tell them apart, so the
  // exact codes are fixed here.
  drivers::PutNumber("Board.Present", 0);
  drivers::PutNumber("Touch.Present", 0);
  uint8_t b = 0;
  char buffer[50];
  EXPECT_EQ(HWAPI_BacklightOn(), HWAPI_UnknownResultCode);
  EXPECT_EQ(HWAPI_BoardGetInfoString(0, buffer, sizeof(buffer), nullptr), HWAPI_UnknownResultCode);
  EXPECT_EQ(HWAPI_BoardReadTuple(0, 1, 0x4010, buffer, sizeof(buffer), nullptr), HWAPI_Failure);
  EXPECT_EQ(HWAPI_TouchIsPresent(), HWAPI_NotSupported);
  EXPECT_EQ(HWAPI_TouchLock(), HWAPI_NotSupported);
  drivers::PutNumber("Board.Present", 1);
  drivers::PutNumber("Board.Fail", 1);
  EXPECT_EQ(HWAPI_BacklightOn(), HWAPI_Failure);
  EXPECT_EQ(HWAPI_BoardGetInfoString(0, buffer, sizeof(buffer), nullptr), HWAPI_SystemCallFailed);
  EXPECT_EQ(HWAPI_BoardGetStatus(0, &b), HWAPI_Success);  // the request's outcome is not looked at
  EXPECT_EQ(b, 0);
}

TEST_F(HwapiTest, Tuples) {
  char buffer[64];
  uint32_t length = 7;
  // A buffer size of 0 succeeds with length 0, replacing the 7, even though no tuple is stored
  // yet; with a real size the same request reports TupleNotFound.
  EXPECT_EQ(HWAPI_BoardReadTuple(0, 1, 0x4010, buffer, 0, &length), HWAPI_Success);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(HWAPI_BoardReadTuple(0, 1, 0x4010, nullptr, 64, &length), HWAPI_InvalidArgument);
  EXPECT_EQ(HWAPI_BoardReadTuple(0, 1, 0x4010, buffer, 64, &length), HWAPI_TupleNotFound);
  // The setting's name carries the tuple number in decimal: 0x4010 is 16400.
  drivers::PutSetting("Board.Tuple16400", "16,271,alarms");
  EXPECT_EQ(HWAPI_BoardReadTuple(0, 1, 0x4010, buffer, 64, &length), HWAPI_Success);
  // The second number sits in bytes 2 and 3, low byte first: 271 is 0x010F, stored as 0x0F, 0x01.
  // The text starts at byte 21.
  EXPECT_EQ(static_cast<uint8_t>(buffer[2]) | (static_cast<uint8_t>(buffer[3]) << 8), 271);
  EXPECT_STREQ(buffer + 21, "alarms");
}

TEST_F(HwapiTest, Touch) {
  uint16_t status = 0;
  struct Case {
    uint32_t bits;
    // Bit 0 gives 0x20 and bit 1 gives 0x08; 0x10 appears when neither is set. With both, 0x20 +
    // 0x08 = 0x28.
    uint16_t status;
  } cases[] = {{0, 0x10}, {1, 0x20}, {2, 0x08}, {3, 0x28}};
  for (const Case& c : cases) {
    drivers::PutNumber("Touch.Status", c.bits);
    EXPECT_EQ(HWAPI_TouchGetStatus(&status), HWAPI_Success);
    EXPECT_EQ(status, c.status) << c.bits;
  }
  EXPECT_EQ(HWAPI_TouchGetStatus(nullptr), HWAPI_InvalidArgument);
  EXPECT_EQ(HWAPI_TouchLock(), HWAPI_Success);
  EXPECT_EQ(HWAPI_TouchDisable(), HWAPI_Success);
  EXPECT_EQ(drivers::GetNumber("Touch.Enabled", 1), 0u);
  uint32_t id = 0;
  drivers::PutNumber("Touch.HwCfgHigh", 0x12);
  drivers::PutNumber("Touch.HwCfgLow", 0x34);
  EXPECT_EQ(HWAPI_TouchGetHwCfg(&id), HWAPI_Success);
  // The high setting goes into the upper 16 bits and the low one into the lower: 0x12 << 16 plus
  // 0x34.
  EXPECT_EQ(id, 0x120034u);
  char small[19], big[100];
  // The fill makes visible where the copy stops. The version is cut to 20 bytes with no
  // terminator, so the text must be read with its length, and 19 bytes of room are too few.
  std::memset(big, 'x', sizeof(big));
  EXPECT_EQ(HWAPI_TouchGetVersion(small, sizeof(small)), HWAPI_InsufficientBuffer);
  drivers::PutSetting("Touch.Version", "Controller firmware 12.34.56");
  EXPECT_EQ(HWAPI_TouchGetVersion(big, sizeof(big)), HWAPI_Success);
  EXPECT_EQ(std::string(big, 20), "Controller firmware ");
  EXPECT_EQ(big[20], 'x');  // exactly 20 bytes copied
  EXPECT_EQ(HWAPI_TouchRegisterCallback(nullptr), HWAPI_NotSupported);
}

TEST_F(HwapiTest, MemoryAreasPersistAndErase) {
  const HWAPI_Guid guid{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  HwapiMemoryArea* area = nullptr;
  // Kind 3 is refused as an argument, while kind 2 is valid and fails just because the area does
  // not exist yet.
  EXPECT_EQ(HWAPI_MemoryOpen(&guid, 3, &area), HWAPI_InvalidArgument);
  EXPECT_EQ(HWAPI_MemoryOpen(&guid, 2, &area), HWAPI_Failure);  // not created yet
  ASSERT_EQ(HWAPI_MemoryCreate(&guid, 2, 64, u"alarms", &area), HWAPI_Success);
  uint32_t size = 0;
  EXPECT_EQ(HWAPI_MemoryGetSize(area, &size), HWAPI_Success);
  EXPECT_EQ(size, 64u);
  const char data[] = "journal";
  EXPECT_EQ(HWAPI_MemoryWrite(area, 10, data, sizeof(data)), HWAPI_Success);
  // data is 8 bytes with its terminator, so 60 + 8 = 68 runs past the 64 bytes of the area. The
  // write is refused.
  EXPECT_EQ(HWAPI_MemoryWrite(area, 60, data, sizeof(data)), HWAPI_Failure);  // past the end
  EXPECT_EQ(HWAPI_MemoryClose(&area), HWAPI_Success);
  EXPECT_EQ(area, nullptr);
  // Closing cleared the handle, and closing an empty handle succeeds, so a second close does no
  // harm. A null pointer to the handle is an error.
  EXPECT_EQ(HWAPI_MemoryClose(&area), HWAPI_Success);
  EXPECT_EQ(HWAPI_MemoryClose(nullptr), HWAPI_InvalidArgument);

  ASSERT_EQ(HWAPI_MemoryOpen(&guid, 2, &area), HWAPI_Success);
  char back[sizeof(data)] = {0};
  EXPECT_EQ(HWAPI_MemoryRead(area, 10, back, sizeof(back)), HWAPI_Success);
  EXPECT_STREQ(back, "journal");
  EXPECT_EQ(HWAPI_MemoryErase(area), HWAPI_Success);
  EXPECT_EQ(HWAPI_MemoryRead(area, 10, back, 1), HWAPI_Success);
  EXPECT_EQ(static_cast<uint8_t>(back[0]), 0xFF);
  EXPECT_EQ(HWAPI_MemoryRead(nullptr, 0, back, 1), HWAPI_InvalidArgument);
  HWAPI_MemoryClose(&area);

  // A kind without a driver eraser is filled with erased bytes.
  ASSERT_EQ(HWAPI_MemoryCreate(&guid, 1, 16, u"x", &area), HWAPI_Success);
  // Zeros are written first so that the 0xFF found later can come from the erase alone.
  uint8_t zeros[16] = {0};
  HWAPI_MemoryWrite(area, 0, zeros, sizeof(zeros));
  EXPECT_EQ(HWAPI_MemoryErase(area), HWAPI_Success);
  uint8_t after[16];
  HWAPI_MemoryRead(area, 0, after, sizeof(after));
  EXPECT_EQ(std::vector<uint8_t>(after, after + 16), std::vector<uint8_t>(16, 0xFF));
  HWAPI_MemoryClose(&area);

  // The limit of 8 bytes is below the 64 asked for, which the caller sees as OutOfMemory.
  drivers::PutNumber("Nvram.MaxAreaSize", 8);
  const HWAPI_Guid other{1, 2, 3, {0}};
  EXPECT_EQ(HWAPI_MemoryCreate(&other, 2, 64, u"big", &area), HWAPI_OutOfMemory);
}

// The bytes of an area's file, read past the memory layer.
std::vector<char> AreaFileBytes(const std::string& dir) {
  // Takes the first file in the folder, so it fits tests in which exactly one area exists.
  boost::filesystem::directory_iterator it(boost::filesystem::path(dir) / "nvram");
  std::ifstream file(it->path().string(), std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A write is in the area's file as soon as it returns, while the area stays
// open, and also when the writer is killed right after it.
TEST_F(HwapiTest, MemoryWritesReachTheFileAtOnceAndSurviveAKill) {
  const HWAPI_Guid guid{0x0BADF00D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  HwapiMemoryArea* area = nullptr;
  ASSERT_EQ(HWAPI_MemoryCreate(&guid, 2, 32, u"journal", &area), HWAPI_Success);
  EXPECT_EQ(HWAPI_MemoryWrite(area, 4, "abc", 3), HWAPI_Success);
  std::vector<char> bytes = AreaFileBytes(dir);
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(std::string(bytes.data() + 4, 3), "abc");
  // The byte after "abc" still has its erased value: the write touched offsets 4 to 6 and nothing
  // beyond.
  EXPECT_EQ(static_cast<uint8_t>(bytes[7]), 0xFF);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child uses the handle inherited from the parent. SIGKILL follows at once and runs no
    // destructors or flushes, so bytes held back in the process would be lost.
    HWAPI_MemoryWrite(area, 20, "killed", 6);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  bytes = AreaFileBytes(dir);
  EXPECT_EQ(std::string(bytes.data() + 20, 6), "killed");
  char back[6] = {0};
  // The parent's own handle, open since before the fork, sees the child's bytes as well.
  EXPECT_EQ(HWAPI_MemoryRead(area, 20, back, 6), HWAPI_Success);
  EXPECT_EQ(std::string(back, 6), "killed");
  HWAPI_MemoryClose(&area);
}

// An area opened before its file was replaced and opened again writes and
// reads the new file, as every handle of the path does, though its
// transfers skip the driver's requests.
TEST_F(HwapiTest, AnAreaOpenedBeforeItsFileWasReplacedTakesTheNewFile) {
  const HWAPI_Guid guid{0x5EED, 7, 8, {9, 10, 11, 12, 13, 14, 15, 16}};
  HwapiMemoryArea* early = nullptr;
  ASSERT_EQ(HWAPI_MemoryCreate(&guid, 2, 16, u"kept", &early), HWAPI_Success);
  EXPECT_EQ(HWAPI_MemoryWrite(early, 0, "old", 3), HWAPI_Success);
  boost::filesystem::directory_iterator it(boost::filesystem::path(dir) / "nvram");
  const std::string path = it->path().string();
  {
    // A new file of the same size under the area's name.
    const std::string fresh = path + ".new";
    // The stream is a temporary and closes here, so the new file is complete before it takes over
    // the name.
    std::ofstream(fresh, std::ios::binary) << std::string(16, 'n');
    boost::filesystem::rename(fresh, path);
  }
  HwapiMemoryArea* late = nullptr;
  // This second open is what brings the new file in; the handle in early is expected to follow it.
  ASSERT_EQ(HWAPI_MemoryOpen(&guid, 2, &late), HWAPI_Success);
  EXPECT_EQ(HWAPI_MemoryWrite(early, 4, "via", 3), HWAPI_Success);
  char back[3] = {0};
  EXPECT_EQ(HWAPI_MemoryRead(late, 4, back, 3), HWAPI_Success);
  EXPECT_EQ(std::string(back, 3), "via");
  EXPECT_EQ(HWAPI_MemoryRead(early, 0, back, 3), HWAPI_Success);
  // "old" went into the replaced file, so reading it here would mean that early still used that
  // one.
  EXPECT_EQ(std::string(back, 3), "nnn");
  const std::vector<char> bytes = AreaFileBytes(dir);
  ASSERT_EQ(bytes.size(), 16u);
  // Sixteen times n with "via" at offsets 4 to 6 leaves four n before it and one more within the
  // first eight bytes.
  EXPECT_EQ(std::string(bytes.data(), 8), "nnnnvian");
  HWAPI_MemoryClose(&early);
  HWAPI_MemoryClose(&late);
}

// The mapped bytes of an area are the area: a copy into them reads back
// through the calls and is in the file; once the area was opened again in
// a newer file they say so, and the calls take the new file.
TEST_F(HwapiTest, TheMappedBytesOfAnAreaAreItsBytesUntilItsFileIsReplaced) {
  const HWAPI_Guid guid{0xB17E5, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  HwapiMemoryArea* area = nullptr;
  ASSERT_EQ(HWAPI_MemoryCreate(&guid, 2, 16, u"mapped", &area), HWAPI_Success);
  HwapiMemoryBytes view;
  EXPECT_EQ(HWAPI_MemoryGetBytes(nullptr, &view), HWAPI_InvalidArgument);
  ASSERT_EQ(HWAPI_MemoryGetBytes(area, &view), HWAPI_Success);
  ASSERT_TRUE(view.IsFresh());
  ASSERT_EQ(view.size, 16u);
  EXPECT_EQ(view.bytes[0], 0xFF);  // erased, as the calls read it
  // Writes straight into the mapping, with no call in between. The checks after it find the bytes
  // through HWAPI_MemoryRead and in the file while the area is still open.
  std::memcpy(view.bytes + 2, "map", 3);
  char back[3] = {0};
  EXPECT_EQ(HWAPI_MemoryRead(area, 2, back, 3), HWAPI_Success);
  EXPECT_EQ(std::string(back, 3), "map");
  EXPECT_EQ(std::string(AreaFileBytes(dir).data() + 2, 3), "map");

  boost::filesystem::directory_iterator it(boost::filesystem::path(dir) / "nvram");
  const std::string path = it->path().string();
  std::ofstream(path + ".new", std::ios::binary) << std::string(16, 'n');
  boost::filesystem::rename(path + ".new", path);
  HwapiMemoryArea* again = nullptr;
  ASSERT_EQ(HWAPI_MemoryOpen(&guid, 2, &again), HWAPI_Success);
  // A holder of mapped bytes has to ask this before using them again. Once it is false, the bytes
  // must be fetched anew, as current does below.
  EXPECT_FALSE(view.IsFresh());
  EXPECT_EQ(HWAPI_MemoryWrite(area, 8, "new", 3), HWAPI_Success);
  // "map" is missing from offset 2 because it went into the replaced file. "new" stands at offsets
  // 8 to 10, with eight n before it and five after.
  EXPECT_EQ(std::string(AreaFileBytes(dir).data(), 16), "nnnnnnnnnewnnnnn");
  HwapiMemoryBytes current;
  ASSERT_EQ(HWAPI_MemoryGetBytes(again, &current), HWAPI_Success);
  ASSERT_TRUE(current.IsFresh());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(current.bytes) + 8, 3), "new");
  HWAPI_MemoryClose(&area);
  HWAPI_MemoryClose(&again);
}

// An area whose making fails half way (here a file-size limit; a full disk
// or a kill are alike) is not there afterwards: the next start makes it
// whole, instead of finding a short one whose writes beyond the cut fail.
TEST_F(HwapiTest, AnAreaThatCouldNotBeMadeWholeIsNotLeftBehind) {
  const HWAPI_Guid guid{0x5EED, 7, 8, {1, 2, 3, 4, 5, 6, 7, 8}};
  const uint32_t size = 64 * 1024;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The area needs 64 KiB and the child may write 4 KiB per file, so its making breaks off. With
    // the signal ignored, that arrives as a failed write and not as the end of the child.
    const struct rlimit limit { 4096, 4096 };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    HwapiMemoryArea* child = nullptr;
    ::_exit(HWAPI_MemoryCreate(&guid, 2, size, u"history", &child) == HWAPI_Success ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // The child's exit code is turned round: 0 means that the creation failed as it should.
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the area was made in spite of the limit";
  HwapiMemoryArea* area = nullptr;
  EXPECT_EQ(HWAPI_MemoryOpen(&guid, 2, &area), HWAPI_Failure) << "a short area was left behind";
  // Runs just when the check above has failed, so that the handle is not left open for the rest of
  // the test.
  if (area) HWAPI_MemoryClose(&area);
  const boost::filesystem::path nvram = boost::filesystem::path(dir) / "nvram";
  EXPECT_TRUE(boost::filesystem::is_empty(nvram)) << "the making left a file behind";

  // The limit applied to the child alone, so the same request now succeeds here.
  ASSERT_EQ(HWAPI_MemoryCreate(&guid, 2, size, u"history", &area), HWAPI_Success);
  uint32_t got = 0;
  EXPECT_EQ(HWAPI_MemoryGetSize(area, &got), HWAPI_Success);
  EXPECT_EQ(got, size);
  // Writes the last four bytes, offsets 65532 to 65535, which a shortened file would not have.
  EXPECT_EQ(HWAPI_MemoryWrite(area, size - 4, "last", 4), HWAPI_Success);
  HWAPI_MemoryClose(&area);
}

TEST_F(HwapiTest, ColorDepthAndThreadSet) {
  uint16_t depth = 0;
  EXPECT_EQ(HWAPI_DisplayGetColorDepth(nullptr), HWAPI_InvalidArgument);
  // The depth is read from the display driver's setting, so the value stored here is the one the
  // next call must return.
  drivers::PutNumber("Display.ColorDepth", 16);
  EXPECT_EQ(HWAPI_DisplayGetColorDepth(&depth), HWAPI_Success);
  EXPECT_EQ(depth, 16);
  EXPECT_EQ(HWAPI_Initialize(), HWAPI_Success);
  EXPECT_EQ(HWAPI_Deinitialize(), HWAPI_Success);
  EXPECT_EQ(RemoveShellOverlay(), HWAPI_Success);
}

}  // namespace
