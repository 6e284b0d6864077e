#include "platform/drivers/DriverSettings.h"

#include "tests/fixtures/KillAtRandom.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DriverSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kaveno-board-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    root = pattern;
    ::setenv("KAVENO_DEVICE_DIR", root.c_str(), 1);
  }
  void TearDown() override { (void)std::system(("rm -rf '" + root + "'").c_str()); }

  std::string root;
};

// Two processes changing the board at once keep every key of both.
TEST_F(DriverSettingsTest, TwoWritingProcessesKeepEveryKeyOfBoth) {
  drivers::PutNumber("Board.Status", 1);
  const int keys = 60;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      for (int k = 0; k < keys; ++k)
        drivers::PutNumber("Writer" + std::to_string(c) + ".Key" + std::to_string(k), k + 1);
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(1u, drivers::GetNumber("Board.Status", 0));
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < keys; ++k)
      EXPECT_EQ(static_cast<uint32_t>(k + 1),
                drivers::GetNumber("Writer" + std::to_string(c) + ".Key" + std::to_string(k), 0))
          << c << " " << k;
}

// A change another process makes is seen at the next read here, also when
// that process read the board again after its write (a child of this
// process shares what it inherited, and must not take this process's news).
TEST_F(DriverSettingsTest, ReadsSeeTheWritesOfOtherProcesses) {
  struct Case {
    bool childReadsAfterWrite;
    bool childReadsBeforeWrite;
  };
  const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  uint32_t value = 10;
  for (const Case& c : cases) {
    drivers::PutNumber("Board.Status", value);
    ASSERT_EQ(value, drivers::GetNumber("Board.Status", 0));
    const uint32_t next = value + 1;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.childReadsBeforeWrite && drivers::GetNumber("Board.Status", 0) != value) ::_exit(2);
      drivers::PutNumber("Board.Status", next);
      if (c.childReadsAfterWrite && drivers::GetNumber("Board.Status", 0) != next) ::_exit(3);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.childReadsAfterWrite << c.childReadsBeforeWrite;
    EXPECT_EQ(next, drivers::GetNumber("Board.Status", 0)) << c.childReadsAfterWrite << c.childReadsBeforeWrite;
    EXPECT_EQ(next, drivers::GetNumber("Board.Status", 0)) << c.childReadsAfterWrite << c.childReadsBeforeWrite;
    value = next + 1;
  }
}

// A writer killed at any moment leaves the old file or the new one, whole.
TEST_F(DriverSettingsTest, KilledWriterLeavesTheOldOrTheNewFileWhole) {
  drivers::PutNumber("Board.Status", 1);
  unsigned last = 0;
  ASSERT_TRUE(TestSupport::KillAtRandom(
      50,
      [](int round) {
        static unsigned counter = 0;
        drivers::PutNumber("Board.Counter", static_cast<uint32_t>(round * 100000 + ++counter));
      },
      [&](int round) {
        boost::property_tree::ptree tree;
        std::ifstream in(drivers::SettingsPath());
        ASSERT_NO_THROW(boost::property_tree::read_ini(in, tree)) << round;
        EXPECT_EQ(1u, tree.get<unsigned>("Board.Status", 0)) << round;
        const unsigned counter = tree.get<unsigned>("Board.Counter", 0);
        EXPECT_GE(counter, last) << round;
        last = counter;
      }));
}

// Every read takes the file as it is now, also when it is changed in place
// between two reads to text of the same length, removed, broken or put back.
TEST_F(DriverSettingsTest, EveryReadSeesTheFileAsItIsNow) {
  struct Step {
    const char* text;  // null: no file
    uint32_t status;   // what Board.Status reads as (default 7)
  };
  const Step steps[] = {
      {"[Board]\nStatus=1\n", 1}, {"[Board]\nStatus=2\n", 2},           {"[Board]\nStatus=2\n", 2}, {nullptr, 7},
      {"[Board]\nStatus=3\n", 3}, {"[Board]\nStatus=3\nStatus=4\n", 7}, {"[Board]\nStatus=5\n", 5}, {"", 7},
      {"[Board]\nStatus=6\n", 6},
  };
  EXPECT_EQ(7u, drivers::GetNumber("Board.Status", 7));
  int index = 0;
  for (const Step& step : steps) {
    if (step.text)
      std::ofstream(drivers::SettingsPath()) << step.text;
    else
      ::unlink(drivers::SettingsPath().c_str());
    EXPECT_EQ(step.status, drivers::GetNumber("Board.Status", 7)) << index;
    EXPECT_EQ(step.status, drivers::GetNumber("Board.Status", 7)) << index;
    ++index;
  }
  // A write starts from the file as it is now.
  std::ofstream(drivers::SettingsPath()) << "[Board]\nStatus=8\n";
  drivers::PutNumber("Board.Brightness", 40);
  EXPECT_EQ(8u, drivers::GetNumber("Board.Status", 7));
  EXPECT_EQ(40u, drivers::GetNumber("Board.Brightness", 0));
}

// Inside a look the reads of one driver call see one state of the file
// and its own writes; a write inside it still keeps what another process
// wrote meanwhile; once it ends, reads see the file as it is now.
TEST_F(DriverSettingsTest, ALookSeesOneStateOfTheFileAndItsOwnWrites) {
  drivers::PutNumber("Board.Status", 1);
  const auto writeElsewhere = [](const char* key, uint32_t value) {
    const pid_t child = ::fork();
    if (child == 0) {
      drivers::PutNumber(key, value);
      ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  {
    const drivers::SettingsLook look;
    EXPECT_EQ(1u, drivers::GetNumber("Board.Status", 0));
    ASSERT_TRUE(writeElsewhere("Board.Status", 2));
    EXPECT_EQ(1u, drivers::GetNumber("Board.Status", 0));
    {
      // Looks nest: the inner one is the same look.
      const drivers::SettingsLook inner;
      EXPECT_EQ(1u, drivers::GetNumber("Board.Status", 0));
    }
    ASSERT_TRUE(writeElsewhere("Board.Other", 5));
    drivers::PutNumber("Board.Brightness", 40);
    EXPECT_EQ(40u, drivers::GetNumber("Board.Brightness", 0));
    EXPECT_EQ(2u, drivers::GetNumber("Board.Status", 0));
    EXPECT_EQ(5u, drivers::GetNumber("Board.Other", 0));
  }
  ASSERT_TRUE(writeElsewhere("Board.Status", 3));
  EXPECT_EQ(3u, drivers::GetNumber("Board.Status", 0));
  EXPECT_EQ(40u, drivers::GetNumber("Board.Brightness", 0));
}

// Every name reads as the settings tree's own look-up reads it, also names
// with more dots than a section and a key, and a section's own name.
TEST_F(DriverSettingsTest, EveryNameReadsAsTheTreeReadsIt) {
  const char* const text = "Top=1\n[Board]\nStatus=2\nodd.key=3\n[odd.section]\nKey=4\n";
  std::ofstream(drivers::SettingsPath()) << text;
  boost::property_tree::ptree tree;
  std::istringstream in(text);
  boost::property_tree::read_ini(in, tree);
  for (const char* name : {"Top", "Board.Status", "Board.odd.key", "odd.section.Key", "Board", "Board.Missing",
                           "Missing", "Top.Status", "Board.Status.Deeper", "", ".", "Board.", ".Status", "odd.section"})
    EXPECT_EQ(tree.get<std::string>(name, "default"), drivers::GetSetting(name, "default")) << name;
}

// Reading a board that has no device folder yet leaves none behind.
TEST_F(DriverSettingsTest, ReadingMakesNoDeviceFolder) {
  const std::string missing = root + "/not-yet";
  ::setenv("KAVENO_DEVICE_DIR", missing.c_str(), 1);
  EXPECT_EQ(9u, drivers::GetNumber("Board.Status", 9));
  EXPECT_NE(0, ::access(missing.c_str(), F_OK));
  drivers::PutNumber("Board.Status", 4);
  EXPECT_EQ(4u, drivers::GetNumber("Board.Status", 9));
}

// A file that cannot be read as settings is not replaced by a write.
TEST_F(DriverSettingsTest, UnreadableFileIsLeftAlone) {
  const std::string broken = "[Board]\nStatus=1\nStatus=2\n";
  std::ofstream(drivers::SettingsPath()) << broken;
  drivers::PutNumber("Board.Brightness", 50);
  EXPECT_EQ(7u, drivers::GetNumber("Board.Brightness", 7));
  std::ifstream in(drivers::SettingsPath());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(broken, text.str());
}

}  // namespace

namespace {

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

// Copies that killed writers left behind go with the next write; names that
// only look alike stay.
TEST_F(DriverSettingsTest, AWriteRemovesTheCopiesOfKilledWriters) {
  drivers::PutNumber("Board.Status", 1);
  const std::string dir = root + "/";
  const std::vector<std::string> stale = {"board.ini.a1B2c3", "board.ini.ZZZZZZ"};
  const std::vector<std::string> kept = {"board.ini.bak", "board.ini.a1B2c3d", "board.ini.a1-2c3", "xboard.ini.a1B2c3",
                                         "board.ini.dir123"};
  for (const std::string& name : stale) std::ofstream(dir + name) << "[Board]\nStatus=0\n";
  for (const std::string& name : kept)
    if (name != "board.ini.dir123") std::ofstream(dir + name) << "x";
  ASSERT_EQ(0, ::mkdir((dir + "board.ini.dir123").c_str(), 0755));

  drivers::PutNumber("Board.Brightness", 50);
  for (const std::string& name : stale) EXPECT_FALSE(Exists(dir + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(Exists(dir + name)) << name;
  EXPECT_EQ(1u, drivers::GetNumber("Board.Status", 0));
  EXPECT_EQ(50u, drivers::GetNumber("Board.Brightness", 0));
}

// A killed writer's copy never outlives the next write: after 50 kills at
// random moments and one more write, only the settings and the lock remain.
TEST_F(DriverSettingsTest, NoCopiesRemainAfterKilledWriters) {
  drivers::PutNumber("Board.Status", 1);
  ASSERT_TRUE(TestSupport::KillAtRandom(
      50,
      [](int round) {
        static unsigned counter = 0;
        drivers::PutNumber("Board.Counter", static_cast<uint32_t>(round * 100000 + ++counter));
      },
      [](int) {}));
  drivers::PutNumber("Board.Counter", 1);
  std::vector<std::string> names;
  DIR* listing = ::opendir(root.c_str());
  ASSERT_NE(nullptr, listing);
  while (const struct dirent* entry = ::readdir(listing))
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"board.ini", "board.lock"}), names);
}

// Held writes read back at once, leave the file as it was, and reach it
// all together at WriteHeld, beside what another process wrote meanwhile;
// a process that ends before WriteHeld leaves the file as it was.
TEST_F(DriverSettingsTest, HeldWritesReachTheFileTogetherAtWriteHeld) {
  const auto fileText = [] {
    std::ifstream in(drivers::SettingsPath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  drivers::PutSetting("Board.Backlight", "off");
  drivers::PutNumber("Board.Brightness", 40);
  const std::string before = fileText();

  // A process that holds and ends without WriteHeld changes nothing.
  const pid_t quitter = ::fork();
  ASSERT_GE(quitter, 0);
  if (quitter == 0) {
    drivers::HoldWrites();
    drivers::PutSetting("Board.Backlight", "on");
    ::_exit(drivers::GetSetting("Board.Backlight", "") == "on" ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(quitter, ::waitpid(quitter, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(before, fileText());

  // Another process, started before the hold, writes while this one holds.
  int go[2];
  ASSERT_EQ(0, ::pipe(go));
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1) ::_exit(2);
    drivers::PutNumber("Other.Key", 7);
    ::_exit(0);
  }
  drivers::HoldWrites();
  drivers::PutSetting("Board.Backlight", "on");
  drivers::PutNumber("Board.Brightness", 50);
  drivers::PutNumber("Board.Brightness", 60);
  EXPECT_EQ("on", drivers::GetSetting("Board.Backlight", ""));
  EXPECT_EQ(60u, drivers::GetNumber("Board.Brightness", 0));
  EXPECT_EQ(before, fileText());
  ASSERT_EQ(1, ::write(go[1], "x", 1));
  ASSERT_EQ(other, ::waitpid(other, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(go[0]);
  ::close(go[1]);
  // What the other process wrote is read here; the held keys still win.
  EXPECT_EQ(7u, drivers::GetNumber("Other.Key", 0));
  EXPECT_EQ("on", drivers::GetSetting("Board.Backlight", ""));
  EXPECT_EQ(std::string::npos, fileText().find("Backlight=on"));

  drivers::WriteHeld();
  boost::property_tree::ptree tree;
  std::istringstream in(fileText());
  ASSERT_NO_THROW(boost::property_tree::read_ini(in, tree));
  EXPECT_EQ("on", tree.get<std::string>("Board.Backlight", ""));
  EXPECT_EQ(60u, tree.get<unsigned>("Board.Brightness", 0));
  EXPECT_EQ(7u, tree.get<unsigned>("Other.Key", 0));

  // Once written, writes go to the file at once again.
  drivers::PutNumber("Board.Brightness", 70);
  std::istringstream again(fileText());
  boost::property_tree::ptree now;
  ASSERT_NO_THROW(boost::property_tree::read_ini(again, now));
  EXPECT_EQ(70u, now.get<unsigned>("Board.Brightness", 0));
}
