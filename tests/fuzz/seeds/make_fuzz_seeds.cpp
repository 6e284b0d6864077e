// Writes the seeds of every fuzz target with the fixture writers and the
// runtime's own writers:
//   make_fuzz_seeds <dir>      one folder per target, <dir>/<target>/<seed>
// The plain build replays them (ctest fuzz_replay_<target>); scripts/fuzz
// starts each run from them. An input that a run found and that was mended
// becomes a seed here, written by the same writers.
#include "alarm/Alarm.h"
#include "alarm/AlarmContainer.h"
#include "alarm/FlashHistory.h"
#include "alarm/KdxFlash.h"
#include "alarm/MemoryGuids.h"
#include "device/Hwapi.h"
#include "project/config/AppStateFile.h"
#include "tests/alarm/AlarmTestSupport.h"
#include "tests/fixtures/DemoPlant.h"
#include "tests/fixtures/DemoProject.h"
#include "tests/fixtures/FontFiles.h"
#include "tests/fixtures/ImageFiles.h"
#include "tests/fixtures/MqttBrokerPackets.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/Q2QFrameWriter.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/ScriptAssembler.h"
#include "tests/fuzz/support/UserLogEnvironment.h"
#include "tests/recipe/RecipeMix.h"
#include "tests/trend/TrendTestSupport.h"
#include "tests/users/UsersProject.h"
#include "trend/GraphBlock.h"
#include "utility/PathFunctions.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Content of one seed file, byte for byte. It is a vector rather than a string so that arbitrary
// bytes, zeros included, carry no text meaning.
typedef std::vector<std::uint8_t> Bytes;
// The seeds of one target. Main writes each entry to a file named by its key, so a key has to be a
// valid file name and unique within its target.
typedef std::map<std::string, Bytes> Seeds;

// Takes the string's own length, so zero bytes inside a std::string are kept, but a plain literal
// passed here ends at its first zero. No encoding is converted: the text reaches the seed as the
// bytes the source literal has.
Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Puts one byte in front for the targets that take their first byte as a selector. In
// fuzz_trend_files, for example, it is tested with data[0] % 2 and the content starts at data + 1.
// A target that reads the whole input as its file must get the bytes without it.
Bytes Prefixed(std::uint8_t first, const Bytes& rest) {
  Bytes bytes(1, first);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// A file that cannot be opened gives an empty vector and no message. The seed made from it is then
// empty, or just its selector byte, and main still writes it and counts it.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A folder of its own below the output for a writer that writes files.
// Empty on every run: a seed made from what a writer leaves must not grow
// with what earlier runs of the suite left there.
std::string WorkDir(const std::string& out, const std::string& name) {
  // The trailing slash is part of the result, as callers append file names directly. A second call
  // with the same name wipes what the first one left, so callers read their files into memory
  // before they return.
  const std::string dir = out + "/.work/" + name + "/";
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing. On a first run, when there is no
  // such folder yet, it simply removes nothing.
  std::filesystem::remove_all(dir, ignored);
  KPN::Utility::CreatePath(dir);
  return dir;
}

// Builds a fresh writer on each call, so a caller may change or break its copy without touching
// the seeds of another. The language file seeds and two of the project file seeds come from it,
// and a change here alters all of them.
Fixtures::ProjectWriter SmallProject() {
  Fixtures::ProjectWriter writer("line4");
  Fixtures::Communication comm;
  comm.name = "PLC1";
  writer.AddCommunication(comm);
  // One tag per code, named Tag0 to Tag3 in this order.
  const std::uint8_t codes[] = {Fixtures::CodeBool, Fixtures::CodeInt16, Fixtures::CodeFloat, Fixtures::CodeString};
  for (unsigned i = 0; i < 4; ++i) {
    Fixtures::TagSpec tag;
    tag.code = codes[i];
    writer.AddCommTag(0, "Tag" + std::to_string(i), tag);
  }
  writer.AddText("Start");
  // A text outside ASCII, so that the written files hold more than single-byte characters.
  writer.AddText("Grüße");
  return writer;
}

// The language text file a project writes, as written.
std::string LanguageFile(const std::string& out) {
  // The option has to be set before WriteTo, since the file is read back from the folder that call
  // fills. If it is not there the result is an empty string.
  Fixtures::ProjectWriter writer = SmallProject();
  writer.SetLanguageFile(true);
  const std::string dir = WorkDir(out, "language");
  writer.WriteTo(dir);
  std::ifstream in(dir + "appl/lang/" + writer.LanguageFileName(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The leading byte differs from seed to seed (0, 1, 2, 22 and 3), while the texts themselves all
// go in as the source's bytes: "Größe" under the leading 2 is not converted here.
Seeds Charset(const std::string&) {
  return {{"utf16", Prefixed(0, FromText("Grüße, Ωμέγα, 東京 \xF0\x9F\x98\x80"))},
          {"units", Prefixed(1, {0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8})},
          {"latin1", Prefixed(2, FromText("Größe 5 °C"))},
          {"greek", Prefixed(22, FromText("Ωμέγα"))},
          {"broken", Prefixed(3, {0xC3, 0x28, 0xE2, 0x82, 0xF0, 0x9F, 0x98})}};
}

// The small file holds one entry "s" in the section "standard", the pair fuzz_settings_xml asks
// for first, so its section reading has id 7 with the text "A" to find.
Seeds SettingsXml(const std::string& out) {
  return {
      {"language", FromText(LanguageFile(out))},
      {"small", FromText("<?xml version=\"1.0\"?>\n<language><standard><s id=\"7\">A</s></standard></language>\n")}};
}

// The second seed is the language file with one font put into its empty font list, which gives the
// target's ReadFont loop an entry to read.
Seeds TextTable(const std::string& out) {
  std::string fonts = LanguageFile(out);
  // Must match the writer's output exactly, line break and both spaces included. When it does not,
  // find returns npos, nothing is replaced and the "fonts" seed silently equals the "language"
  // seed.
  const std::string empty = "<fonts>\n  </fonts>";
  const std::size_t at = fonts.find(empty);
  if (at != std::string::npos)
    fonts.replace(at, empty.size(),
                  "<fonts>\n    <font id=\"1\" facename=\"DejaVu Sans\" filename=\"DejaVuSans.ttf\" "
                  "sizefactor=\"100\" regular=\"1\" bold=\"0\" italic=\"0\"/>\n  </fonts>");
  // This call clears and rewrites the work folder. The string changed above is already in memory
  // and is not affected.
  return {{"language", FromText(LanguageFile(out))}, {"fonts", FromText(fonts)}};
}

// A screen with two items and one value text. Both damaged seeds are made from the same valid
// bytes, so each differs from "screen" by its one break alone.
Seeds ScreenFile(const std::string&) {
  Fixtures::ScreenSpec screen;
  screen.name = "Main";
  Fixtures::ItemSpec line;
  line.typeId = 2;
  line.record = Fixtures::LineRecord(1, 2, 30, 40, 0xFF0000, 2);
  Fixtures::ItemSpec shape;
  shape.index = 1;
  shape.typeId = 3;
  shape.record = Fixtures::ShapeRecord(0x0000FF, 0x00FF00, 1);
  screen.items = {line, shape};
  screen.valueTexts = {Fixtures::ValueTextSpec{5, {Fixtures::ValueRefSpec{}}}};
  const Bytes file = Fixtures::BuildScreenFile(screen);
  return {{"screen", file},
          {"empty", Fixtures::BuildScreenFile(Fixtures::ScreenSpec())},
          {"cut-item", Fixtures::BreakScreen(file, Fixtures::ScreenBreak::FirstItemTruncated)},
          {"many-items", Fixtures::BreakScreen(file, Fixtures::ScreenBreak::ItemCountTooLarge)}};
}

Seeds RecipeElementFile(const std::string&) {
  Fixtures::RecipeElementFileSpec spec;
  spec.entryCount = 4;
  spec.maxNameLength = 10;
  spec.dataLineLength = 40;
  spec.headerLineLength = 30;
  // The last element has an empty name and the largest values of its fields, 0xFFFFFFFF for 32
  // bits and 255 for a byte, next to two ordinary ones.
  spec.elements = {{"plc.valve", 11, 5, 3, 1}, {"speed", 12, 11, 54, 2}, {"", 0xFFFFFFFFu, 255, 255, 3}};
  return {{"elements", Fixtures::RecipeElementFileBytes(spec)}};
}

// Names follow the position in the list: seed0, seed1 and so on. Inserting a code in the middle
// therefore gives every later one a new name.
Seeds Script(const std::string&) {
  Seeds seeds;
  const std::vector<Bytes> codes = Fixtures::InterpreterSeeds();
  for (std::size_t i = 0; i < codes.size(); ++i) seeds["seed" + std::to_string(i)] = codes[i];
  return seeds;
}

// Main uses this for two targets, project_file and project_runtime, so a seed added here lands in
// both folders. SmallProject runs once per seed, which keeps the truncation out of the intact
// "small" file.
Seeds ProjectFile(const std::string&) {
  return {{"demo", Fixtures::MakeDemoProject().Build()},
          {"plant", Fixtures::MakeDemoPlantProject().Build()},
          {"small", SmallProject().Build()},
          {"cut-tags", SmallProject().Build(Fixtures::Break::TruncateTags)}};
}

// The simulated file mixes hexadecimal, negative, unit and text values over two sections. The
// dynamics file puts valid entries beside odd ones: a Ramp with two fields where Ramp.Level has
// five, a Lag that names itself, and a Sawtooth with 1e-300 as its last field.
Seeds CommIni(const std::string&) {
  return {{"demo", FromText(Fixtures::MakeDemoProject().CommIni())},
          {"plant", FromText(Fixtures::MakeDemoPlantProject().CommIni())},
          {"simulated", FromText("[Communication0]\nName=PLC1\nTypeId=0x00010101\nUpdateCycle=50\n"
                                 "Value.Level=42\nValue.Speed=-3.5\nValue.Wait=250ms\nValue.Text=abc\n"
                                 "Missing=A B\nBlockRead.Slow=4000\nAccess.Level=3\n\n"
                                 "[Communication1]\nName=PLC2\nConnectionLost=true\nErrorKind=2\n"
                                 "DateTimeEnabled=1\nDateTimeElements=6\n")},
          {"dynamics", FromText("[Communication0]\nValue.Pump=true\nRamp.Level=2,0,100,Pump,-1\nLag.Temp=Set,5\n"
                                "Sine.Wave=10,5,4\nSawtooth.Saw=0,100,1e-300\nRamp.Bad=1,2\nLag.Self=Self,0\n")}};
}

// Map.Big sits on the edge of the address range: a double takes four 16-bit registers, so from
// 65534 it would reach 65537, past the last address 65535. The "bad" file has entries that each
// break one rule, such as port 99999 above 65535, or bit16 where a register's bits end at 15.
Seeds ModbusMapping(const std::string&) {
  return {
      {"device", FromText("[Communication0]\nName=Dev\nDriver=ModbusTcp\nHost=127.0.0.1\nPort=1502\nUnitId=3\n"
                          "ResponseTimeout=500\nMaxRegisters=10\nMap.Speed=holding:0\nMap.Temp=holding:4:float:low\n"
                          "Map.Name=holding:6:string3\nMap.Alarm=holding:9:bit5\nMap.In=input:1:int32\n"
                          "Map.Run=coil:0\nMap.Door=discrete:1\nMap.Big=holding:65534:double\n"
                          "4:12.3.0.1=x\n")},
      {"bad", FromText("[Communication0]\nDriver=ModbusTcp\nPort=99999\nUnitId=-1\nMaxRegisters=0\n"
                       "Map.A=holding\nMap.B=coil:1:float\nMap.C=input:x\nMap.D=holding:1:string0\n"
                       "Map.E=holding:1:bit16\nMap.F=holding:1:int16:sideways\n9:1.2.3.4=y\n4:1.99.0.0=z\n")}};
}

Seeds Q2QStream(const std::string&) {
  typedef Fixtures::Q2QFrameWriter W;
  W request;
  request.U8(7).U16(3).Text("Tag1").U32(0x01000000);
  // Five frames in one stream, so the reader has to find where each ends and the next begins.
  const W::Bytes frames =
      W::Join({W::CompletionByte(5, 1), W::CompletionText(6, 0, "done"), W::TagListRequest(7, 1, 0, 10, 11, {1, 2, 3}),
               W::Callback(0, 12, true), request.Frame(3, 8)});
  // A header, then five zero bytes, then a complete frame. What follows the header is no proper
  // body, and the reader has to come back into step to see the completion behind it.
  W::Bytes resync = W::Header(4, 9, 8, 0x1234);
  const W::Bytes after = W::CompletionByte(10, 0);
  resync.insert(resync.end(), 5, 0);
  resync.insert(resync.end(), after.begin(), after.end());
  return {{"frames", Bytes(frames.begin(), frames.end())}, {"resync", Bytes(resync.begin(), resync.end())}};
}

// Frames of each service the serving runtime offers its web processes, in
// the layouts their clients write.
Seeds Q2QServices(const std::string&) {
  // One writer serves all the chains below: each ends in Frame, and the next starts on the same w,
  // which relies on Frame leaving the writer empty. Frame takes the service number first. The
  // second number differs for each request, while pushed messages carry 0xFFFFFFFF.
  typedef Fixtures::Q2QFrameWriter W;
  W w;
  std::vector<W::Bytes> frames;
  // Tags (service 2): subscribe, publish, sync, update, assign-and-write.
  frames.push_back(w.U8(2).U16(3).U32(1).U32(2).U32(4).Frame(2, 1));
  // Two tag values, each as id, u16 length and bytes: tag 1 with 4 bytes holding 42, tag 4 with 8
  // raw bytes. The length has to match what follows it, or the rest of the frame is read out of
  // place.
  frames.push_back(w.U8(0).U16(2).U32(1).U16(4).U32(42).U32(4).U16(8).Raw(W::Bytes(8, 0x3F)).Frame(2, 0xFFFFFFFF));
  // A count of two, then the two tag ids. The update below has the same form, and the last tag
  // frame has it with a count of one.
  frames.push_back(w.U8(1).U16(2).U32(1).U32(5).Frame(2, 2));
  frames.push_back(w.U8(6).U16(2).U32(2).U32(3).Frame(2, 3));
  frames.push_back(w.U8(4).U32(5).Text("abc").Frame(2, 4));
  frames.push_back(w.U8(3).U16(1).U32(2).Frame(2, 5));
  // Alarms (service 4): an entry, the requests without arguments, a mask, a flag.
  frames.push_back(w.U8(0).U8(0).U8(6).U8(2).U32(7).U32(9).U8(0).U16(1).U32(0x01020304).U8(1).U32(5).Frame(4, 6));
  // Numbers these frames 8, 9, 13 and 14, which stay clear of 6 before them and 20 after them.
  for (std::uint8_t code : {1, 2, 6, 7}) frames.push_back(w.U8(code).Frame(4, 7 + code));
  frames.push_back(w.U8(3).U16(2).U8(1).U8(0).Frame(4, 20));
  frames.push_back(w.U8(4).U8(1).Frame(4, 21));
  // System messages (service 6): id, text, level, action.
  frames.push_back(w.U32(20).Text("remote").U32(1).U32(0).Frame(6, 0xFFFFFFFF));
  // Special functions (service 3): id, two parameters, button, value, caller.
  frames.push_back(w.U16(0x0C00).U32(1).Text("").U32(0).Text("x").U32(0).U16(1).U8(1).Frame(3, 22));
  frames.push_back(W::CompletionByte(23, 1));
  // Communication emulation (service 5): a tag list, a flag command, a
  // text query, a switch.
  frames.push_back(W::TagListRequest(24, 1, 0, 25, 26, {1, 2, 99}));
  // The numbers inside the payload come from the same running count as the frame's own: 27 and 28
  // within, 29 for the frame. The text query does the same with 31 and 32 inside frame 33.
  frames.push_back(w.U8(5).U8(10).U8(0).U16(27).U16(28).U8(1).Frame(5, 29));
  frames.push_back(w.U8(5).U8(11).U8(0).Frame(5, 30));
  frames.push_back(w.U8(5).U8(2).U8(0).U16(31).U16(1).U16(32).Frame(5, 33));
  // Graphs (service 9): start block 1, its state, a restart and a redraw
  // of its controls, a stop.
  frames.push_back(w.U8(0).U16(1).U16(1).Frame(9, 34));
  // Operations 2, 3 and 4 get the numbers 35, 36 and 37, filling the gap between the start (34)
  // and the stop (38).
  for (std::uint8_t operation : {2, 3, 4}) frames.push_back(w.U8(operation).U16(1).Frame(9, 33 + operation));
  frames.push_back(w.U8(0).U16(1).U16(0).Frame(9, 38));
  // A remote message whose action shuts the runtime down (and one that
  // ends it): the main loop takes the shutdown order from the handler.
  const W::Bytes shutdown = w.U32(20).Text("remote").U32(2).U32(1).Frame(6, 0xFFFFFFFF);
  // The last field is the action: 0 in the ordinary message above, 1 for the shutdown, 2 here.
  // Both orders are seeds of their own, because frames placed behind one of them would go to a
  // runtime that is already ending.
  const W::Bytes exit = w.U32(21).Text("remote").U32(2).U32(2).Frame(6, 0xFFFFFFFF);
  // Recipes (service 7): a load, a save with values, a rename, a search, a
  // copy to the next entry, the labels' refresh.
  std::vector<W::Bytes> recipes;
  // The recipe and user frames form a separate seed, so their numbers may start again at 30
  // without meeting the same numbers in "frames".
  recipes.push_back(w.U8(1).U8(1).U16(0).U16(1).Frame(7, 30));
  recipes.push_back(w.U8(0).U8(1).U16(0).U16(2).U16(2).U32(1).U16(4).U32(9).U32(5).U16(2).Text("x").Frame(7, 31));
  recipes.push_back(w.U8(6).U8(1).U16(0).U16(0).U8(0).Text("Renamed").Frame(7, 32));
  recipes.push_back(w.U8(12).U8(1).U16(0).Text("T").U8(1).Frame(7, 33));
  recipes.push_back(w.U8(9).U8(1).U16(0).U16(1).Frame(7, 34));
  recipes.push_back(w.U8(20).U8(1).U16(0).Frame(7, 35));
  // User management (service 8): the user list, a history, failed logins,
  // a language, a creation, a lock and a deletion.
  recipes.push_back(w.U8(0).U8(0).Frame(8, 40));
  recipes.push_back(w.U8(3).U32(0).U8(3).Frame(8, 41));
  recipes.push_back(w.U8(5).U32(1).U8(3).U16(8).Frame(8, 42));
  recipes.push_back(w.U8(12).U32(0).U8(2).Frame(8, 43));
  recipes.push_back(w.U8(7).Text("made").Text("pass1").U16(1).U32(0).Frame(8, 44));
  recipes.push_back(w.U8(9).U32(1).Frame(8, 45));
  recipes.push_back(w.U8(8).Text("").U32(2).Frame(8, 46));
  // Join turns each list into one stream, and the frames are read in the order they were pushed. A
  // frame that builds on an earlier one has to stay behind it.
  return {{"frames", W::Join(frames)}, {"shutdown", shutdown}, {"exit", exit}, {"recipes_users", W::Join(recipes)}};
}

// What a serving runtime sends its web processes: the recipe and user
// management notifications in the layouts the runtime writes, and replies
// as the web process's waiters read them.
Seeds Q2QWebServices(const std::string&) {
  typedef Fixtures::Q2QFrameWriter W;
  W w;
  // The number every pushed notification carries in place of a request's own. The reply "loaded"
  // below has number 1 instead.
  const std::uint32_t note = 0xFFFFFFFF;
  std::vector<W::Bytes> recipes;
  recipes.push_back(w.U8(2).U16(0).U16(1).Frame(7, note));
  // The u16 before the raw bytes is their length, 3 for "abc". Raw writes no length itself, so the
  // two have to be changed together.
  recipes.push_back(w.U8(3).U16(0).U16(1).U16(0).U32(5).U16(3).Raw({'a', 'b', 'c'}).Frame(7, note));
  recipes.push_back(w.U8(6).U8(0).U16(0).U16(2).U8(0).Text("New").Frame(7, note));
  recipes.push_back(w.U8(8).U8(0xFF).U16(0).U16(2).Text("Saved").Frame(7, note));
  recipes.push_back(w.U8(18).U8(0).U16(0).U16(1).Frame(7, note));
  recipes.push_back(w.U8(19).U16(0).U16(0).U16(2).Text("One").Frame(7, note));
  recipes.push_back(w.U8(21).U16(0).U16(1).Frame(7, note));
  recipes.push_back(w.U8(22).U8(0xFF).U32(1).U32(0).Text("error").U32(2).Text("more").U8(0).Frame(7, note));
  recipes.push_back(w.U8(23).U16(0).U16(3).Frame(7, note));
  std::vector<W::Bytes> users;
  users.push_back(w.U8(1).U32(1).Frame(8, note));
  users.push_back(w.U8(4).U32(1).Text("newpw1").Frame(8, note));
  users.push_back(w.U8(5).U32(2).U8(3).U16(8).Frame(8, note));
  users.push_back(w.U8(6).U32(1).U32(9000).Frame(8, note));
  // One whole user record. The 20 before Raw is the length of the bytes after it. The user list
  // below uses the same order of fields up to and including the u16 behind those bytes, so a
  // change of the layout concerns both places.
  users.push_back(w.U8(7)
                      .U32(3)
                      .U16(0)
                      .U8(0)
                      .U8(0)
                      .Text("dora")
                      .U32(0)
                      .U32(1)
                      .U16(20)
                      .Raw(W::Bytes(20, 0x44))
                      .U16(1)
                      .U8(1)
                      .Frame(8, note));
  users.push_back(w.U8(9).U32(1).Frame(8, note));
  users.push_back(w.U8(10).U32(1).Frame(8, note));
  users.push_back(w.U8(11).U16(0).U32(1).Frame(8, note));
  users.push_back(w.U8(12).U32(0).U8(2).Frame(8, note));
  // A count of two, then an id and a name for each: 0 with "boss", 1 with "carl".
  users.push_back(w.U8(8).U32(1).U16(2).U32(0).Text("boss").U32(1).Text("carl").Frame(8, note));
  // Replies: loaded values, a copied entry, the user list, a history.
  const W::Bytes loaded = w.U8(1).U16(2).U32(1).U16(4).U32(9).U32(5).U16(2).Raw({'x', 'y'}).Frame(1, 1);
  // Ends in Payload, not in Frame like the notifications, and so does the history. The u16 after
  // the first byte is the number of users, one here.
  const W::Bytes list = w.U8(0)
                            .U16(1)
                            .U32(0)
                            .U16(0)
                            .U8(0)
                            .U8(0)
                            .Text("boss")
                            .U32(0)
                            .U32(1)
                            .U16(20)
                            .Raw(W::Bytes(20, 0x40))
                            .U16(0)
                            .U32(48)
                            .U16(10)
                            .U8(1)
                            .U8(3)
                            .U16(152)
                            .Payload();
  // A chain that follows a Payload starts on a new writer. Only after Frame is w used again as it
  // is.
  w = W();
  // The u16 counts the bytes behind it: 4 for the u32 and 20 raw ones make 24.
  const W::Bytes history = w.U8(0).U16(24).U32(1).Raw(W::Bytes(20, 0x41)).Payload();
  return {{"recipes", W::Join(recipes)},
          {"users", W::Join(users)},
          {"loaded", loaded},
          {"user_list", list},
          {"history", history}};
}

Seeds Q2QWebDataServices(const std::string&) {
  typedef Fixtures::Q2QFrameWriter W;
  W w;
  const std::uint32_t note = 0xFFFFFFFF;
  std::vector<W::Bytes> frames;
  // Tags (service 2): a publish of two shared tags, one naming a tag the
  // web process does not share, a write's result with its user-log record.
  frames.push_back(w.U8(0).U16(2).U32(1).U16(4).U32(42).U32(4).U16(8).Raw(W::Bytes(8, 0x3F)).Frame(2, note));
  // Tag 3 with a 4-byte value. The publish before it names tags 1 and 4.
  frames.push_back(w.U8(0).U16(1).U32(3).U16(4).U32(1).Frame(2, note));
  // Carries number 3 rather than 0xFFFFFFFF, as it answers a request instead of being pushed.
  frames.push_back(w.U8(5).U8(1).U8(1).U8(2).Text("Tag1 = 5").Frame(2, 3));
  // Alarms (service 4): a pushed entry, then a whole list of one.
  frames.push_back(w.U8(0).U8(0).U8(6).U8(2).U32(7).U32(9).U8(0).U16(1).U32(0x01020304).U8(1).U32(5).Frame(4, note));
  // The same alarm entry as in the push above, field for field, behind a u16 count of one. If the
  // entry's layout changes, both frames and the one in Q2QServices have to follow.
  frames.push_back(
      w.U8(5).U16(1).U8(0).U8(6).U8(2).U32(7).U32(9).U8(0).U16(1).U32(0x01020304).U8(1).U32(5).Frame(4, note));
  // Graphs (service 9): new samples, running, a restart and a redraw.
  frames.push_back(w.U8(1).U16(1).Frame(9, note));
  frames.push_back(w.U8(2).U16(1).U8(1).Frame(9, note));
  for (std::uint8_t operation : {3, 4}) frames.push_back(w.U8(operation).U16(2).Frame(9, note));
  // Replies: a success byte with tag values, and a special function's
  // result with a message raised there (one that asks to shut down).
  const W::Bytes values = w.U8(1).U8(1).U16(1).U32(1).U16(4).U32(17).Payload();
  w = W();
  // The u16 is the number of messages, two. Each is id, text, level and action: "remote" with
  // action 0, then "stop" with action 1, the shutdown.
  const W::Bytes function =
      w.U8(1).U16(2).U32(20).Text("remote").U32(1).U32(0).U32(20).Text("stop").U32(2).U32(1).Payload();
  return {{"pushes", W::Join(frames)}, {"values", values}, {"function", function}};
}

Seeds SettingsFiles(const std::string& out) {
  // The state file is written by the runtime's own class into a work folder and read back, so this
  // seed follows that class whenever its format changes.
  const std::string dir = WorkDir(out, "appstate");
  {
    AppStateFile state;
    state.SetPath(dir);
    const Bytes header(656, 0);
    bool reset = false;
    state.Load("fuzz", header.data(), reset);
    state.SetKeyboardPos(1, 10, 20, false);
    state.SetWindowPos(-5, 7, false);
    state.SetU16List("General.CurrentConversions", {1, 0, 2}, false);
    // The file has to be on disk before the ReadAll below. The inner block also ends the life of
    // the state object before that.
    state.Save(true);
  }
  // The leading byte is 0 for both ini texts and 1 for the state file. Without the file in the
  // folder, the last seed would be the single byte 1.
  return {{"kdx.ini", Prefixed(0, FromText("[Performance]\nScreenCacheMaxCount=12\nOverlapCheck=0\n"
                                           "[Scheduler]\nStrategy = 1\n[General]\nUseK8StringHandling=true\n"))},
          {"kdx.ini-unknown", Prefixed(0, FromText("[Performance]\nNoSuchKey=1\n"))},
          {"AppState", Prefixed(1, ReadAll(dir + "AppState"))}};
}

// The journal areas and the used start of the history segments, in the
// layout of the fuzz target: journal (2500 bytes), then the segments.
Bytes FlashImage(std::uint32_t segmentBytes) {
  // Areas are appended in a fixed order, the journal first and whole, then the start of the first
  // history area. With the 2500 journal bytes named above and 256 segment bytes the image is 2756
  // bytes long. Reordering the calls would move every part away from where the target looks for
  // it.
  Bytes image;
  auto append = [&image](const char* guidText, std::uint32_t kind, std::uint32_t size, std::uint32_t keep) {
    const HWAPI_Guid guid = Alarm::ParseGuid(guidText);
    HwapiMemoryArea* area = nullptr;
    // Preset to 0xFF, so an area that cannot be opened still fills its place in the image and the
    // parts after it keep their offsets.
    Bytes bytes(size, 0xFF);
    if (HWAPI_MemoryOpen(&guid, kind, &area) == HWAPI_Success) {
      HWAPI_MemoryRead(area, 0, bytes.data(), size);
      HWAPI_MemoryClose(&area);
    }
    // Only the first keep bytes go into the image although the whole area was read. keep must not
    // exceed size, or the end iterator would lie past the buffer.
    image.insert(image.end(), bytes.begin(), bytes.begin() + keep);
  };
  for (std::uint32_t a = 0; a < Alarm::KdxFlash::JournalAreaCount; ++a)
    append(Alarm::JournalAreaGuids[a], 2, Alarm::KdxFlash::JournalAreaSize, Alarm::KdxFlash::JournalAreaSize);
  append(Alarm::HistoryAreaGuids[0], 0, Alarm::FlashHistory::FlashAreaSize, segmentBytes);
  return image;
}

Seeds AlarmFlash(const std::string&) {
  // The history takes its value store as a shared pointer, but tags lives on the stack here. This
  // deleter does nothing, so the last release of the pointer does not delete a local object.
  struct NoDelete {
    void operator()(ValueStoreAbs*) const {}
  };
  Seeds seeds;
  // Device and tags are declared outside the inner block and so outlive the store. Areas are still
  // read after the store has gone, for the "closed" image.
  AlarmTest::DeviceDir device;
  AlarmTest::TagStore tags(4);
  for (int k = 0; k < 4; ++k) tags.Configure(k, false, true, true, k == 3);
  {
    auto flash = boost::make_shared<Alarm::KdxFlash>();
    Alarm::FlashHistory history(flash, boost::shared_ptr<ValueStoreAbs>(&tags, NoDelete()), AlarmTest::TagStore::Base);
    history.SetAlarmCount(4);
    Alarm::AlarmContainer loaded;
    history.Load(loaded);
    // Twelve saves over four alarms, with 1000 + i rising from 1000 to 1011. As i % 4 and i % 2
    // have the same parity, alarms 0 and 2 get only KindCame entries (alarm 0 at i = 0, 4 and 8),
    // alarms 1 and 3 only KindWent.
    for (std::uint32_t i = 0; i < 12; ++i) {
      std::int32_t index = 0;
      Alarm::AlarmContainer merged;
      history.Save(Alarm::Alarm(&tags.Alarm(i % 4), 1000 + i, i % 2 ? Alarm::Alarm::KindWent : Alarm::Alarm::KindCame),
                   Alarm::AlarmContainer(), std::vector<std::int32_t>(4, -1), index, merged);
    }
    // While the store is open its journal holds what is not written back.
    seeds["open-journal"] = FlashImage(256);
  }
  // Read after the block has destroyed the history and its flash, so this image shows the areas as
  // closing leaves them, in contrast to "open-journal".
  seeds["closed"] = FlashImage(256);
  // Journal bytes only, with no history segment behind them.
  seeds["erased"] = Bytes(Alarm::KdxFlash::JournalSize, 0xFF);
  // Found by fuzzing: a journal record reaching past its block made every
  // read of the history fail.
  Bytes beyond = {1, 0, 0, 0xFE, 0xFF, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4};
  // Fills the journal behind the 15 bytes of the record with 0xFF, up to its full size.
  beyond.resize(Alarm::KdxFlash::JournalSize, 0xFF);
  seeds["record-beyond-block"] = beyond;
  return seeds;
}

// What a broker sends after CONNECT and SUBSCRIBE, then messages.
Seeds MqttPackets(const std::string&) {
  namespace P = Fixtures::MqttBrokerPackets;
  // In "refused" the SubAck rejects one filter with 0x80 and grants the next with 0. The payload
  // of "large" takes the packet over 127 bytes, so its remaining length needs two bytes instead of
  // one.
  return {{"session", P::Join({P::ConnAck(0), P::SubAck(1, {1}), P::Publish("plant/in", "{\"a\":11}", 1, 7),
                               P::PingResp(), P::Ack(5, 2), P::UnsubAck(3)})},
          {"refused", P::Join({P::ConnAck(5), P::SubAck(1, {0x80, 0})})},
          {"large", P::Publish("plant/in", std::string(2000, 'x'))}};
}

Seeds MqttPayload(const std::string&) {
  // The array holds the largest unsigned and the smallest signed 64-bit number, which no single
  // 64-bit integer type can hold together, and 5.0, a whole number written as a fraction.
  return {{"object", FromText("{\"a\":[11,-2.5,true],\"b\":{\"c\":\"on\"},\"s\":\"off\",\"~/\":null}")},
          {"array", FromText("[18446744073709551615,-9223372036854775808,5.0]")},
          {"text", FromText("not json")}};
}

Seeds UserLog(const std::string& out) {
  const std::string root = WorkDir(out, "userlog");
  // The target builds the same kind of environment and puts its input under the same file name. If
  // the line name or the date of the environment changes, the path here and the one in
  // fuzz_user_log have to change with it.
  FuzzSupport::UserLogEnvironment environment(root);
  FuzzSupport::WriteLogRecords(environment, {"Start", "Grüße", std::string(300, 'x')});
  const Bytes whole = ReadAll(root + "log/LINE4_2024-03-05_000.csv");
  Bytes torn = whole;
  // The start of a record without a line end, 15 characters and so 30 bytes of UTF-16. The writer
  // has to cut it off again to get back to the last complete line.
  const std::string tail = "2024-03-05 08:0";
  for (char c : tail) {
    torn.push_back(std::uint8_t(c));
    torn.push_back(0);
  }
  // The third seed is the first 160 bytes of the log, or all of it if it is shorter. The number is
  // even, so the cut does not split a two-byte unit.
  return {{"log", whole},
          {"torn", torn},
          {"header-only", Bytes(whole.begin(), whole.begin() + std::min<std::size_t>(whole.size(), 160))}};
}

Seeds Image(const std::string&) {
  // The same colouring is used for every picture. The BMP sizes need row padding: rows are filled
  // up to a multiple of four bytes, so 6 pixels of 24 bits take 18 bytes and are stored as 20, and
  // 5 pixels of 8 bits are stored as 8.
  const Fixtures::PixelColour colour = Fixtures::Halves(6, 0xFF0000, 0x00FF00);
  return {{"bmp24", Fixtures::BmpImage(6, 4, colour)},
          {"bmp8", Fixtures::BmpImage(5, 3, colour, 8)},
          {"png", Fixtures::PngImage(6, 4, colour)},
          {"jpeg", Fixtures::JpegImage(8, 8, colour)}};
}

// Found by fuzzing: a face whose ascender lies below the baseline gave
// negative metrics, which the 26.6 to 16.16 conversion shifted.
Bytes WithNegativeAscender(Bytes font) {
  // The number of tables, a big-endian u16 at offset 4. All numbers in a TrueType file are
  // big-endian, hence the shifts.
  const std::size_t tables = std::size_t(font[4]) << 8 | font[5];
  for (std::size_t i = 0; i < tables; ++i) {
    // The table directory starts at byte 12 with 16 bytes per entry: tag, checksum, offset and
    // length, four bytes each. The second entry (i = 1) starts at 28, and its offset field at 36.
    const std::size_t entry = 12 + 16 * i;
    if (std::string(font.begin() + entry, font.begin() + entry + 4) != "hhea") continue;
    // Where the table lies, counted from the start of the file.
    const std::size_t at = std::size_t(font[entry + 8]) << 24 | std::size_t(font[entry + 9]) << 16 |
                           std::size_t(font[entry + 10]) << 8 | font[entry + 11];
    // The ascender follows the four version bytes of "hhea". It is a signed 16-bit number, so
    // 0x8000 is -32768. The checksum in the directory stays as it was, and a font without this
    // table is returned unchanged.
    font[at + 4] = 0x80;  // ascender -32768
    font[at + 5] = 0x00;
  }
  return font;
}

Seeds Font(const std::string&) {
  return {{"truetype", Fixtures::TrueTypeFont()},
          {"negative-ascender", WithNegativeAscender(Fixtures::TrueTypeFont())}};
}

Seeds KeyText(const std::string&) {
  // Attributes come in different orders on purpose of coverage: id before and after the text, and
  // in keysF between the keys, which run backwards. The "\\n" is a backslash and an n in the file,
  // not a line break, and one value is an escaped "<".
  return {{"keys", FromText("<?xml version=\"1.0\" encoding=\"utf-8\"?><keytexts>"
                            "<fileversion major=\"1\" minor=\"1\"/><data id=\"1000\" text=\"Enter\"/>"
                            "<data text=\"Line\\none\" id=\"1001\"/>"
                            "<keysP id=\"1\" K200=\"a\" K201=\"b\" K202=\"&lt;\" K203=\"d\"/>"
                            "<keysF K203=\"4\" K202=\"3\" id=\"2\" K201=\"2\" K200=\"1\"/></keytexts>\n")}};
}

Seeds PrinterDefinition(const std::string&) {
  const std::string laser = "// a comment\r\n#D0#<0>\r\n#D1#<1>\r\n#D2#<10>\r\n#D3#<10>\r\n#T1# < spool >\r\n";
  // The UTF-16 byte order mark for little-endian. The loop then adds a zero byte behind each
  // character, which is right only while the text above stays ASCII.
  std::string wide = "\xFF\xFE";
  for (char c : laser) wide += std::string(1, c) + '\0';
  // "laser" has CRLF line ends, a comment line and spaces inside the brackets, while "marked" has
  // a UTF-8 byte order mark and plain LF.
  return {{"laser", FromText(laser)},
          {"utf16", FromText(wide)},
          {"marked", FromText("\xEF\xBB\xBF#D2#<7>\n#T1#<lpt>\n")},
          // Found by fuzzing: margins far below zero gave a printable
          // area whose dot count did not fit its type.
          {"margins-out-of-range", FromText("#D0#<1>\n#D2#<-2147483648>\n#D3#<-2147483648>\n#D4#<-2000000000>\n")}};
}

Seeds DeviceFiles(const std::string&) {
  // The leading byte is 0 for board.ini texts and 1 for the registry text. The latter has a
  // number, a string with escaped quotes, a byte list, and a key without any value.
  return {{"board.ini", Prefixed(0, FromText("[Board]\nStatus=0\nInfo6=3.8.0\n[Display]\nWidth=800\n"
                                             "[Nvram]\nPresent=1\n"))},
          {"registry", Prefixed(1, FromText("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dornvale\\Kaveno]\n"
                                            "\"DragSensitivity\"=dword:00000005\n\"Name\"=sz:\"Line \\\"4\\\"\"\n"
                                            "\"Raw\"=hex(3):01,02,ff\n[HKEY_CURRENT_USER\\Empty]\n"))},
          // Found by fuzzing: a value named as the section a change goes
          // to, outside any section, could not be written back and ended
          // the program.
          {"board-value-outside-sections", Prefixed(0, FromText("Board=1\n"))}};
}

Seeds UserData(const std::string&) {
  // Starts from the same four users as the other seed, so the two files differ by the history
  // depth and what follows from it.
  Fixtures::PwmWriter shallow = UsersTest::FourUsers();
  shallow.historyDepth = 0;
  return {{"four-users", UsersTest::FourUsers().Build()}, {"no-history", shallow.Build()}};
}

Seeds RecipeData(const std::string& out) {
  const std::string project = WorkDir(out, "recipe");
  // Both folders are created before WriteMix writes the project. The table is then read back from
  // data.
  KPN::Utility::CreatePath(project + "data");
  KPN::Utility::CreatePath(project + "appl");
  RecipeTest::WriteMix(project, {RecipeTest::MixLine(false, "First", 10, "1.0000000e+00", "abc"),
                                 RecipeTest::MixLine(true, "Locked", 20, "2.5000000e+00", "lock"),
                                 RecipeTest::MixLine(false, "", 0, "0.0000000e+00", "")});
  return {{"three-entries", ReadAll(project + "data/Mix.tab")}};
}

// An archive as a graph block saves it, and a data file of the block that
// the target reads (id 4, tags 1 to 3, ten slots).
Seeds TrendFiles(const std::string& out) {
  // The block has to match the one fuzz_trend_files creates, with id 4 and three tags, or the
  // target would get files that belong to a different block. The tags are therefore added in the
  // same way, three doubles first thing in a new environment.
  const std::string dir = WorkDir(out, "trend");
  auto env = std::make_shared<TrendTest::FakeEnvironment>(dir);
  std::uint32_t tags[3];
  for (auto& tag : tags) tag = env->AddTag<double>(0);
  env->texts = {{100, "Line1.Temp"}, {101, "Line1.Pressure"}, {102, "Line2.Speed"}, {200, "arch"}};
  Fixtures::GraphBlockSpec spec;
  spec.id = 4;
  spec.archiving = true;
  spec.directoryText = 200;
  // Tag i takes text 100 + i as its name, so the third one is "Line2.Speed".
  for (int i = 0; i < 3; ++i) spec.tags.push_back({tags[i], 100u + i});
  Fixtures::GraphSectionWriter section;
  section.Add(spec);
  {
    GraphBlockManager manager(env, false);
    TrendTest::Create(manager, section);
    manager.InitGraphArchives();
    Trend::GraphBlock& block = *manager.GetBlock(0);
    manager.StartStopGraphBlock(4, 1, 1);
    // Five samples, one second of 1000 units apart: the first tag runs from 10 to 14, the second
    // from 0.5 upwards in thirds, and the third keeps its 0. The clock moves before each Sample,
    // so no two samples share a time.
    for (int i = 0; i < 5; ++i) {
      env->store.GetValue(tags[0])->Set(10 + i);
      env->store.GetValue(tags[1])->Set(0.5 + i / 3.0);
      env->now += 1000;
      block.Sample();
    }
    // The block is stopped before the archive is requested. The name is set before
    // ProcessArchiveRequest, which is the call that acts on both; "x" together with the directory
    // text "arch" leads to arch/x.gdb, read below.
    manager.StartStopGraphBlock(4, 0, 1);
    block.SetArchiveRequest(0x0C0D);
    block.GetArchiveNameValue()->SetText("x");
    block.ProcessArchiveRequest();
  }
  // The data file is composed by hand rather than saved by a block. It has a record for each of
  // the ten slots while count is 5 and the oldest slot is 2, so the used part does not begin at
  // the front.
  Fixtures::TdbSpec tdb;
  tdb.blockId = 4;
  tdb.tagIds = {tags[0], tags[1], tags[2]};
  tdb.count = 5;
  tdb.oldestSlot = 2;
  // Slot 2, for example, gets the base time plus 2000 and the values 2, 1 and -3.
  for (int k = 0; k < 10; ++k) tdb.records.push_back({env->utcBase + 1000u * k, {double(k), k / 2.0, -k * 1.5}});
  // Runs the work still queued before the archive is read back.
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  // The target takes an even first byte as an archive and an odd one as the data file.
  return {{"archive", Prefixed(0, ReadAll(dir + "arch/x.gdb"))}, {"data-file", Prefixed(1, Fixtures::TdbBytes(tdb))}};
}

Seeds PrefetchFile(const std::string&) {
  Seeds seeds;
  // Places the index entry of list 1 in front of the file, so that one seed carries both.
  auto seed = [&seeds](const std::string& name, const std::vector<Fixtures::PrefetchEntrySpec>& list) {
    const Fixtures::PrefetchFile file = Fixtures::BuildPrefetchFile({{1, list}});
    const std::pair<std::uint16_t, std::uint32_t> at = file.index.at(1);
    // A u16 and a u32, low byte first, six bytes in all. The pair 5 and 300 would become 05 00 2C
    // 01 00 00.
    Bytes bytes = {std::uint8_t(at.first),       std::uint8_t(at.first >> 8),   std::uint8_t(at.second),
                   std::uint8_t(at.second >> 8), std::uint8_t(at.second >> 16), std::uint8_t(at.second >> 24)};
    bytes.insert(bytes.end(), file.bytes.begin(), file.bytes.end());
    seeds[name] = bytes;
  };
  seed("screens", {{2, 255, 5}, {3, 255, 1}, {65104, 7, 2}});
  seed("keep-option", {{0xFFFF, 255, 9}, {2, 255, 5}, {65002, 0, 1}, {4, 255, 0}, {5, 255, 3}});
  return seeds;
}

// The webcam client's inputs: a camera's answers and streams made of real
// JPEG pictures (the first two bytes pick the piece of the input and the
// size of the reads).
Seeds WebcamHttp(const std::string&) {
  const Bytes picture = Fixtures::JpegImage(16, 12, Fixtures::Plain(0x336699));
  const std::string jpeg(picture.begin(), picture.end());
  // The stated length is that of the real picture, so the reader can take the part by its length
  // and finds the next boundary right behind it.
  const std::string part = "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(picture.size()) +
                           "\r\n\r\n" + jpeg + "\r\n";
  // The target takes selector % 4 as the reader and 1 + piece % 64 as the read size. Selector 0
  // with 7 is a stream read 8 bytes at a time. Selector 4 picks the stream too, but its bit 4
  // makes the boundary empty, which is why that seed has bare pictures.
  auto with = [](std::uint8_t selector, std::uint8_t piece, const std::string& text) {
    Bytes bytes{selector, piece};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
  };
  return {
      {"stream", with(0, 7, part + part)},
      {"stream-no-boundary", with(4, 13, jpeg + jpeg)},
      {"challenge", with(1, 0, "Digest realm=\"cam\", qop=\"auth,auth-int\", nonce=\"abc\", opaque=\"x\"")},
      {"url", with(2, 0, "https://us%40er:pw@[::1]:8443/a?b=c#d")},
      {"answer", with(
                     3, 5,
                     "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=frame\r\n"
                     "Transfer-Encoding: chunked\r\n\r\n" +
                         [&] {
                           const std::string body = part + part;
                           char size[16];
                           // A chunk starts with its size in hexadecimal: 1000 bytes would be
                           // "3e8". The whole body goes into one chunk and the zero chunk behind
                           // it ends the answer. The buffer holds up to 13 digits with the line
                           // end and the final zero.
                           std::snprintf(size, sizeof size, "%zx\r\n", body.size());
                           return std::string(size) + body + "\r\n0\r\n\r\n";
                         }())},
      {"refusal", with(3, 1,
                       "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\n"
                       "Content-Length: 0\r\n\r\n")},
  };
}

// Bodies of "/API" requests for the tree of WebTagTree.h (profile "op",
// key "k1", tags 10 to 19 under folder 1).
Seeds ApiRequest(const std::string&) {
  // The login members without braces, to be put inside each object.
  const std::string op = R"("profile":"op","key":"k1")";
  // 1e39 is above the range of a 32-bit float, and 18446744073709551615 is the largest unsigned
  // 64-bit number. "nul-in-key" is given as bytes, since a literal would end at the zero.
  // ReplayMain hands the "empty" seed on as a null pointer with size 0.
  return {
      {"read-all", FromText("{" + op + R"(,"get":[1,10,11,99,-1]})")},
      {"write-each", FromText("{" + op +
                              R"(,"set":{"10":5,"11":0.1,"12":"-1","13":1e39,"14":true,"15":null,)"
                              R"("16":"-9","17":18446744073709551615,"18":"1","+19":-5}})")},
      {"read-and-write", FromText("{" + op + R"(,"get":[10],"set":{"10":"x","-1":1,"abc":2}})")},
      {"viewer", FromText(R"({"profile":"viewer","key":"v1","get":[1],"set":{"10":1}})")},
      {"wrong-key", FromText(R"({"profile":"op","key":"k2"})")},
      {"not-json", FromText("{\"key\":")},
      {"empty", Bytes()},
      {"nul-in-key", Bytes{'{', '"', 'k', 'e', 'y', '"', ':', '"', 'k', 0, '1', '"', '}'}},
      // Nesting deeper than a thread's stack would take a recursive parse.
      {"deep", Bytes(200000, '[')},
  };
}

// Bodies of hyp write requests: a u16 count, the ids, then the values.
Seeds HypValues(const std::string&) {
  // A u32 with the high byte first, so 10 becomes 00 00 00 0A. It also writes plain values and
  // string lengths, not just ids.
  const auto id = [](std::uint32_t v) {
    return Bytes{std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
  };
  const auto join = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // In "each-type" ten ids come first, then ten values in the same order; the second is id 11's
  // string, the length 3 and "abc". "string-too-long" announces 0x7FFFFFFF bytes and has two, and
  // "short" counts five ids but holds one.
  return {
      {"each-type", join({{0, 10},
                          id(10),
                          id(11),
                          id(12),
                          id(13),
                          id(14),
                          id(15),
                          id(16),
                          id(17),
                          id(18),
                          id(19),
                          id(0xFFFFFFF9),
                          id(3),
                          {'a', 'b', 'c'},
                          {0xEE, 0x6B, 0x28, 0x00},
                          id(0x3F000000),
                          id(1),
                          {0x40, 0x02, 0, 0, 0, 0, 0, 0},
                          {0xFF, 0xFF, 0xFF, 0xFD, 0xE7, 0x17, 0x2A, 0x00},
                          {0xF9, 0xCC, 0xD8, 0xA1, 0xC5, 0x08, 0, 0},
                          id(1),
                          id(0xFFFFFFFB)})},
      {"string-too-long", join({{0, 2}, id(11), id(10), id(0x7FFFFFFF), {'a', 'b'}})},
      {"folder-and-unknown", join({{0, 2}, id(1), id(99), id(5), id(5)})},
      {"short", Bytes{0, 5, 0, 0, 0, 10}},
  };
}

// The readers of HTTP request parts, by their selector byte.
Seeds HttpInput(const std::string&) {
  // The "frames" text is split into several literals because a hex escape takes in every hex digit
  // after it: "\x03abc" in one piece would read as a single escape. The URL ends in two bad
  // escapes, one with no hex digits and one cut off.
  return {
      {"url", Prefixed(0, FromText("/index.html%20a%zz%4"))},
      {"cookie", Prefixed(1, FromText("theme=dark; SID=1234;\nSID"))},
      {"host", Prefixed(2, FromText("[fe80::1]:8443"))},
      {"host_name", Prefixed(2, FromText("panel.local:80"))},
      {"mime", Prefixed(3, FromText("/style/site.css"))},
      {"frames", Prefixed(4, FromText("\x03"
                                      "abc"
                                      "\x42"
                                      "de"))},
  };
}

// What clients send on the web port, as the guard in front of the web
// library reads it (the first byte picks the size of the pieces): pipelined
// requests with a body, a head too long, and an upgrade with its frames.
Seeds StreamGuard(const std::string&) {
  const std::string upgrade =
      "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n\r\n";
  // Lengths are given explicitly because the second header holds a zero byte, where a plain
  // literal would end. Its 0xfe stands for a masked frame whose length follows in two bytes,
  // 0x007e or 126, matching the 126 characters behind the mask.
  const std::string frames = std::string(
                                 "\x82\x83\x01\x02\x03\x04"
                                 "abc",
                                 9) +
                             std::string("\x82\xfe\x00\x7e\x01\x02\x03\x04", 8) + std::string(126, 'p') +
                             std::string("\x89\x80\x01\x02\x03\x04", 6);
  // The target reads in pieces of first byte % 16 + 1, so the 3 of "pipelined" means 4 bytes and
  // the 0 of "unmasked" one byte at a time. The 300 characters in "long_head" go past the limit of
  // 200 the target sets. "unmasked" lacks the mask bit that a client's frames must have.
  return {
      {"pipelined", Prefixed(3, FromText("POST /API HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}GET / HTTP/1.1\r\n\r\n"))},
      {"long_head", Prefixed(1, FromText("GET / HTTP/1.1\r\nCookie: " + std::string(300, 'c') + "\r\n\r\n"))},
      {"frames", Prefixed(5, FromText(upgrade + frames))},
      {"unmasked", Prefixed(0, FromText(upgrade + std::string("\x82\x03"
                                                              "abc",
                                                              5)))},
  };
}

// The web visualisation's readers: a visualisation table of two records
// (first byte 0), browser messages (1) and a command line with a log port (2).
Seeds VisuInput(const std::string&) {
  Bytes table = {0};
  // Appends one record: four u32 with the low byte first (next and the three text lengths), 20
  // further bytes of which the last is 1, then the texts without terminators. The fixed part is
  // therefore 16 + 20 = 36 bytes.
  const auto record = [&table](std::uint32_t next, const std::string& name, const std::string& key) {
    const std::string group = "G";
    for (std::uint32_t v : {next, std::uint32_t(name.size()), std::uint32_t(group.size()), std::uint32_t(key.size())})
      for (int i = 0; i < 4; ++i) table.push_back(std::uint8_t(v >> (8 * i)));
    for (int i = 0; i < 20; ++i) table.push_back(i == 19 ? 1 : 0);
    for (const std::string* t : {&name, &group, &key}) table.insert(table.end(), t->begin(), t->end());
  };
  // The position of the second record: 36 fixed bytes, 4 for "Main", 1 for "G" and 1 for "/" make
  // 42. It has to be adapted when one of these texts changes. The last record has 0 here.
  record(36 + 4 + 1 + 1, "Main", "/");
  record(0, "Line", "/line1");
  // "identity" has 28 bytes between the selector and its two-character address, which makes 30 and
  // just meets the target's check of address size + 28. The seeds with selector 3 pass through all
  // readers of that case; in "origin" the line break separates the two arguments of IsSameOrigin.
  return {
      {"table", table},
      {"pointer", {1, 11, 0, 0, 0, 10, 0, 20, 0}},
      {"identity",
       {1, 25, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 7, 1, 0, 0, 2, 0, 0, 0, 'a', 'b'}},
      {"gesture", {1, 20, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
      {"log_port", Prefixed(2, FromText("-project p -dbglogpath \"tcpserver:5000\" -web 1"))},
      {"url", Prefixed(3, FromText("/Line1/../login.html"))},
      {"cookie", Prefixed(3, FromText("theme=1; SID=6fa459ea-ee8a-3ca4-894e-db77e160355e"))},
      {"origin", Prefixed(3, FromText("http://panel:80\npanel"))},
  };
}

// Hyp WebSocket messages for the tree of WebTagTree.h: the first byte logs
// the session in as "op" (1) or not (0); messages are split at 0xFF.
Seeds HypRequests(const std::string&) {
  // A message is a u16 kind, a u16 count and that many u32 ids, high byte first: kind 2 with the
  // ids 10, 11 and 1.
  const Bytes read = {0, 2, 0, 3, 0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 1};
  const Bytes types = {0, 3, 0, 2, 0, 0, 0, 12, 0, 0, 0, 14};
  // The values follow the ids in the same order: 5 for id 10, then for id 11 the length 2 and
  // "ab".
  const Bytes write = {0, 4, 0, 2, 0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 5, 0, 0, 0, 2, 'a', 'b'};
  const Bytes subscribe = {0, 5, 0, 1, 0, 0, 0, 1};
  const Bytes unsubscribe = {0, 6, 0, 1, 0, 0, 0, 1};
  // Has no count; the name and the key each follow their own u16 length, 6 and 2.
  const Bytes login = {0, 1, 0, 6, 'v', 'i', 'e', 'w', 'e', 'r', 0, 2, 'v', '1'};
  // Puts 0xFF between the messages but not before the first or after the last. Login and read give
  // 1 + 14 + 1 + 16 = 32 bytes. A message that itself held 0xFF would be split there, so none of
  // those above may contain it.
  const auto messages = [](std::uint8_t first, std::initializer_list<Bytes> parts) {
    Bytes all(1, first);
    bool more = false;
    for (const Bytes& part : parts) {
      if (more) all.push_back(0xFF);
      all.insert(all.end(), part.begin(), part.end());
      more = true;
    }
    return all;
  };
  // "login" starts without a session and logs in by message instead. In "short" the first message
  // ends in the middle of its count, and the second has kind 7, one above those used here.
  return {
      {"logged-in", messages(1, {read, types, write, subscribe, unsubscribe})},
      {"anonymous", messages(0, {read, write, subscribe})},
      {"login", messages(0, {login, read})},
      {"short", messages(1, {Bytes{0, 2, 0}, Bytes{0, 7, 0, 0}})},
  };
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong call returns 2, a seed that cannot be written returns 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <dir>\n");
    return 2;
  }
  const std::string out = argv[1];
  // The key is the folder name and has to be the name under which the target's replay looks for
  // its seeds. The map is walked in sorted order, not as listed, so no function may rely on what
  // another one left behind.
  const std::map<std::string, std::function<Seeds(const std::string&)>> targets = {
      {"charset", Charset},
      {"settings_xml", SettingsXml},
      {"text_table", TextTable},
      {"screen_file", ScreenFile},
      {"recipe_element_file", RecipeElementFile},
      {"project_file", ProjectFile},
      {"comm_ini", CommIni},
      {"q2q_stream", Q2QStream},
      {"modbus_mapping", ModbusMapping},
      {"q2q_services", Q2QServices},
      {"q2q_web_services", Q2QWebServices},
      {"q2q_web_data_services", Q2QWebDataServices},
      {"settings_files", SettingsFiles},
      {"alarm_flash", AlarmFlash},
      {"user_log", UserLog},
      {"script", Script},
      {"api_request", ApiRequest},
      {"hyp_values", HypValues},
      {"http_input", HttpInput},
      {"stream_guard", StreamGuard},
      {"hyp_requests", HypRequests},
      {"visu_input", VisuInput},
      {"image", Image},
      {"font", Font},
      {"key_text", KeyText},
      {"printer_definition", PrinterDefinition},
      {"device_files", DeviceFiles},
      {"user_data", UserData},
      {"recipe_data", RecipeData},
      {"trend_files", TrendFiles},
      {"prefetch_file", PrefetchFile},
      {"project_runtime", ProjectFile},
      {"webcam_http", WebcamHttp},
      {"mqtt_packets", MqttPackets},
      {"mqtt_payload", MqttPayload},
  };
  int written = 0;
  for (const auto& target : targets) {
    const std::string dir = out + "/" + target.first + "/";
    KPN::Utility::CreatePath(dir);
    // The function gets the output folder for its work files and returns the finished seeds. The
    // temporary map lives until the loop ends, so the references into it stay valid.
    for (const auto& seed : target.second(out)) {
      // An existing seed of the same name is replaced. Other files in the folder are left alone,
      // so a seed that was renamed or dropped here stays on disk, and is replayed, until someone
      // removes it.
      std::ofstream file(dir + seed.first, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(seed.second.data()), std::streamsize(seed.second.size()));
      // The first failure ends the program, and the targets later in the order then get no new
      // seeds.
      if (!file) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s%s\n", dir.c_str(), seed.first.c_str());
        return 1;
      }
      ++written;
    }
  }
  std::printf("%d seeds in %s\n", written, out.c_str());
  return 0;
}
