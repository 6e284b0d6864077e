/*
 * Drives the registry calls through key handles and checks what callers and the stored file see. A
 * key is created or opened, its values are set and read by name, and the handle is closed. The
 * tree is kept as text in registry.txt in the device folder, so some tests read, replace or damage
 * that file between calls and expect the next call to follow it. Threads and a forked process also
 * write to one key at the same time.
 */
#include "platform/wince/Registry.h"

#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/wince/DeviceDir.h"
#include "tests/platform/wince/FileTestDir.h"

namespace {

class RegistryTest : public FileTestDir {
 protected:
  // Gives an open key that the caller has to close. A failed create marks the test as failed but
  // does not stop it.
  HKEY Create(const std::u16string& path) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    return key;
  }
  // The registry counts bytes, not characters, and the terminating null is part of the data: "r"
  // is stored as (1 + 1) * 2 = 4 bytes.
  LONG SetString(HKEY key, const std::u16string& name, const std::u16string& value) {
    return RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * 2));
  }
  // An empty return can mean an empty string or a failed query, so a caller that must tell them
  // apart passes result. The buffer is zeroed first, so shorter data without a null of its own
  // still ends properly.
  std::u16string GetString(HKEY key, const std::u16string& name, LONG* result = nullptr) {
    WCHAR buffer[256] = {};
    DWORD size = sizeof(buffer), type = 0;
    LONG r = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (result) *result = r;
    return r == ERROR_SUCCESS ? std::u16string(buffer) : std::u16string();
  }
  DWORD GetDword(HKEY key, const std::u16string& name) {
    DWORD value = 0, size = 4, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    return value;
  }
};

TEST_F(RegistryTest, CreateOpenQueryAndDelete) {
  HKEY key = nullptr;
  // Opening never creates: the key is missing until the create call below, which also makes the
  // parents Drivers and PCMCIA on the way.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\Drivers\\PCMCIA\\ATADisk", 0, 0, &key), ERROR_FILE_NOT_FOUND);
  DWORD disposition = 0;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\Drivers\\PCMCIA\\ATADisk", 0, nullptr, 0, 0, nullptr, &key, &disposition),
      ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(SetString(key, u"Folder", u"Storage Card \u00E9"), ERROR_SUCCESS);
  const DWORD d = 0x1234;
  EXPECT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), 4), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The first close has retired the handle, so closing it again is an error and not a silent
  // success.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  // Key paths match without case, and the leading backslash is optional.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"drivers\\pcmcia\\atadisk", 0, 0, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetString(key, u"FOLDER"), u"Storage Card \u00E9");
  EXPECT_EQ(GetDword(key, u"count"), 0x1234u);
  DWORD size = 0, type = 0;
  // With no buffer the call only reports type and size. The text has 14 characters, so with its
  // null it takes 15 * 2 = 30 bytes.
  EXPECT_EQ(RegQueryValueExW(key, u"Folder", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 30u);
  BYTE small[4];
  size = sizeof(small);
  // A buffer that is too small still yields the full size, so a caller can allocate 30 bytes and
  // ask again.
  EXPECT_EQ(RegQueryValueExW(key, u"Folder", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 30u);
  LONG result = 0;
  GetString(key, u"Missing", &result);
  EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key, u"folder"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"folder"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  // Deleting a key takes its subkeys with it but leaves its parent, as the two opens below show.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Drivers\\PCMCIA"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\PCMCIA\\ATADisk", 0, 0, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers", 0, 0, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, EnumeratesInNameOrder) {
  HKEY parent = Create(u"SOFTWARE\\Dornvale\\Kaveno");
  // Created out of order on purpose. Each name serves both a subkey and a value, which shows that
  // the two sets of names do not clash.
  for (const char16_t* name : {u"b", u"A", u"c"}) {
    HKEY child = nullptr;
    ASSERT_EQ(RegCreateKeyExW(parent, name, 0, nullptr, 0, 0, nullptr, &child, nullptr), ERROR_SUCCESS);
    RegCloseKey(child);
    SetString(parent, name, u"v");
  }
  std::vector<std::u16string> keys, values;
  WCHAR name[16];
  for (DWORD i = 0;; ++i) {
    // Length goes in as the buffer's room and comes out as the name's length without the null,
    // here 16 and then 1, so it must be set again in each round.
    DWORD length = 16;
    LONG r = RegEnumKeyExW(parent, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    EXPECT_EQ(length, 1u);
    keys.push_back(name);
  }
  for (DWORD i = 0;; ++i) {
    DWORD length = 16;
    LONG r = RegEnumValueW(parent, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    values.push_back(name);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"A", u"b", u"c"}));
  EXPECT_EQ(values, keys);
  // Room for one character holds "A" but not its null, so the call refuses it.
  DWORD tiny = 1;
  EXPECT_EQ(RegEnumKeyExW(parent, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  RegCloseKey(parent);
}

TEST_F(RegistryTest, SurvivesAReloadWithEveryKindOfValue) {
  HKEY key = Create(u"Comm\\ENET1\\Parms\\TcpIp");
  // Bytes that would upset a text file if written raw: a zero, a quote and a line break.
  const BYTE binary[] = {0, 1, 0xFF, '"', '\n'};
  // The literal's own null follows the written one, which gives the double null that ends a
  // multi-string: 5 units, 10 bytes.
  const char16_t multi[] = u"a\0b\0";
  ASSERT_EQ(SetString(key, u"Quote \"and\\ back", u"line\nnext \"q\" \\"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Bin", 0, REG_BINARY, binary, sizeof(binary)), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof(multi)),
            ERROR_SUCCESS);
  // The empty name stands for the key's default value. The size is 7 letters and a null, 8 * 2 =
  // 16 bytes.
  ASSERT_EQ(RegSetValueExW(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"default"), 16), ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, u"AtTheRoot", u"r"), ERROR_SUCCESS);
  RegCloseKey(key);

  // Another process replaces the file: the tree is read again.
  const std::string file = wince::DevicePath("registry.txt");
  std::string text = ReadText(file);
  ASSERT_NE(text.find("[HKEY_LOCAL_MACHINE\\Comm\\ENET1\\Parms\\TcpIp]"), std::string::npos);
  // The new text is written beside the file and renamed over it, so a reader finds either the old
  // file or the new one, never half of it.
  WriteText(file + ".new", text + "[HKEY_LOCAL_MACHINE\\Extra]\n\"N\"=dword:0000002a\n");
  ASSERT_EQ(::rename((file + ".new").c_str(), file.c_str()), 0);

  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Comm\\ENET1\\Parms\\TcpIp", 0, 0, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetString(key, u"quote \"AND\\ back"), u"line\nnext \"q\" \\");
  EXPECT_EQ(GetString(key, u""), u"default");
  BYTE got[16];
  DWORD size = sizeof(got), type = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"Bin", nullptr, &type, got, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  // Compared by length, since the data begins with a zero byte that would end a C string at once.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), size), std::string(reinterpret_cast<const char*>(binary), 5));
  size = sizeof(got);
  ASSERT_EQ(RegQueryValueExW(key, u"Multi", nullptr, &type, got, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_MULTI_SZ);
  EXPECT_EQ(size, sizeof(multi));
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"extra", 0, 0, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(key, u"N"), 42u);
  RegCloseKey(key);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, u"attheroot"), u"r");
}

TEST_F(RegistryTest, DamagedFilesReadAsFarAsTheyMakeSense) {
  const std::string file = m_root + "/device/registry.txt";
  ASSERT_TRUE(wince::MakeDirectories(m_root + "/device"));
  // Each text mixes broken lines with one good "A"=dword:1 below the root key. A broken header,
  // value or escape must cost no more than its own part. The dword:2 in the second text stands
  // below an unknown root and must not be the one found.
  const char* contents[] = {
      "[]\n[HKEY_LOCAL_MACHINE]\n\"A\"=dword:1\n",
      "garbage\n\"A\"=sz:\"x\"\n[HKEY_LOCAL_MACHINE\n\"A\"=dword:3\n[HKEY_NOWHERE\\K]\n\"A\"=dword:2\n"
      "[HKEY_LOCAL_MACHINE]\n\"A\"=dword:1\n",
      "[HKEY_LOCAL_MACHINE]\n\"A\"=hex(3):zz\n\"A\"=sz:\"unterminated\n\"A\"=hex(3\n\"A\"=dword:1\n",
      "[HKEY_LOCAL_MACHINE]\n\"\\x\n\"A\"=sz:\"\\x4\"\n\"A\"=dword:1\n",
  };
  for (const char* content : contents) {
    // No call asks for a reload, so the query itself has to notice that the file has changed since
    // the last round.
    WriteText(file, content);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, u"A"), 1u) << content;
  }
}

TEST_F(RegistryTest, ChangesOfThreadsAndProcessesAreAllKept) {
  HKEY key = Create(u"Shared");
  // The fork comes before this test starts its threads, because a child copied from a process with
  // running threads can inherit locks that nobody in it will release.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child ends with _exit, so it never reaches the checks below or the fixture's clean-up,
    // which belong to the parent.
    for (int i = 0; i < 20; ++i) {
      const DWORD v = i;
      const std::u16string name = u"child" + std::u16string(1, static_cast<char16_t>(u'a' + i));
      RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    }
    ::_exit(0);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([key, t] {
      for (int i = 0; i < 10; ++i) {
        const DWORD v = i;
        const std::u16string name = u"t" + std::u16string(1, static_cast<char16_t>(u'0' + t)) +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i));
        EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  int status = 0;
  // The child must have finished before the values are counted, or some of its writes could still
  // be on their way.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  DWORD count = 0;
  WCHAR name[32];
  for (;; ++count) {
    DWORD length = 32;
    if (RegEnumValueW(key, count, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
  }
  // The child adds 20 names and the four threads 10 each: 20 + 4 * 10 = 60. The names all differ,
  // so a smaller count means that one writer stored a tree without another's change.
  EXPECT_EQ(count, 60u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, InvalidHandlesAreRefused) {
  HKEY bogus = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234));
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(bogus, u"x", 0, 0, &key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExW(bogus, u"x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
  // A predefined root is not an opened key: closing it succeeds, whereas the made-up handle above
  // is refused.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

}  // namespace
