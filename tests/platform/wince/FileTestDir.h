// A private temporary folder per test, with the device directory inside it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/wince/PathMap.h"

// Each test works in a fresh folder named by mkdtemp. SetUp keeps its path in m_root, and TearDown
// deletes it with all it holds. The device folder inside it is only named in the environment here,
// not made.
class FileTestDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    m_root = tmpl;
    ::setenv("KAVENO_DEVICE_DIR", (m_root + "/device").c_str(), 1);
    ::unsetenv("KAVENO_DEVICE_ROOT");
    ::unsetenv("TMPDIR");
  }
  void TearDown() override {
    // Write permission comes back first, because rm cannot empty a folder whose owner may not
    // write to it.
    const std::string cmd = "chmod -R u+w '" + m_root + "' 2>/dev/null; rm -rf '" + m_root + "'";
    (void)std::system(cmd.c_str());
  }
  std::u16string W(const std::string& s) const { return wince::Utf8ToWide(s); }
  // The stream is a temporary, so the text is written out and the file closed when the statement
  // ends. Older content is replaced.
  void WriteText(const std::string& native, const std::string& text) const {
    std::ofstream(native, std::ios::binary) << text;
  }
  std::string ReadText(const std::string& native) const {
    std::ifstream in(native, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& native) const {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0;
  }
  std::string m_root;
};
