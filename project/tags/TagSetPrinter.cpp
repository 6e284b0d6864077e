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
const std::string Rule(53, '=');
const std::string Underline(12, '=');
}  // namespace

void TagSetPrinter::Line(const std::string& text) { out_ << text << "\n"; }

void TagSetPrinter::WriteEntry(const TagEntry& e)
{
    out_ << "tag_id=";
    WriteTagId(out_, e.definition->tagId);
    out_ << ", comm_index=";
    WriteCommIndex(out_, e.CommIndex());
    out_ << ", pValue=" << std::hex << std::showbase << static_cast<const void*>(e.definition->value);
    out_ << ", pData=" << std::hex << std::showbase << static_cast<const void*>(e.definition->data);
    out_ << std::dec;
}

std::string TagSetPrinter::Text(const TagSets& sets)
{
    out_.str(std::string());
    out_.clear();
    indent_.clear();
    Line(Rule);
    Line("Debug printout showing the tags after deserialization");
    Line(Rule);
    Line("");
    Line("Simple tags:");
    Line(Underline);
    indent_ += "   ";
    for (const TagEntry& e : sets.simple) {
        out_ << indent_ << names_.View(e.record->NameTextId()) << ": ";
        WriteEntry(e);
        out_ << ", isMaster=" << (e.IsMaster() ? "yes" : "no") << "\n";
    }
    indent_.resize(indent_.size() - 3);
    Line("");
    Line("Array tags:");
    Line(Underline);
    indent_ += "   ";
    for (const auto& item : sets.arrays) {
        const ArrayTagValue& a = item.second;
        out_ << indent_ << names_.View(a.record->NameTextId()) << ": TagCount=" << std::dec << a.record->ElementCount()
             << "\n";
        indent_ += "   ";
        for (const TagEntry& e : a.elements) {
            out_ << indent_ << "element_index=" << std::dec << e.definition->ElementIndex() << ", ";
            WriteEntry(e);
            out_ << ", isMaster=" << (e.IsMaster() ? "yes" : "no") << "\n";
        }
        indent_.resize(indent_.size() - 3);
    }
    indent_.resize(indent_.size() - 3);
    Line("");
    Line("Struct tags:");
    Line(Underline);
    indent_ += "   ";
    for (const auto& item : sets.structs) {
        const StructTagValue& s = item.second;
        out_ << indent_ << names_.View(s.record->NameTextId()) << ": TagCount=" << std::dec << s.record->ElementCount()
             << "\n";
        indent_ += "   ";
        for (const TagEntry& e : s.members) {
            const MemberDescription& d = *e.Member();
            if (MemberBeginsSubstructure(d)) {
                out_ << indent_ << "<begin substructure>: element_index=" << std::dec << e.definition->ElementIndex()
                     << ", nestedLevel=" << unsigned(MemberLevel(d)) << "\n";
                continue;
            }
            out_ << indent_ << names_.View(MemberNameId(d)) << ": element_index=" << std::dec
                 << e.definition->ElementIndex() << ", nestedLevel=" << unsigned(MemberLevel(d)) << ", ";
            WriteEntry(e);
            out_ << ", array_index=";
            if (MemberArrayIndex(d) == NoArrayIndex)
                out_ << "<invalid>";
            else
                out_ << std::dec << MemberArrayIndex(d);
            out_ << ", isMaster=" << (e.IsMaster() ? "yes" : "no") << "\n";
        }
        indent_.resize(indent_.size() - 3);
    }
    indent_.resize(indent_.size() - 3);
    Line(Rule);
    std::string text = out_.str();
    out_.str(std::string());
    out_.clear();
    return text;
}

void TagSetPrinter::Print(const TagSets& sets)
{
    // Building the text of 100,000 tags costs more than reading them: only
    // when the line is written.
    if (!KPN::Utility::IsLogEnabled(kq::Logger::Log::Debug, "DeSer"))
        return;
    const std::string text = Text(sets);
    // Linux has no debugger output channel; the log carries the printout.
    KPN_LOG(kq::Logger::Log::Debug, "DeSer") << text;
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
