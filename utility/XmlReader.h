// Forward-only reader of the small XML files of a project (GUI settings and
// language texts, key texts) over libxml2's pull reader. It shows the nodes
// the settings readers work with (elements, element ends, text and CDATA
// sections) and passes over the rest: blank text between elements, so that
// indented files read like compact ones, comments, processing instructions
// and the document type. The files are data only: no network, no DTD
// loading, no entity expansion beyond the five predefined ones; a document
// that is not well-formed does not open.
#pragma once

#include <cstdint>
#include <string>

typedef struct _xmlTextReader* xmlTextReaderPtr;

namespace KPN {
namespace Utility {

class XmlReader {
 public:
  // Node kinds; the numbers are the ones the settings readers test.
  enum Kind { KindNone = 0, KindElement = 1, KindElementEnd = 2, KindText = 3, KindCData = 5, KindOther = 6 };

  XmlReader() = default;
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;
  ~XmlReader();

  // Reads the file through the file stream (device paths, names in another
  // case) and stands on its first node. False when the file is missing,
  // empty or not well-formed. An open document is closed first.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_reader != nullptr; }

  // Steps to the next node; false at the end of the document, after which
  // the reader stands on no node.
  bool Read();
  // Reads on until a node of the kind and name; the current node itself is
  // never examined. False at the end of the document.
  bool Find(Kind kind, const char* name);

  Kind GetKind() const;
  bool NameIs(const char* name) const;
  // An element written with a slash before its closing bracket: no element
  // end follows it.
  bool IsEmptyElement() const;

  // Attributes of the current element, in document order. Values come
  // with character references and the predefined entities resolved; any
  // other entity reference stays as written.
  int GetAttributeCount() const;
  std::string GetAttributeName(int i) const;
  std::string GetAttributeValue(int i) const;
  // Attribute i as a whole decimal number; false when it is none.
  bool GetAttributeNumber(int i, long long& number) const;
  // The value of the attribute of that name; false without one.
  bool FindAttribute(const char* name, std::string& value) const;

  // Content of a text or CDATA node.
  std::string GetText() const;

 private:
  bool Step();

  xmlTextReaderPtr m_reader = nullptr;
  std::string m_bytes;
  bool m_onNode = false;
};

// Whole decimal number of a text; false when the text is none.
bool ParseXmlNumber(const std::string& text, long long& number);

// The next numbered text of a section of a language text file, such as
//   <standard> <s id="7"><![CDATA[Start]]></s> ... </standard>
// The section's element is searched on the first call (inSection records
// that the reader stands inside it); each call then reads one entry: an
// element of the entry name whose first attribute is the number and whose
// only content is one CDATA section.
//   true, end clear: one entry;   true, end set: the section's end;
//   false, end set: no such section;
//   false, end clear: an entry that cannot be read (id as far as read).
bool ReadSectionText(XmlReader& xml, const char* section, const char* entry, bool& inSection, uint32_t& id,
                     std::string& text, bool& end);

}  // namespace Utility
}  // namespace KPN
