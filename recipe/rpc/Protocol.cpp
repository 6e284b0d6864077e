#include "recipe/rpc/Protocol.h"

#include <map>

namespace Recipe {
namespace Rpc {

namespace {

enum Field {
  Client,
  RecipeNumber,
  Entry,
  Argument,
  Target,
  Flag,
  Mode,
  TagId,
  TagBytes,
  Text,
  Values,
  ErrorType,
  Extra,
  Code,
  SecondText,
  ShutDown
};

typedef std::vector<Field> Layout;

// The fields after the operation byte, in wire order.
const std::map<std::uint8_t, Layout>& Layouts(Direction direction) {
  using namespace RequestId;
  static const std::map<std::uint8_t, Layout> requests = {
      {SaveRecipe, {Client, RecipeNumber, Entry, Values}},
      {LoadRecipe, {Client, RecipeNumber, Entry}},
      {SaveAsRecipeEntryVar, {Client, RecipeNumber, Argument, Entry, TagId, TagBytes, Values}},
      {SaveAsNextRecipeEntryVar, {Client, RecipeNumber, Argument, TagId, TagBytes, Values}},
      {ChangeEntryName, {Client, RecipeNumber, Entry, Flag, Text}},
      {SaveRecipeByButton, {Client, RecipeNumber, Entry}},
      {SaveRecipeEntryAs, {Client, RecipeNumber, Entry, Text}},
      {CopyNextRecipeEntry, {Client, RecipeNumber, Entry}},
      {ChangeRecipeProtection, {Client, RecipeNumber, Entry}},
      {SearchNextRecipeEntry, {Client, RecipeNumber, Mode}},
      {SearchRecipeEntry, {Client, RecipeNumber, Text, Mode}},
      {SaveAsLoadRecipeEntry, {Client, RecipeNumber, Entry, Text}},
      {ClearRecipeEntry, {Client, RecipeNumber, Entry}},
      {PasteRecipeEntry, {Client, RecipeNumber, Entry}},
      {RestoreRecipeEntry, {Client, RecipeNumber, Entry}},
      {CopyRecipeEntry, {Client, RecipeNumber, Entry}},
      {RefreshRecipeLabels, {Client, RecipeNumber}},
      {NewNextRecipeEntry, {Client, RecipeNumber, Entry, Text}},
  };
  using namespace NotificationId;
  static const std::map<std::uint8_t, Layout> notifications = {
      {UpdateRecipeControlsSelectionKVB, {RecipeNumber, Entry}},
      {UpdateRecipeControlEntryNameKVB, {RecipeNumber, Entry, Argument, TagId, TagBytes}},
      {ChangeEntryNameKVB, {Client, RecipeNumber, Entry, Flag, Text}},
      {SaveRecipeEntryAsKVB, {Client, RecipeNumber, Entry, Text}},
      {UpdateProtectionKVB, {Client, RecipeNumber, Entry}},
      {UpdateCopiedRecipeEntryKVB, {RecipeNumber, Entry, Target, Text}},
      {UpdateRecipeCopyPositionKVB, {RecipeNumber, Entry}},
      {ShowRecipeErrorKVB, {Client, ErrorType, Extra, Text, Code, SecondText, ShutDown}},
      {UpdateLoadedRecipeKVB, {RecipeNumber, Entry}},
  };
  return direction == Direction::Request ? requests : notifications;
}

const Layout* LayoutOf(Direction direction, std::uint8_t operation) {
  const std::map<std::uint8_t, Layout>& layouts = Layouts(direction);
  const auto found = layouts.find(operation);
  return found == layouts.end() ? nullptr : &found->second;
}

std::size_t FieldSize(Field field, const Message& m) {
  switch (field) {
    case Client:
    case Flag:
    case Mode:
    case ShutDown: return 1;
    case RecipeNumber:
    case Entry:
    case Argument:
    case Target: return 2;
    case TagId:
    case ErrorType:
    case Extra:
    case Code: return 4;
    case TagBytes: return 2 + m.tagBytes.size();
    case Text: return 2 + m.text.size();
    case SecondText: return 2 + m.secondText.size();
    case Values: return Tag::Rpc::SerializedValuesSize(m.values.begin(), m.values.end());
  }
  return 0;
}

void WriteField(Q2Q::detail::MarshallWriter& w, Field field, const Message& m) {
  switch (field) {
    case Client: w.Write8(m.client); break;
    case Flag: w.Write8(m.flag); break;
    case Mode: w.Write8(m.mode); break;
    case ShutDown: w.Write8(m.shutDown); break;
    case RecipeNumber: w.Write16(m.recipe); break;
    case Entry: w.Write16(m.entry); break;
    case Argument: w.Write16(m.argument); break;
    case Target: w.Write16(m.target); break;
    case TagId: w.Write32(m.tagId); break;
    case ErrorType: w.Write32(m.errorType); break;
    case Extra: w.Write32(m.extra); break;
    case Code: w.Write32(m.code); break;
    case TagBytes: w.WriteByteVector(m.tagBytes); break;
    case Text: w.WriteString(m.text); break;
    case SecondText: w.WriteString(m.secondText); break;
    case Values: Tag::Rpc::WriteSerializedValues(w, m.values.begin(), m.values.end()); break;
  }
}

std::int32_t ReadSigned(Q2Q::detail::MarshallReader& r) {
  std::uint32_t value = 0;
  r.Read32(value);
  return static_cast<std::int32_t>(value);
}

void ReadField(Q2Q::detail::MarshallReader& r, Field field, Message& m) {
  switch (field) {
    case Client: r.Read8(m.client); break;
    case Flag: r.Read8(m.flag); break;
    case Mode: r.Read8(m.mode); break;
    case ShutDown: r.Read8(m.shutDown); break;
    case RecipeNumber: r.Read16(m.recipe); break;
    case Entry: r.Read16(m.entry); break;
    case Argument: r.Read16(m.argument); break;
    case Target: r.Read16(m.target); break;
    case TagId: r.Read32(m.tagId); break;
    case ErrorType: m.errorType = ReadSigned(r); break;
    case Extra: m.extra = ReadSigned(r); break;
    case Code: m.code = ReadSigned(r); break;
    case TagBytes: r.ReadByteVector(m.tagBytes); break;
    case Text: r.ReadString(m.text); break;
    case SecondText: r.ReadString(m.secondText); break;
    case Values: Tag::Rpc::ReadSerializedValues(r, m.values); break;
  }
}

}  // namespace

bool IsKnown(Direction direction, std::uint8_t operation) { return LayoutOf(direction, operation) != nullptr; }

std::size_t PayloadSize(Direction direction, const Message& message) {
  std::size_t size = 1;
  if (const Layout* layout = LayoutOf(direction, message.operation))
    for (Field field : *layout) size += FieldSize(field, message);
  return size;
}

void Write(Q2Q::detail::MarshallWriter& writer, Direction direction, const Message& message) {
  writer.Write8(message.operation);
  if (const Layout* layout = LayoutOf(direction, message.operation))
    for (Field field : *layout) WriteField(writer, field, message);
}

bool Read(Q2Q::detail::MarshallReader& reader, Direction direction, Message& message) {
  reader.Read8(message.operation);
  const Layout* layout = LayoutOf(direction, message.operation);
  if (!layout) return false;
  for (Field field : *layout) ReadField(reader, field, message);
  return true;
}

ReplyKind ReplyKindOf(std::uint8_t request) {
  using namespace RequestId;
  switch (request) {
    case LoadRecipe: return ReplyKind::Values;
    case CopyNextRecipeEntry:
    case PasteRecipeEntry:
    case NewNextRecipeEntry: return ReplyKind::NumberAndText;
    case SaveAsNextRecipeEntryVar:
    case ChangeRecipeProtection:
    case SearchNextRecipeEntry:
    case SearchRecipeEntry:
    case SaveAsLoadRecipeEntry:
    case ClearRecipeEntry:
    case RestoreRecipeEntry:
    case CopyRecipeEntry:
    case RefreshRecipeLabels: return ReplyKind::Number;
    default: return ReplyKind::Byte;
  }
}

std::size_t ReplySize(ReplyKind kind, const Reply& reply) {
  switch (kind) {
    case ReplyKind::Values: return 1 + Tag::Rpc::SerializedValuesSize(reply.values.begin(), reply.values.end());
    case ReplyKind::Number: return 3;
    case ReplyKind::NumberAndText: return 5 + reply.text.size();
    case ReplyKind::Byte: break;
  }
  return 1;
}

void WriteReply(Q2Q::detail::MarshallWriter& writer, ReplyKind kind, const Reply& reply) {
  writer.Write8(reply.result);
  if (kind == ReplyKind::Values) Tag::Rpc::WriteSerializedValues(writer, reply.values.begin(), reply.values.end());
  if (kind == ReplyKind::Number || kind == ReplyKind::NumberAndText) writer.Write16(reply.number);
  if (kind == ReplyKind::NumberAndText) writer.WriteString(reply.text);
}

void ReadResult(Q2Q::detail::MarshallReader& reader, LoadedValues& result) {
  reader.Read8(result.result);
  Tag::Rpc::ReadSerializedValues(reader, result.values);
}

}  // namespace Rpc
}  // namespace Recipe
