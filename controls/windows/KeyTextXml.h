// Reader of "syskeytext.xml", the texts of the system keys: the file
// version, "data" entries and the key rows of named key sets. It reads
// forward only: every search starts after the current node, so a caller
// that wants to start again closes and opens it anew.
#pragma once

#include "utility/XmlReader.h"

#include <string>

namespace KPN {
namespace Utility {

class KeyTextXml {
 public:
  KeyTextXml() = default;
  KeyTextXml(const KeyTextXml&) = delete;
  KeyTextXml& operator=(const KeyTextXml&) = delete;
  virtual ~KeyTextXml();

  // Only while closed: true when the file has a "fileversion" element whose
  // "major" and "minor" (in any order) are both greater than 0. The file
  // stays open until Close, also when it is refused.
  virtual bool Open(const std::string& path);
  virtual void Close();
  // The next "data" element; true when its first two attributes are "id"
  // and "text", in either order.
  virtual bool ReadData(int& id, std::string& text);
  // The next element of the given name ("keysP", "keysF"); true when its
  // first five attributes are "id", "K200", "K201", "K202" and "K203", in
  // any order. The texts are emptied first.
  virtual bool ReadKeys(const std::string& name, int& id, std::string texts[4]);

 private:
  // Calls take(index of name, value) for each attribute of the current
  // element that has one of the count names; true when the first count
  // attributes all have one and take accepts their values.
  template <typename Take>
  bool TakeAttributes(const char* const names[], int count, Take take);

  XmlReader m_xml;
};

}  // namespace Utility
}  // namespace KPN
