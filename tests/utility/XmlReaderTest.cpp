// The XML reader under the settings readers: the nodes it shows, the same
// for indented and compact files, attribute values without entity
// expansion, refused documents, and documents that try to make the parser
// read other files.
#include "utility/XmlReader.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/XmlText.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using KPN::Utility::XmlReader;

namespace {

// The name is appended to the folder path with no separator, so dir.Path() has to end in one. The
// returned path goes straight to Open.
std::string Write(const Fixtures::TempDir& dir, const std::string& name, const std::string& content) {
  return Fixtures::WriteXml(dir.Path() + name, content);
}

// Latin-1 text as UTF-16LE bytes.
std::string Utf16Le(const std::string& latin1) {
  std::string bytes;
  for (char c : latin1) {
    // A Latin-1 byte is its own code point, so a zero high byte completes the little-endian unit:
    // E4 becomes E4 00. UTF-8 input would come out as two characters per accented letter.
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// Every node from the current one on: "<name" elements (with "/" when
// empty), "</name" ends, "T:" text and "C:" CDATA content.
std::vector<std::string> Walk(XmlReader& xml) {
  std::vector<std::string> nodes;
  // Open already leaves the reader on the root element, so the current node is noted before the
  // first Read; a plain while loop would lose it.
  do {
    switch (xml.GetKind()) {
      case XmlReader::KindElement: {
        std::string node = "<";
        // The reader is asked about the four names the test documents use; an element with another
        // name would show as a bare "<" and fail the comparison.
        for (const char* name : {"r", "a", "b", "s"})
          if (xml.NameIs(name)) node += name;
        nodes.push_back(node + (xml.IsEmptyElement() ? "/" : ""));
        break;
      }
      case XmlReader::KindElementEnd: nodes.push_back("</"); break;
      case XmlReader::KindText: nodes.push_back("T:" + xml.GetText()); break;
      case XmlReader::KindCData: nodes.push_back("C:" + xml.GetText()); break;
      // A comment, processing instruction or doctype that surfaced as a node would land here and
      // break the expected list.
      default: nodes.push_back("?");
    }
  } while (xml.Read());
  return nodes;
}

}  // namespace

TEST(XmlReader, ShowsElementsEndsTextAndCdataAlikeInIndentedAndCompactFiles) {
  struct Case {
    const char* xml;
    std::vector<std::string> nodes;
  } cases[] = {
      {"<r><a/><b></b></r>", {"<r", "<a/", "<b", "</", "</"}},
      {"<r><s><![CDATA[ x <y> & ]]></s></r>", {"<r", "<s", "C: x <y> & ", "</", "</"}},
      {"<r><s>plain &amp; &#65;</s></r>", {"<r", "<s", "T:plain & A", "</", "</"}},
      {"<?xml version=\"1.0\"?><!DOCTYPE r><r><!-- note --><?pi data?><a/></r>", {"<r", "<a/", "</"}},
      {"<r xml:space=\"preserve\"><a/><b/></r>", {"<r", "<a/", "<b/", "</"}},
  };
  Fixtures::TempDir dir;
  for (const Case& c : cases) {
    // Both layouts are held to one list, so whitespace added by indentation must not appear as
    // text, not even below xml:space="preserve" in the last case.
    for (const std::string& text : Fixtures::CompactAndIndented(c.xml)) {
      XmlReader xml;
      ASSERT_TRUE(xml.Open(Write(dir, "doc.xml", text))) << text;
      EXPECT_EQ(Walk(xml), c.nodes) << text;
      // The walk ends when Read returns false; from then on the reader stands on no node and
      // further reads stay false.
      EXPECT_EQ(xml.GetKind(), XmlReader::KindNone);
      EXPECT_FALSE(xml.Read());
    }
  }
}

TEST(XmlReader, FindLooksOnlyAfterTheCurrentNode) {
  Fixtures::TempDir dir;
  XmlReader xml;
  ASSERT_TRUE(xml.Open(Write(dir, "f.xml", "<a><b/><a x=\"1\"/><b></b></a>")));
  EXPECT_TRUE(xml.NameIs("a"));
  // The root is itself an "a", so a search that included the current node would stop there and
  // find no x attribute.
  ASSERT_TRUE(xml.Find(XmlReader::KindElement, "a"));
  EXPECT_EQ(xml.GetAttributeValue(0), "1");
  ASSERT_TRUE(xml.Find(XmlReader::KindElementEnd, "b"));
  // After the end of the second b only the root's end tag is left. The failed search runs to the
  // end of the document, which is why the reader then has neither attributes nor a name.
  EXPECT_FALSE(xml.Find(XmlReader::KindElement, "b"));
  EXPECT_EQ(xml.GetAttributeCount(), 0);
  EXPECT_FALSE(xml.NameIs("a"));
}

TEST(XmlReader, AttributesComeInOrderWithOnlyThePredefinedEntitiesExpanded) {
  Fixtures::TempDir dir;
  XmlReader xml;
  // Entities declared by the document stay as written, so &lol; costs five characters instead of
  // growing into four copies of &e;. Predefined entities and character references such as &#65;
  // are still replaced.
  ASSERT_TRUE(xml.Open(Write(dir, "a.xml",
                             "<!DOCTYPE r [<!ENTITY e \"EXPANDED\"><!ENTITY lol \"&e;&e;&e;&e;\">]>"
                             "<r z=\"12\" a=\"&lt;&gt;&amp;&quot;&apos;&#65;\" m=\"x&e;y&lol;\" n=\"-3\" "
                             "o=\"1x\" p=\"\"/>")));
  ASSERT_EQ(xml.GetAttributeCount(), 6);
  const char* names[] = {"z", "a", "m", "n", "o", "p"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(xml.GetAttributeName(i), names[i]);
  EXPECT_EQ(xml.GetAttributeValue(1), "<>&\"'A");
  EXPECT_EQ(xml.GetAttributeValue(2), "x&e;y&lol;");
  long long number = 0;
  EXPECT_TRUE(xml.GetAttributeNumber(0, number));
  EXPECT_EQ(number, 12);
  EXPECT_TRUE(xml.GetAttributeNumber(3, number));
  EXPECT_EQ(number, -3);
  // Numbers must use up the whole value: "1x" has a tail, "" has no digits, and index 6 is one
  // past the last attribute. An index out of range gives false or an empty name rather than
  // failing.
  EXPECT_FALSE(xml.GetAttributeNumber(4, number));
  EXPECT_FALSE(xml.GetAttributeNumber(5, number));
  EXPECT_FALSE(xml.GetAttributeNumber(6, number));
  EXPECT_EQ(xml.GetAttributeName(6), "");
  std::string value;
  EXPECT_TRUE(xml.FindAttribute("n", value));
  EXPECT_EQ(value, "-3");
  EXPECT_FALSE(xml.FindAttribute("N", value));
}

TEST(XmlReader, MissingEmptyAndDamagedFilesDoNotOpen) {
  Fixtures::TempDir dir;
  const std::string files[] = {
      dir.Path() + "missing.xml",
      Write(dir, "empty.xml", ""),
      Write(dir, "text.xml", "not xml at all <"),
      // Damage after good nodes refuses the whole file.
      Write(dir, "cut.xml", "<r><s id=\"1\"><![CDATA[a]]></s><s id=\"2\">"),
      Write(dir, "undeclared.xml", "<r><s>&nothing;</s></r>"),
      Write(dir, "two-roots.xml", "<r/><r/>"),
  };
  for (const std::string& path : files) {
    XmlReader xml;
    // A refused file must leave the reader closed, with no nodes readable from the part that
    // parsed before the damage.
    EXPECT_FALSE(xml.Open(path)) << path;
    EXPECT_FALSE(xml.IsOpen()) << path;
    EXPECT_FALSE(xml.Read());
  }
  // Files with a byte-order mark, UTF-16 ones without a declaration too.
  const std::string marked[] = {
      "\xEF\xBB\xBF<r a=\"\xC3\xA4\"/>",
      "\xFF\xFE" + Utf16Le("<r a=\"\xE4\"/>"),
      "\xFF\xFE" + Utf16Le("<?xml version='1.0'?><r a=\"\xE4\"/>"),
  };
  // The same letter is stored as C3 A4 in the UTF-8 file and as E4 00 in the UTF-16 ones; callers
  // get UTF-8 from all three.
  for (const std::string& text : marked) {
    XmlReader xml;
    ASSERT_TRUE(xml.Open(Write(dir, "bom.xml", text)));
    EXPECT_TRUE(xml.NameIs("r"));
    EXPECT_EQ(xml.GetAttributeValue(0), "\xC3\xA4");
  }
}

namespace {

// Watches a folder and tells whether any file in it was opened.
class OpenWatch {
 public:
  // Non-blocking mode lets SawOpen return at once when no event is queued; otherwise its read
  // would wait forever in the good case.
  explicit OpenWatch(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK)) {
    if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~OpenWatch() {
    if (m_fd >= 0) close(m_fd);
  }
  bool Valid() const { return m_fd >= 0; }
  bool SawOpen() {
    // Reading drains the queue, so a second call reports just what happened since the first. The
    // buffer has to hold at least one event with its file name, or read fails and an open goes
    // unnoticed.
    char buffer[4096];
    bool seen = false;
    while (read(m_fd, buffer, sizeof buffer) > 0) seen = true;
    return seen;
  }

 private:
  int m_fd;
};

}  // namespace

TEST(XmlReader, DocumentsReferringToOtherFilesReadOnlyThemselves) {
  Fixtures::TempDir dir;
  const std::string secret = dir.Path() + "secret/";
  ASSERT_EQ(0, mkdir(secret.c_str(), 0700));
  Write(dir, "secret/secret.txt", "SECRET");
  // Loading this DTD would show in two ways, as the text of an entity and as a default attribute
  // on r, which is why the loop below collects both.
  Write(dir, "secret/ext.dtd", "<!ENTITY leak \"SECRET\"><!ATTLIST r extra CDATA \"SECRET\">");
  const std::string documents[] = {
      "<!DOCTYPE r [<!ENTITY ext SYSTEM \"" + secret + "secret.txt\">]><r><s id=\"1\">&ext;</s></r>",
      "<!DOCTYPE r SYSTEM \"" + secret + "ext.dtd\"><r a=\"x\"><s/></r>",
      "<!DOCTYPE r [<!ENTITY % pe SYSTEM \"" + secret + "ext.dtd\"> %pe;]><r/>",
      "<!DOCTYPE r PUBLIC \"-//X//Y//EN\" \"" + secret + "ext.dtd\"><r/>",
      "<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + secret +
          "secret.txt\" parse=\"text\"/></r>",
      "<!DOCTYPE r [<!ENTITY net SYSTEM \"http://127.0.0.1:9/x\">]><r>&net;</r>",
  };
  for (const std::string& document : documents) {
    const std::string path = Write(dir, "doc.xml", document);
    // The watch starts after the folder's files are written, so the test's own opens are not
    // counted.
    OpenWatch watch(secret);
    ASSERT_TRUE(watch.Valid());
    XmlReader xml;
    // References to outside files are no reason to refuse a document, unlike the undeclared entity
    // in the test above.
    ASSERT_TRUE(xml.Open(path)) << document;
    std::string seen;
    do {
      seen += xml.GetText();
      for (int i = 0; i < xml.GetAttributeCount(); ++i) seen += xml.GetAttributeValue(i);
    } while (xml.Read());
    // Content and file access are checked apart, since a parser could open a file without its text
    // ever reaching a node.
    EXPECT_EQ(seen.find("SECRET"), std::string::npos) << document;
    EXPECT_FALSE(watch.SawOpen()) << document;
  }

  // The watch does see a parser that is allowed to load entities.
  OpenWatch watch(secret);
  const std::string path = Write(dir, "doc.xml", documents[0]);
  // XML_PARSE_NOENT makes libxml2 replace &ext; and so open secret.txt. Without this
  // counter-check, a watch that never fires would let the loop above pass.
  xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  EXPECT_TRUE(watch.SawOpen());
  xmlFreeDoc(doc);
}
