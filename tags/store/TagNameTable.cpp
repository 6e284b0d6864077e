#include "tags/store/TagNameTable.h"

#include "project/values/Value.h"
#include "utility/FileStream.h"

#include <boost/endian/conversion.hpp>

#include <atomic>

namespace {
const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

std::atomic<TagNameTable*> installed{nullptr};

std::int32_t ReadInt32(const unsigned char* bytes)
{
    return static_cast<std::int32_t>(boost::endian::load_little_u32(bytes));
}
}  // namespace

bool TagNameTable::Load(KPN::Utility::FileStream& stream, std::uint32_t offset, std::uint16_t count)
{
    if (count == 0)
        return true;
    nodes_.assign(count, Node{0, 0, 0});
    std::vector<unsigned char> bytes(std::size_t(count) * NodeSize);
    std::uint32_t read = 0;
    const bool ok = stream.Seek(offset) && stream.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &read) &&
                    read == bytes.size();
    // What was read is kept, as in the file.
    for (std::size_t i = 0; i < count && (i + 1) * NodeSize <= read; ++i) {
        const unsigned char* at = bytes.data() + i * NodeSize;
        nodes_[i] = Node{ReadInt32(at), ReadInt32(at + 4), boost::endian::load_little_u32(at + 8)};
    }
    return ok;
}

const std::string& TagNameTable::GetName(std::int32_t node) const
{
    if (!InRange(node) || nodes_[node].nameTextId == -1 || !texts_)
        return EmptyText();
    return texts_(nodes_[node].nameTextId);
}

std::string TagNameTable::GetParentPath(std::int32_t node) const
{
    std::string path;
    if (!InRange(node))
        return path;
    std::uint32_t parent = nodes_[node].parent;
    for (std::size_t steps = 0; parent < nodes_.size() && steps < nodes_.size(); ++steps) {
        const std::string& name = GetName(static_cast<std::int32_t>(parent));
        if (!name.empty())
            path = name + "." + path;
        parent = nodes_[parent].parent;
    }
    return path;
}

std::string TagNameTable::GetIndexText(bool isArrayElement, std::int32_t node) const
{
    if (!isArrayElement || !InRange(node))
        return std::string();
    return "[" + std::to_string(nodes_[node].arrayIndex) + "]";
}

std::string TagNameTable::GetFullName(std::int32_t node, bool isArrayElement) const
{
    if (node == -1)
        return std::string();
    // Built in one string: every tag of a test run is named through here.
    std::string name = GetParentPath(node);
    name += GetName(node);
    if (isArrayElement && InRange(node))
        name.append("[").append(std::to_string(nodes_[node].arrayIndex)).append("]");
    return name;
}

std::string TagNameTable::GetFullName(const Value& value) const
{
    // Value flag 0x08 marks an array element, whose index is shown.
    return GetFullName(value.GetRecordWord32(), value.HasFlag(Value::FlagRecord0));
}

TagNameTable* TagNameTable::Installed() { return installed.load(); }

void TagNameTable::Install(TagNameTable* table) { installed.store(table); }
