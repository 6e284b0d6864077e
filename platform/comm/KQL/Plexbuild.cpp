#include "platform/comm/KQL/Plexbuild.h"

#include "platform/comm/KQL/Creator.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/make_shared.hpp>
#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KQL {

namespace {

const char* const kSectionPrefix = "Communication";
const unsigned kDefaultTypeId = 0x00010101;

bool ParseUnsigned(const std::string& text, unsigned long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoul(text.c_str(), &end, 0);
  return end && *end == '\0';
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The whole file; false when it cannot be opened or read.
bool ReadWhole(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  std::size_t room = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 4096;
  text.clear();
  bool ok = true;
  for (;;) {
    const std::size_t at = text.size();
    text.resize(at + room);
    const ssize_t got = ::read(fd, &text[at], room);
    if (got < 0 && errno == EINTR) {
      text.resize(at);
      continue;
    }
    if (got <= 0) {
      text.resize(at);
      ok = got == 0;
      break;
    }
    text.resize(at + static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ok;
}

}  // namespace

void Plexbuild::Open(const std::string& path) {
  std::string file = path;
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) file = path + "/comm.ini";
  // The file is read once, with one read where it fits; the INI reader
  // and the look for sections without keys below both take its text.
  std::string text;
  if (!ReadWhole(file, text))
    throw Exception("Cannot read the communication settings '" + file + "': cannot open file");
  boost::property_tree::ptree tree;
  try {
    std::istringstream content(text);
    boost::property_tree::ini_parser::read_ini(content, tree);
  } catch (const boost::property_tree::file_parser_error& e) {
    throw Exception("Cannot read the communication settings '" + file + "': " + e.message());
  }
  // The INI reader drops sections without keys; such a section still
  // describes a communication (with every default).
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::size_t first = begin, last = end;
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    if (last - first > 2 && text[first] == '[' && text[last - 1] == ']') {
      std::string name = text.substr(first + 1, last - first - 2);
      if (tree.find(name) == tree.not_found()) tree.push_back(std::make_pair(name, boost::property_tree::ptree()));
    }
    begin = end + 1;
  }
  std::map<unsigned, Section> sections;
  for (const auto& entry : tree) {
    const std::string& name = entry.first;
    if (!boost::algorithm::starts_with(name, kSectionPrefix)) continue;
    unsigned long index = 0;
    if (!ParseUnsigned(name.substr(std::char_traits<char>::length(kSectionPrefix)), index)) continue;
    Section section;
    ConfigFile::CommParameters& p = section.parameters;
    for (const auto& key : entry.second) p.settings[key.first] = key.second.data();
    auto get = [&](const char* key, const char* fallback) {
      auto it = p.settings.find(key);
      return it == p.settings.end() ? std::string(fallback) : it->second;
    };
    p.name = get("Name", "");
    p.driver = get("Driver", "Simulated");
    p.addressMode = get("AddressMode", "symbolic");
    p.lifeTimeCycle = get("LifeTimeCycle", "10");
    p.updateCycle = get("UpdateCycle", "100");
    p.address = get("Address", "");
    p.syncTimeout = get("SyncTimeout", "5000");
    p.serialInterface = get("SerialInterface", "");
    p.startupErrorDisableTime = get("StartupErrorDisableTime", "");
    unsigned long typeId = kDefaultTypeId;
    ParseUnsigned(get("TypeId", ""), typeId);
    section.typeId = static_cast<unsigned>(typeId);
    p.settings["TypeId"] = std::to_string(section.typeId);
    p.typeFamily = std::to_string((typeId >> 16) & 0xFFFF);
    p.typeKind = std::to_string((typeId >> 8) & 0xFF);
    p.typeVariant = std::to_string(typeId & 0xFF);
    unsigned long number = 0;
    std::string enabled = get("DateTimeEnabled", "0");
    section.dateTime.enabled = enabled == "1" || enabled == "true" || enabled == "yes";
    if (ParseUnsigned(get("DateTimeElements", "0"), number))
      section.dateTime.elementCount = static_cast<std::uint32_t>(number);
    sections[static_cast<unsigned>(index)] = section;
  }
  m_Sections.swap(sections);
  m_Path = file;
  m_Open = true;
}

const Plexbuild::Section& Plexbuild::Find(unsigned index) const {
  if (!m_Open) throw Exception("The communication settings are not open");
  auto it = m_Sections.find(index);
  if (it == m_Sections.end())
    throw Exception("No section [" + std::string(kSectionPrefix) + std::to_string(index) + "] in '" + m_Path + "'");
  return it->second;
}

boost::shared_ptr<CreatorAbs> Plexbuild::GetCreator(unsigned index) {
  return boost::make_shared<Creator>(index, Find(index).parameters);
}

const ConfigFile::CommParameters& Plexbuild::GetParameters(unsigned index) const { return Find(index).parameters; }

const DateTimeCreatorRow& Plexbuild::GetDateTimeCreator(unsigned index) const { return Find(index).dateTime; }

unsigned Plexbuild::GetCommTypeID(unsigned index) const { return Find(index).typeId; }

}  // namespace KQL
