// Reader of "syskeytext.xml", the texts of the system keys: the file
// version, "data" entries and the key rows of named key sets. It reads
// forward only: every search starts after the current node.
#pragma once

#include <string>

typedef struct _xmlTextReader* xmlTextReaderPtr;

namespace KPN {
namespace Utility {

class KeyTextXml {
 public:
  KeyTextXml() = default;
  KeyTextXml(const KeyTextXml&) = delete;
  KeyTextXml& operator=(const KeyTextXml&) = delete;
  virtual ~KeyTextXml();

  // True when the file has a "fileversion" element whose "major" and
  // "minor" are both greater than 0. The reader stays open until Close.
  virtual bool Open(const std::string& path);
  virtual void Close();
  // The next "data" element; true when its first two attributes are "id"
  // and "text", in either order.
  virtual bool ReadData(int& id, std::string& text);
  // The next element of the given name; true when its first five
  // attributes are "id", "K200", "K201", "K202" and "K203", in any order.
  virtual bool ReadKeys(const std::string& name, int& id, std::string texts[4]);

 private:
  bool FindElement(const char* name);

  xmlTextReaderPtr m_reader = nullptr;
};

}  // namespace Utility
}  // namespace KPN
