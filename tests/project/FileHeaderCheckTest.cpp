/*
 * Writes small files with a chosen 32-byte prefix and runs CheckFileHeader on them, to pin down
 * which file version the caller gets when the check succeeds and when it ends the start. WriteFile
 * lays out the fields, and Check opens the file and turns a ShutDownError into -1. The version is
 * passed by reference, so its value from before a call shows whether that call wrote to it. Each
 * test has a directory of its own, removed afterwards.
 */
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "project/file/FilePrefix.h"
#include "utility/ByteOrder.h"
#include "utility/FileStream.h"
#include "utility/ShutDownError.h"

namespace {

using KPN::Utility::WriteLe32At;

// A file of the given size whose 32-byte prefix holds the fields.
std::string WriteFile(const std::string& dir, const std::string& signature, uint32_t storedSize, uint32_t compiler,
                      uint32_t fileVersion, size_t realSize) {
  std::vector<uint8_t> bytes(realSize, 0);
  // Below 32 bytes the fields do not fit, so the file stays all zeros.
  if (realSize >= 32) {
    std::copy(signature.begin(), signature.end(), bytes.begin());
    WriteLe32At(bytes, 8, storedSize);
    WriteLe32At(bytes, 12, compiler);
    WriteLe32At(bytes, 20, fileVersion);
  }
  const std::string path = dir + "/f.bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

class FileHeaderCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it has to be a writable copy.
    char tmpl[] = "/tmp/kaveno-header-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { boost::filesystem::remove_all(dir); }
  // The result, or -1 when the check ended the start (a shutdown message).
  int Check(const std::string& path, int kind, uint32_t& version) {
    KPN::Utility::FileStream stream;
    EXPECT_TRUE(stream.Open(path, 1));
    uint8_t header[32] = {};
    try {
      return KPN::Utility::CheckFileHeader(header, stream, kind, version);
    } catch (const ShutDownError&) {
      return -1;
    }
  }
  std::string dir;
};

TEST_F(FileHeaderCheck, TheFileVersionIsHandedOutBeforeAnyComparison) {
  const uint32_t runtime = KPN::DeSer::ProjectFormatVersion;
  uint32_t version = 7;
  EXPECT_EQ(Check(WriteFile(dir, "RCPREF", 32, 1, 9, 32), 2, version), -1);  // wrong compiler
  EXPECT_EQ(version, 9u);
  EXPECT_EQ(Check(WriteFile(dir, "RCPREF", 32, 1, 4, 32), 3, version), -1);  // stored recipe version below 5
  EXPECT_EQ(version, 4u);
  version = 7;
  EXPECT_EQ(Check(WriteFile(dir, "XXXXXX", 32, runtime, 9, 32), 2, version), -1);  // signature
  EXPECT_EQ(version, 9u);
  version = 7;
  EXPECT_EQ(Check(WriteFile(dir, "", 0, 0, 0, 31), 2, version), -1);  // too short: left as it was
  EXPECT_EQ(version, 7u);
  EXPECT_EQ(Check(WriteFile(dir, "PRJKV1", 32, runtime, 9, 32), 0, version), 0);
  // For kind 0 the stored 9 is not handed out; the caller gets all bits set.
  EXPECT_EQ(version, 0xFFFFFFFFu);
  EXPECT_EQ(Check(WriteFile(dir, "RCPREF", 40, 1, 5, 40), 3, version), 0);  // any compiler for stored recipes
  EXPECT_EQ(version, 5u);
}

}  // namespace
