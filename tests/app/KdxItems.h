#pragma once
// A screen item of the generated screens at a box of the display, with its
// record and appearances, as the end-to-end tests place them.

#include "KdxPicture.h"

#include "tests/fixtures/ScreenWriter.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace AppTest {

inline Fixtures::ItemSpec ItemAt(uint16_t type, uint32_t index, const Box& box, Fixtures::Bytes record, uint8_t kind,
                                 std::vector<Fixtures::Bytes> looks, uint8_t touch = 1) {
    Fixtures::ItemSpec item;
    item.typeId = type;
    item.index = index;
    item.left = int16_t(box.left), item.top = int16_t(box.top);
    item.right = int16_t(box.right), item.bottom = int16_t(box.bottom);
    item.frameKind = 4;  // a 3D frame
    item.touch = touch;
    item.appearanceKind = kind;
    item.record = std::move(record);
    item.appearance = std::move(looks);
    return item;
}

}  // namespace AppTest
