/*
 * Renders the tag sets as one readable text: the simple tags, then the arrays with their elements,
 * then the structures with their members, indented three spaces a level. The text is gathered in a
 * stream and an indent string that belong to the printer, so one printer can't build two texts at
 * the same time. Printing builds it only when the log channel takes debug lines.
 */
#include "project/tags/TagSetPrinter.h"

#include "project/file/StringMap.h"
#include "project/tags/Identifiers.h"
#include "project/tags/TagAddress.h"
#include "project/tags/TagSets.h"
#include "utility/Log.h"

namespace KPN {
namespace DeSer {
namespace Tag {

namespace {
// As long as the title line it frames, 53 characters; the underline's 12 fit "Simple tags:".
const std::string Rule(53, '=');
const std::string Underline(12, '=');
}  // namespace

void TagSetPrinter::Line(const std::string& text) { m_out << text << "\n"; }

// Leaves the line open, since callers append further fields. The casts to const void* print
// addresses, not objects, and the closing std::dec is needed because std::hex sticks to the
// stream.
void TagSetPrinter::WriteEntry(const TagEntry& e) {
  m_out << "tag_id=";
  WriteTagId(m_out, e.definition->tagId);
  m_out << ", comm_index=";
  WriteCommIndex(m_out, e.CommIndex());
  m_out << ", pValue=" << std::hex << std::showbase << static_cast<const void*>(e.definition->value);
  m_out << ", pData=" << std::hex << std::showbase << static_cast<const void*>(e.definition->data);
  m_out << std::dec;
}

std::string TagSetPrinter::Text(const TagSets& sets) {
  // str() empties the buffer, clear() only resets the error state; both, and the empty indent,
  // make the result independent of an earlier call that ended early.
  m_out.str(std::string());
  m_out.clear();
  m_indent.clear();
  Line(Rule);
  Line("Debug printout showing the tags after deserialization");
  Line(Rule);
  Line("");
  Line("Simple tags:");
  Line(Underline);
  m_indent += "   ";
  for (const TagEntry& e : sets.simple) {
    m_out << m_indent << m_names.View(e.record->NameTextId()) << ": ";
    WriteEntry(e);
    m_out << ", isMaster=" << (e.IsMaster() ? "yes" : "no") << "\n";
  }
  m_indent.resize(m_indent.size() - 3);
  Line("");
  Line("Array tags:");
  Line(Underline);
  m_indent += "   ";
  for (const auto& item : sets.arrays) {
    const ArrayTagValue& a = item.second;
    // TagCount is the count in the record, not the number of element lines that follow.
    m_out << m_indent << m_names.View(a.record->NameTextId()) << ": TagCount=" << std::dec << a.record->ElementCount()
          << "\n";
    m_indent += "   ";
    for (const TagEntry& e : a.elements) {
      m_out << m_indent << "element_index=" << std::dec << e.definition->ElementIndex() << ", ";
      WriteEntry(e);
      m_out << ", isMaster=" << (e.IsMaster() ? "yes" : "no") << "\n";
    }
    m_indent.resize(m_indent.size() - 3);
  }
  m_indent.resize(m_indent.size() - 3);
  Line("");
  Line("Struct tags:");
  Line(Underline);
  m_indent += "   ";
  for (const auto& item : sets.structs) {
    const StructTagValue& s = item.second;
    m_out << m_indent << m_names.View(s.record->NameTextId()) << ": TagCount=" << std::dec << s.record->ElementCount()
          << "\n";
    m_indent += "   ";
    for (const TagEntry& e : s.members) {
      // Needs an entry with a member description; the set builder gives placeholders a member
      // index too.
      const MemberDescription& d = *e.Member();
      if (MemberBeginsSubstructure(d)) {
        m_out << m_indent << "<begin substructure>: element_index=" << std::dec << e.definition->ElementIndex()
              << ", nestedLevel=" << unsigned(MemberLevel(d)) << "\n";
        // A substructure's opening has no tag fields, name or master flag to print.
        continue;
      }
      m_out << m_indent << m_names.View(MemberNameId(d)) << ": element_index=" << std::dec
            << e.definition->ElementIndex() << ", nestedLevel=" << unsigned(MemberLevel(d)) << ", ";
      WriteEntry(e);
      m_out << ", array_index=";
      if (MemberArrayIndex(d) == NoArrayIndex)
        m_out << "<invalid>";
      else
        m_out << std::dec << MemberArrayIndex(d);
      m_out << ", isMaster=" << (e.IsMaster() ? "yes" : "no") << "\n";
    }
    m_indent.resize(m_indent.size() - 3);
  }
  m_indent.resize(m_indent.size() - 3);
  Line(Rule);
  std::string text = m_out.str();
  m_out.str(std::string());
  m_out.clear();
  return text;
}

void TagSetPrinter::Print(const TagSets& sets) {
  // Building the text of 100,000 tags costs more than reading them: only
  // when the line is written.
  if (!KPN::Utility::IsLogEnabled(kq::Logger::Log::Debug, "DeSer")) return;
  const std::string text = Text(sets);
  // Linux has no debugger output channel; the log carries the printout.
  KPN_LOG(kq::Logger::Log::Debug, "DeSer") << text;
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
