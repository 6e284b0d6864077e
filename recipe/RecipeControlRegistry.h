#pragma once
// Every recipe control that exists, with the recipe it shows and whether it
// must re-read its list because another control changed that recipe.

#include <cstdint>
#include <unordered_map>

namespace Recipe {

class RecipeControlRegistry {
public:
    void Register(const void* control, std::uint16_t recipe);
    void Unregister(const void* control);
    // Flags every other control of the recipe; the changing one is left out.
    bool MarkOthers(const void* control, std::uint16_t recipe);
    bool NeedsRefresh(const void* control) const;
    void ClearRefresh(const void* control);

private:
    struct Record {
        std::uint16_t recipe;
        bool refresh;
    };
    std::unordered_map<const void*, Record> controls_;
};

}  // namespace Recipe
