#include "utility/File.h"

#include "tests/platform/wince/FileTestDir.h"

using KPN::Utility::File;

namespace {

class FileTest : public FileTestDir {};

TEST_F(FileTest, OpenFlagsAndPositions) {
  File f;
  EXPECT_TRUE(f.IsInvalid());
  EXPECT_FALSE(f.IsEof());  // nothing to measure
  const std::string path = m_root + "/f.bin";
  EXPECT_FALSE(f.Open(path, File::kRead | File::kOpenExisting));
  ASSERT_TRUE(f.Open(path, File::kRead | File::kWrite | File::kCreateAlways));
  EXPECT_EQ(f.GetPath(), path);
  EXPECT_TRUE(f.Write("abcdef", 6));
  uint64_t position = 0, size = 0;
  EXPECT_TRUE(f.Tell(position));
  EXPECT_EQ(position, 6u);
  EXPECT_TRUE(f.IsEof());
  EXPECT_TRUE(f.Seek(2));
  EXPECT_TRUE(f.GetSize(size));
  EXPECT_EQ(size, 6u);
  EXPECT_TRUE(f.Tell(position));
  EXPECT_EQ(position, 2u);  // the size query keeps the position
  EXPECT_FALSE(f.IsEof());
  char buffer[8];
  uint32_t read = 0;
  EXPECT_TRUE(f.Read(buffer, sizeof(buffer), read));
  EXPECT_EQ(std::string(buffer, read), "cdef");
  EXPECT_TRUE(f.Seek(100));  // beyond the end is a position too
  f.Close();
  EXPECT_TRUE(f.IsInvalid());

  // Existing-only wins over create; seek to the end on request.
  ASSERT_TRUE(f.Open(path, File::kRead | File::kWrite | File::kOpenExisting | File::kCreateAlways | File::kSeekToEnd));
  EXPECT_TRUE(f.Tell(position));
  EXPECT_EQ(position, 6u);
  // A failed open replaces the held handle all the same.
  EXPECT_FALSE(f.Open(m_root + "/missing", File::kRead | File::kOpenExisting));
  EXPECT_TRUE(f.IsInvalid());
  EXPECT_EQ(f.GetPath(), path);
  EXPECT_FALSE(f.Write("x", 1));
  EXPECT_EQ(ReadText(path), "abcdef");
}

TEST_F(FileTest, ReadOnlyHandlesRefuseWrites) {
  WriteText(m_root + "/r.txt", "data");
  File f;
  ASSERT_TRUE(f.Open(m_root + "/r.txt", File::kRead | File::kOpenExisting | File::kShareRead));
  EXPECT_FALSE(f.Write("x", 1));
  File other;
  EXPECT_TRUE(other.Open(m_root + "/r.txt", File::kRead | File::kOpenExisting | File::kShareRead));
  EXPECT_FALSE(other.Open(m_root + "/r.txt", File::kRead | File::kWrite | File::kOpenExisting));
}

}  // namespace
