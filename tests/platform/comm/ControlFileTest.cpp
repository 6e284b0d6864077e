// Outside control of a running simulated PLC: the values of its control
// file reach the PLC (and its subscribers) whenever the file changes, and
// every write of the runtime lands in the record file as it happens.
#include "CommFixture.h"

#include <cstdio>
#include <sstream>

using namespace commtest;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Replace(const std::string& path, const std::string& text) {
  std::ofstream(path + ".new") << text;
  std::rename((path + ".new").c_str(), path.c_str());
}

}  // namespace

TEST_F(CommFixture, ControlFileSetsValuesAndRecordFileKeepsWrites) {
  const std::string control = dir + "/control.ini", record = dir + "/record.txt";
  kq::CommunicationProxy proxy =
      Load("[Communication0]\nUpdateCycle=10\nControlFile=" + control + "\nRecordFile=" + record + "\n");
  DataModel::Data<int> a, b;
  const CommunicationsEnd ended;
  ASSERT_TRUE(Register(proxy, a, "a"));
  ASSERT_TRUE(Register(proxy, b, "b"));
  ASSERT_TRUE(proxy.Subscribe({&a, &b}, {}, boost::function<void(bool)>()));

  Replace(control, "a=5\n  b = 7 \nno value line\n=3\n");
  ASSERT_TRUE(WaitUntil([&] { return a.GetValue() == 5 && b.GetValue() == 7; }));
  // Changed again: only what the file says now counts.
  Replace(control, "a=6\n");
  ASSERT_TRUE(WaitUntil([&] { return a.GetValue() == 6; }));
  EXPECT_EQ(7, b.GetValue());

  // The write goes through a second, unsubscribed tag on the same address:
  // the subscription's next update could otherwise put the PLC's 7 back
  // into b between the assignment and the write.
  DataModel::Data<int> writer;
  ASSERT_TRUE(Register(proxy, writer, "b"));
  writer.SetValue(9);
  ASSERT_TRUE(proxy.PriorityWriteSync({&writer}));
  EXPECT_NE(std::string::npos, ReadAll(record).find("write b=9\n"));
  EXPECT_EQ(Plc()->GetRecord().back(), "write b=9");
}
