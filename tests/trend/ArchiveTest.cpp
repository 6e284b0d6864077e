/*
 * Records samples into a graph block, sends it archive requests and checks the text archives and
 * the binary ring file left on disk. Record moves the fake clock and feeds the tags, Run hands the
 * block an action with a file name, and the file's bytes or the live series show the outcome.
 * DataFileTest adds continuous saving to the same fixture and plays restarts, in which a second
 * Make drops the old manager before it builds the new one. A file the block should find at
 * creation is written before Make, one it should load on request after it.
 */
#include "tests/fixtures/KillAtRandom.h"
#include "tests/trend/BlockFixture.h"
#include "trend/FileManager.h"
#include "utility/WorkQueue.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using Fixtures::GraphBlockSpec;
using Fixtures::GraphSectionWriter;
using Trend::FileManager;
using Trend::GraphBlock;
using TrendTest::FakeEnvironment;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return boost::filesystem::exists(path); }

class ArchiveTest : public TrendTest::BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    tags[0] = env->AddTag<int>(0);
    tags[1] = env->AddTag<double>(0);
    tags[2] = env->AddTag<unsigned short>(0);
    env->texts[100] = "Line1.Temp";
    env->texts[101] = "Line1.Pressure";
    env->texts[102] = "Line2.Speed";
    env->texts[200] = "arch";
    env->texts[201] = "Trend_@start_date@_@start_time@";
  }
  // Tag i gets name text 100 + i, so the column titles follow the texts set in SetUp: tag 1 is
  // "Line1.Pressure". Capacity 10 holds nine samples, because the ring keeps one slot free; a test
  // that records more has to raise it.
  GraphBlockSpec Spec(int tagCount = 3) {
    GraphBlockSpec b;
    b.id = 4;
    b.capacity = 10;
    b.archiving = true;
    b.directoryText = 200;
    b.templateText = 201;
    for (int i = 0; i < tagCount; ++i) b.tags.push_back({tags[i], 100u + i});
    return b;
  }
  GraphBlock* Make(const GraphBlockSpec& spec) {
    GraphSectionWriter section;
    section.Add(spec);
    return BlockFixture::Make(section, true);
  }
  // Starts the block, takes one sample a second and stops it again. Sample i lies i + 1 seconds
  // after utcBase and carries 10 + i, 0.5 + i / 3 and 60000 + i, which are the rows of the golden
  // file. The unsigned short of the third tag bounds the run at 5536 samples.
  void Record(GraphBlock& b, int samples) {
    manager->StartStopGraphBlock(b.GetId(), 1, 1);
    for (int i = 0; i < samples; ++i) {
      env->store.GetValue(tags[0])->Set(10 + i);
      env->store.GetValue(tags[1])->Set(0.5 + i / 3.0);
      env->store.GetValue(tags[2])->Set((unsigned short)(60000 + i));
      // The clock moves before the sample: the first one is stamped 14:07:10 although utcBase is
      // 14:07:09, and two samples in the same second would give only one.
      env->now += 1000;
      b.Sample();
    }
    manager->StartStopGraphBlock(b.GetId(), 0, 1);
  }
  // Request and name have to be in place before ProcessArchiveRequest, which acts on both. In the
  // tests below a finished save leaves 0xFFFF as the request, while a refused load leaves its
  // action standing.
  void Run(GraphBlock& b, std::uint16_t action, const std::string& name) {
    b.SetArchiveRequest(action);
    b.GetArchiveNameValue()->SetText(name);
    b.ProcessArchiveRequest();
  }
  std::string Archive() const { return dir + "arch/"; }

  std::uint32_t tags[3];
};

// The archive of five samples from Record. The doubles have six significant digits, so 0.5 + 4 / 3
// is written as 1.83333. @DIR@ stands for the temporary folder, which differs from run to run.
const char* const Golden =
    "Filename:\t\t\tx.gdb\n"
    "Directory:\t\t\t@DIR@\n"
    "No. of graphblock:\t4\n"
    "Tag count:\t\t\t3\n"
    "Time is based on:\tCoordinated Universal Time (UTC)\n"
    "Starttime:\t\t\t05.03.2024 14:07:10\n"
    "Stoptime:\t\t\t05.03.2024 14:07:14\n"
    "No. of samples:\t\t5\n"
    "#QA9\n"
    "DD.MM.YYYY hh:mm:ss\tLine1.Temp\tLine1.Pressure\tLine2.Speed\t\n"
    "05.03.2024 14:07:10\t10\t0.5\t60000\t\n"
    "05.03.2024 14:07:11\t11\t0.833333\t60001\t\n"
    "05.03.2024 14:07:12\t12\t1.16667\t60002\t\n"
    "05.03.2024 14:07:13\t13\t1.5\t60003\t\n"
    "05.03.2024 14:07:14\t14\t1.83333\t60004\t\n";

TEST_F(ArchiveTest, SaveEqualsTheGoldenFileAndLoadsBack) {
  GraphBlock* b = Make(Spec());
  ASSERT_TRUE(b);
  Record(*b, 5);
  Run(*b, 0x0C0D, "x");
  std::string golden = Golden;
  golden.replace(golden.find("@DIR@"), 5, Archive());
  EXPECT_EQ(golden, ReadAll(Archive() + "x.gdb"));
  EXPECT_EQ(0xFFFF, b->GetArchiveRequest());

  // "x.gdb" is saved as "x.gdb.gdb".
  Run(*b, 0x0C17, "x.gdb");
  EXPECT_TRUE(Exists(Archive() + "x.gdb.gdb"));

  // Emptied first, so that the values checked below can only come from the file.
  b->ClearBuffer();
  EXPECT_EQ(0u, b->GetCount());
  Run(*b, 0x0C16, "x");
  EXPECT_EQ(5u, b->GetCount());
  EXPECT_EQ(5u, b->GetWriteIndex());
  // The text holds 1.83333 for 1.833333..., about 3.3e-6 off, hence a tolerance of 1e-5. The
  // series count back from the newest sample: index 0 is the fifth one and index 4 the first, with
  // 60000.
  EXPECT_NEAR(1.83333, b->GetLiveSeries()[1]->GetValue(0), 1e-5);
  EXPECT_EQ(14.0, b->GetLiveSeries()[0]->GetValue(0));
  EXPECT_EQ(60000.0, b->GetLiveSeries()[2]->GetValue(4));
  // GetTime takes a slot of the ring, not an age. The five rows went to slots 0 to 4, so slot 0
  // holds the oldest, one second after utcBase.
  EXPECT_EQ(env->utcBase + 1000, b->GetTime(0));
}

TEST_F(ArchiveTest, LoadingWhileRecordingIsRefused) {
  GraphBlock* b = Make(Spec());
  ASSERT_TRUE(b);
  Record(*b, 2);
  Run(*b, 0x0C0D, "x");
  manager->StartStopGraphBlock(4, 1, 1);
  Run(*b, 0x0C16, "x");
  ASSERT_FALSE(recorder->ids.empty());
  // The refusal shows as message 66, and the request stays at the load action instead of going to
  // 0xFFFF.
  EXPECT_EQ(66, recorder->ids.back());
  EXPECT_EQ(0x0C16, b->GetArchiveRequest());
}

TEST_F(ArchiveTest, RefusedLoadsAndNames) {
  GraphBlock* b = Make(Spec());
  ASSERT_TRUE(b);
  Run(*b, 0x0C1E, "relative/x");
  EXPECT_TRUE(recorder->Has("Cannot load graph file from full path: Given path is not absolute."));
  // A name that climbs out of the archive directory is refused, and the message quotes it.
  Run(*b, 0x0C16, "../../etc/passwd");
  EXPECT_FALSE(Exists(Archive() + "x.gdb"));
  EXPECT_TRUE(recorder->Has("../../etc/passwd"));
  Run(*b, 0x0C16, "missing");
  EXPECT_EQ(2, recorder->ids.back());
  // Saving an empty block makes no file.
  Run(*b, 0x0C0D, "empty");
  EXPECT_FALSE(Exists(Archive() + "empty.gdb"));

  // The header names block 5 while the block here has id 4. The stream is a temporary, closed at
  // the end of the statement, so the file is complete before the load reads it.
  std::ofstream(Archive() + "other.gdb") << "Filename:\t\t\tother.gdb\nDirectory:\t\t\t/\nNo. of graphblock:\t5\n"
                                            "Tag count:\t\t\t1\n\n\n\n\n#QA9\nDD.MM.YYYY hh:mm:ss\tLine1.Temp\t\n";
  Run(*b, 0x0C16, "other");
  EXPECT_TRUE(recorder->Has("Cannot load file. GraphBlock ID does not match"));
}

TEST_F(ArchiveTest, EarlierLayoutLoadsWithShortNamesAndRowsFollowTheStart) {
  GraphBlock* b = Make(Spec(2));
  ASSERT_TRUE(b);
  // The earlier layout has two-digit years, a dot before the seconds of the start time and tag
  // names without their prefix. The columns stand in the reverse order of the block's tags, so
  // they have to be matched by name: "Temp" goes to series 0 and "Pressure" to series 1.
  std::ofstream(Archive() + "old.gdb") << "Filename: old\nNo. of graphblock:\t4\nTag count:\t2\nx\n"
                                          "Start:\t05.03.24 14:07.09\nx\nx\nNo. of samples:\t2\nend\n"
                                          "DD.MM.YY hh:mm:ss\tPressure\tTemp\t\n"
                                          "05.03.24 13:07:09\t1.25\t7\t\n"
                                          "05.03.24 14:07:10\t2.5\t8\t\n"
                                          "05.03.24 14:07:11\t3.5\t9\t\n";
  Run(*b, 0x0C16, "old");
  // The header's sample count limits the load: it says 2, so the third row, with 3.5 and 9, is
  // left out and the second row is the newest.
  ASSERT_EQ(2u, b->GetCount());
  EXPECT_EQ(8.0, b->GetLiveSeries()[0]->GetValue(0));
  EXPECT_EQ(2.5, b->GetLiveSeries()[1]->GetValue(0));
  // The first row lay an hour before the start: moved forward.
  EXPECT_EQ(b->GetTime(1) - 1000, b->GetTime(0));
}

TEST_F(ArchiveTest, FullArchiveKeepsTheNewestRowsAndOneSlotFree) {
  GraphBlock* b = Make(Spec(1));
  ASSERT_TRUE(b);
  std::ostringstream rows;
  // Twelve rows with the values 0 to 11 for a ring that holds nine: rows 3 to 11 stay, so the
  // newest value is 11 and the one eight samples back is 3.
  for (int i = 0; i < 12; ++i) rows << "05.03.2024 14:07:" << (10 + i) << "\t" << i << "\t\n";
  std::ofstream(Archive() + "full.gdb") << "Filename:\t\t\tfull.gdb\nDirectory:\t\t\t/\nNo. of graphblock:\t4\n"
                                           "Tag count:\t\t\t1\nT\nStarttime:\t\t\t05.03.2024 14:07:10\nS\n"
                                           "No. of samples:\t\t12\n#QA9\nDD.MM.YYYY hh:mm:ss\tLine1.Temp\t\n"
                                        << rows.str();
  Run(*b, 0x0C16, "full");
  EXPECT_EQ(9u, b->GetCount());
  EXPECT_EQ(11.0, b->GetLiveSeries()[0]->GetValue(0));
  EXPECT_EQ(3.0, b->GetLiveSeries()[0]->GetValue(8));
}

// An archive saved over one of the same name, killed at any moment, leaves
// the old archive or the new one whole (here both are alike: any other
// content is a torn file).
TEST_F(ArchiveTest, ASaveKilledAtAnyMomentLeavesTheArchiveWhole) {
  GraphBlockSpec spec = Spec();
  // A ring of 2000 slots is full at 1999 samples. The large file gives a kill more time to strike
  // in the middle of a write.
  spec.capacity = 2000;
  GraphBlock* b = Make(spec);
  ASSERT_TRUE(b);
  Record(*b, 1999);
  Run(*b, 0x0C0D, "x");
  const std::string saved = ReadAll(Archive() + "x.gdb");
  ASSERT_NE(std::string::npos, saved.find("No. of samples:\t\t1999\n"));
  ASSERT_TRUE(TestSupport::KillAtRandom(
      20, [&](int) { Run(*b, 0x0C0D, "x"); },
      [&](int round) { EXPECT_TRUE(saved == ReadAll(Archive() + "x.gdb")) << round; }));
  // The next save of the same archive leaves nothing of the killed ones.
  Run(*b, 0x0C0D, "x");
  EXPECT_TRUE(saved == ReadAll(Archive() + "x.gdb"));
  // No temporary file of a killed save may stay beside the archive.
  EXPECT_EQ(std::vector<std::string>(), TestSupport::LeftBeside(Archive() + "x.gdb"));
}

TEST_F(ArchiveTest, AutomaticNamesAndTemplates) {
  // Text between two @ signs that is no known placeholder stays as it is, signs included.
  EXPECT_EQ("a@b@c", FileManager::ExpandNameTemplate("a@b@c", 0, 0));
  GraphBlockSpec spec = Spec(1);
  spec.archiveFiles = 3;
  // The last number used equals the number of files allowed, so the next automatic name starts
  // over: the file ends in _1 and the stored number goes from 3 to 1. The key 0 is the block's
  // position in the section, not its id 4.
  env->archiveNo[0] = 3;
  GraphBlock* b = Make(spec);
  ASSERT_TRUE(b);
  Record(*b, 2);
  Run(*b, 0x0C15, "");
  boost::filesystem::directory_iterator it(Archive()), end;
  std::vector<std::string> names;
  for (; it != end; ++it) names.push_back(it->path().filename().string());
  // One file proves that the stop at the end of Record saved nothing by itself, since continuous
  // saving is off here.
  ASSERT_EQ(1u, names.size());
  EXPECT_EQ(0u, names[0].find("Trend_"));
  EXPECT_NE(std::string::npos, names[0].find("_1.gdb"));
  EXPECT_EQ(1, env->archiveNo[0]);
}

TEST_F(ArchiveTest, DirectoriesResolve) {
  GraphBlock* b = Make(Spec(1));
  ASSERT_TRUE(b);
  FileManager& f = b->GetFileManager();
  ASSERT_TRUE(f.SetDirectory("", false));
  EXPECT_EQ(dir + "data/", f.GetDirectory());
  env->dataPath = dir + "d/";
  // With a data path set, the relative directory goes below it; backslashes become slashes and a
  // closing slash is added.
  ASSERT_TRUE(f.SetDirectory("archive\\trend", true));
  EXPECT_EQ(dir + "d/archive/trend/", f.GetDirectory());
}

// ---- the continuous-saving data file ----

class DataFileTest : public ArchiveTest {
 protected:
  GraphBlockSpec Saving(bool resume) {
    GraphBlockSpec s = Spec(2);
    s.continuousSaving = true;
    s.resume = resume;
    return s;
  }
  std::string Tdb() const { return Archive() + "GraphBlock_4.tdb"; }
};

// The size is 20 bytes of header, 4 for each tag id and, for each slot, 8 for the time and 8 per
// tag: 20 + 2 * 4 + 10 * 24 = 268. The file has its full length from creation, so recording does
// not make it grow.
TEST_F(DataFileTest, TwoTagsAndTenSlotsGive268Bytes) {
  GraphBlock* b = Make(Saving(true));
  ASSERT_TRUE(b);
  EXPECT_EQ(268u, boost::filesystem::file_size(Tdb()));
  Record(*b, 5);
  EXPECT_EQ(268u, boost::filesystem::file_size(Tdb()));
  const std::string bytes = ReadAll(Tdb());
  std::uint32_t count, oldest;
  // The count lies at byte 8 and the oldest record's position at byte 12. That position is a byte
  // offset: 28 is 20 + 2 * 4, the first slot. memcpy avoids a misaligned read.
  std::memcpy(&count, bytes.data() + 8, 4);
  std::memcpy(&oldest, bytes.data() + 12, 4);
  EXPECT_EQ(5u, count);
  EXPECT_EQ(28u, oldest);
}

TEST_F(DataFileTest, RestartWithResumeBringsTheRingBack) {
  GraphBlock* b = Make(Saving(true));
  ASSERT_TRUE(b);
  Record(*b, 5);
  // Restart: the stop exported one archive; the restore brings count and
  // write index back.
  b = Make(Saving(true));
  ASSERT_TRUE(b);
  EXPECT_EQ(5u, b->GetCount());
  EXPECT_EQ(5u, b->GetWriteIndex());
  EXPECT_EQ(14.0, b->GetLiveSeries()[0]->GetValue(0));
}

TEST_F(DataFileTest, FullRingRestoresTheSlotBeforeTheOldest) {
  boost::filesystem::create_directories(Archive());
  Fixtures::TdbSpec spec;
  spec.blockId = 4;
  spec.tagIds = {tags[0], tags[1]};
  spec.count = 9;
  // Nine samples from slot 4 on fill slots 4 to 9 and 0 to 2. The next write goes to (4 + 9) % 10
  // = 3, the free slot before the oldest.
  spec.oldestSlot = 4;
  for (int k = 0; k < 10; ++k) spec.records.push_back({env->utcBase + 1000u * k, {double(k), k / 2.0}});
  Fixtures::WriteTdbFile(Tdb(), spec);
  GraphBlock* b = Make(Saving(true));
  ASSERT_TRUE(b);
  EXPECT_EQ(9u, b->GetCount());
  EXPECT_EQ(3u, b->GetWriteIndex());
  // A count of N is taken as N - 1.
  spec.count = 10;
  Fixtures::WriteTdbFile(Tdb(), spec);
  b = Make(Saving(true));
  ASSERT_TRUE(b);
  EXPECT_EQ(9u, b->GetCount());
}

TEST_F(DataFileTest, WithoutResumeTheDataGoToAnArchiveAndANewFileIsMade) {
  GraphBlock* b = Make(Saving(false));
  ASSERT_TRUE(b);
  manager->StartStopGraphBlock(4, 1, 1);
  for (int i = 0; i < 3; ++i) {
    env->now += 1000;
    b->Sample();
  }
  // A power failure: no stop, so no export yet.
  manager.reset();
  // An archive that dropping the manager may have left goes, so that the one counted below comes
  // from the restart. Removing a file that does not exist is no error.
  boost::filesystem::remove(Archive() + "Trend_05-03-2024_14-07-10.gdb");
  // The start set this flag; left true, the new block would begin to record as soon as it is made.
  env->running[0] = false;
  b = Make(Saving(false));
  ASSERT_TRUE(b);
  EXPECT_EQ(0u, b->GetCount());
  std::vector<std::string> archives;
  for (boost::filesystem::directory_iterator it(Archive()), end; it != end; ++it)
    if (it->path().extension() == ".gdb") archives.push_back(it->path().filename().string());
  ASSERT_EQ(1u, archives.size());
  EXPECT_NE(std::string::npos, ReadAll(Archive() + archives[0]).find("No. of samples:\t\t3\n"));
  std::string bytes = ReadAll(Tdb());
  std::uint32_t count;
  std::memcpy(&count, bytes.data() + 8, 4);
  EXPECT_EQ(0u, count);
}

// The export of the data file at a stop or a restart, killed at any moment,
// leaves the archive it writes over old or new, whole; so does the data
// file's creation.
TEST_F(DataFileTest, AnExportOrACreationKilledAtAnyMomentLeavesWholeFiles) {
  GraphBlockSpec spec = Saving(false);
  spec.capacity = 2000;
  GraphBlock* b = Make(spec);
  ASSERT_TRUE(b);
  manager->StartStopGraphBlock(4, 1, 1);
  for (int i = 0; i < 1999; ++i) {
    env->store.GetValue(tags[0])->Set(i);
    env->now += 1000;
    b->Sample();
  }
  FileManager& files = b->GetFileManager();
  const std::string tdb = "GraphBlock_4.tdb";
  // One export without a kill gives the reference content. The killed ones write the same data to
  // the same name, so any difference means a torn file.
  ASSERT_TRUE(files.ExportTdbFile(tdb));
  std::string archive;
  for (boost::filesystem::directory_iterator it(Archive()), end; it != end; ++it)
    if (it->path().extension() == ".gdb") archive = it->path().string();
  ASSERT_FALSE(archive.empty());
  const std::string exported = ReadAll(archive);
  ASSERT_NE(std::string::npos, exported.find("No. of samples:\t\t1999\n"));
  ASSERT_TRUE(TestSupport::KillAtRandom(
      15, [&](int) { files.ExportTdbFile(tdb); },
      [&](int round) { EXPECT_TRUE(exported == ReadAll(archive)) << round; }));

  // 20 + 8 + 48000 = 48028 bytes, by the same layout as the 268 above. A half-made file would be
  // shorter.
  const std::uintmax_t size = 20 + 2 * 4 + 3 * 8 * 2000;
  ASSERT_TRUE(TestSupport::KillAtRandom(
      15, [&](int) { files.CreateTdbFile(tdb); },
      [&](int round) { EXPECT_EQ(size, boost::filesystem::file_size(Tdb())) << round; }, 5000));
}

TEST_F(DataFileTest, CorruptFilesAreDeletedWithTheirMessages) {
  boost::filesystem::create_directories(Archive());
  Fixtures::TdbSpec spec;
  spec.blockId = 4;
  spec.tagIds = {tags[0], tags[1]};
  spec.badMagic = true;
  Fixtures::WriteTdbFile(Tdb(), spec);
  ASSERT_TRUE(Make(Saving(true)));
  EXPECT_TRUE(recorder->Has("Cannot load TDB file: file is corrupt. The file will be deleted."));
  EXPECT_EQ(268u, boost::filesystem::file_size(Tdb()));  // a new file

  // The magic has to be good again for the tag check to be reached. Number and order of the tags
  // fit the block; only the second id differs.
  spec.badMagic = false;
  spec.tagIds = {tags[0], tags[2]};
  Fixtures::WriteTdbFile(Tdb(), spec);
  ASSERT_TRUE(Make(Saving(true)));
  EXPECT_TRUE(recorder->Has("Tags in file are different from current graph block. The file will be deleted."));
  EXPECT_EQ(268u, boost::filesystem::file_size(Tdb()));
}

TEST_F(DataFileTest, BootMediumBlocksTheStart) {
  // The whole temporary folder counts as boot medium, and with it the archive directory below it.
  // The running flag asks for a start at creation, so both that start and the explicit one are
  // seen to be refused.
  env->bootMedium = dir;
  env->running[0] = true;
  GraphBlock* b = Make(Saving(true));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->IsBlocked());
  EXPECT_FALSE(b->IsRecording());
  manager->StartStopGraphBlock(4, 1, 1);
  EXPECT_FALSE(b->IsRecording());
  EXPECT_TRUE(recorder->Has("Cannot start GraphBlock: It is not allowed to store TDB file on boot medium."));
}

}  // namespace
