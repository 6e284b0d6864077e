// The recipe service between a serving runtime and its web visualisation
// processes (Q2Q service 7): requests of the web processes, answered with a
// result; notifications of the runtime, which keep the web processes'
// recipe controls in step and are never answered. The first payload byte
// is the operation id; ids are per direction. The recipe field carries the
// recipe number (the position of the recipe in the project), which is how
// every receiver uses it.
#pragma once

#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"
#include "tags/rpc/SerializedValues.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Recipe {
namespace Rpc {

const std::uint8_t ServiceId = 7;
// The client number that addresses every web process.
const std::uint8_t AllClients = 0xFF;

// Towards the runtime.
namespace RequestId {
const std::uint8_t SaveRecipe = 0, LoadRecipe = 1, SaveAsRecipeEntryVar = 4, SaveAsNextRecipeEntryVar = 5,
                   ChangeEntryName = 6, SaveRecipeByButton = 7, SaveRecipeEntryAs = 8, CopyNextRecipeEntry = 9,
                   ChangeRecipeProtection = 10, SearchNextRecipeEntry = 11, SearchRecipeEntry = 12,
                   SaveAsLoadRecipeEntry = 13, ClearRecipeEntry = 14, PasteRecipeEntry = 15, RestoreRecipeEntry = 16,
                   CopyRecipeEntry = 17, RefreshRecipeLabels = 20, NewNextRecipeEntry = 23;
}

// Towards the web processes.
namespace NotificationId {
const std::uint8_t UpdateRecipeControlsSelectionKVB = 2, UpdateRecipeControlEntryNameKVB = 3, ChangeEntryNameKVB = 6,
                   SaveRecipeEntryAsKVB = 8, UpdateProtectionKVB = 18, UpdateCopiedRecipeEntryKVB = 19,
                   UpdateRecipeCopyPositionKVB = 21, ShowRecipeErrorKVB = 22, UpdateLoadedRecipeKVB = 23;
}

enum class Direction { Request, Notification };

// One frame's fields; each operation uses the ones its layout names.
struct Message {
  std::uint8_t operation = 0;
  std::uint8_t client = 0;
  std::uint16_t recipe = 0;
  std::uint16_t entry = 0;
  std::uint16_t argument = 0;
  std::uint16_t target = 0;
  std::uint8_t flag = 0;
  std::uint8_t mode = 0;
  std::uint32_t tagId = 0;
  std::vector<unsigned char> tagBytes;
  std::string text;
  std::vector<Tag::Rpc::SerializedValue> values;
  // The error report of ShowRecipeErrorKVB.
  std::int32_t errorType = 0;
  std::int32_t extra = 0;
  std::int32_t code = 0;
  std::string secondText;
  std::uint8_t shutDown = 0;
};

// Whether the direction has an operation of the id.
bool IsKnown(Direction direction, std::uint8_t operation);
// The payload bytes of the message, operation byte included.
std::size_t PayloadSize(Direction direction, const Message& message);
void Write(Q2Q::detail::MarshallWriter& writer, Direction direction, const Message& message);
// Reads the operation byte and the operation's fields; false (nothing else
// read) for an id the direction does not have. A payload that ends early
// raises the reader's underflow.
bool Read(Q2Q::detail::MarshallReader& reader, Direction direction, Message& message);

// The answer to a request: the result byte and what the operation adds.
enum class ReplyKind { Byte, Values, Number, NumberAndText };

struct Reply {
  std::uint8_t result = 0;
  std::uint16_t number = 0;
  std::string text;
  std::vector<Tag::Rpc::SerializedValue> values;
};

ReplyKind ReplyKindOf(std::uint8_t request);
std::size_t ReplySize(ReplyKind kind, const Reply& reply);
void WriteReply(Q2Q::detail::MarshallWriter& writer, ReplyKind kind, const Reply& reply);

// The load's reply (result and values), read by the response waiter.
struct LoadedValues {
  std::uint8_t result = 0;
  std::vector<Tag::Rpc::SerializedValue> values;
};
void ReadResult(Q2Q::detail::MarshallReader& reader, LoadedValues& result);

}  // namespace Rpc
}  // namespace Recipe
