// Feeds arbitrary bytes to the recipe element-file reader.
#include "recipe/RecipeElementFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs that end before the element offset never reach the reader.
  if (size < Recipe::RecipeElementFile::ElementsOffset) return 0;
  const std::vector<std::uint8_t> file(data, data + size);
  Recipe::RecipeElementFile reader;
  // Both arguments view one buffer, the pointer from byte 32, so it must stay unresized during the
  // call.
  reader.ReadElements(file.data() + 32, file);
  return 0;
}
