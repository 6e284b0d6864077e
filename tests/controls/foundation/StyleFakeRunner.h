// A runner stand-in for the style record readers and text objects: fonts
// and images are answered from numbers, and every request is recorded.
#pragma once

#include "device/DateTime.h"
#include "render/FontTable.h"
#include "render/RunnerGUI.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace StyleTest {

class FakeRunner : public RunnerGUI {
public:
    void Run() override {}
    void StartInactivityTimers(int) override {}
    void RefreshClock() override {}
    void InvalidateAll(bool) override {}
    bool ChangeLanguage(uint8_t, bool) override { return false; }
    ProjectAbs* GetRuntimeEnvironment() override { return nullptr; }
    ScreenManagerAbs* GetScreenManager() override { return nullptr; }
    SF::FactoryAbs* GetSpecialFunctions() override { return nullptr; }
    InactivityTimers* GetInactivityTimers() override { return nullptr; }
    const AnimatedImage* FindAnimatedImage(ImageResource_t) const override { return nullptr; }
    KPN::Utility::DateTime& GetClock() override { return clock; }
    const std::string* GetText(uint32_t id) override {
        auto it = texts.find(id);
        return it == texts.end() ? nullptr : &it->second;
    }
    // Image number n is kit image 500 + n.
    ImageResource_t GetImage(uint32_t index, bool request) override {
        images.emplace_back(index, request);
        return static_cast<ImageResource_t>(500 + index);
    }
    const std::string* GetTextOfTable1(uint32_t) override { return nullptr; }
    const std::string* GetTextOfTable2(uint32_t) override { return nullptr; }
    uint8_t GetLanguage() const override { return 0; }
    uint32_t GetTable1AverageLength() const override { return 0; }
    Wnd::Window& GetWindow() override { throw std::logic_error("no window"); }
    CGUIObject* GetObjectAt(eC_Value&, eC_Value&) override { return nullptr; }
    int32_t FindImageIndex(ImageResource_t) const override { return -1; }
    // With a font table, fonts come from it; else font requests answer 7000
    // + their index.
    FontResource_t GetFontId(const FontDescription& d) override {
        fonts.push_back(d);
        return table ? table->GetFont(d) : static_cast<FontResource_t>(7000 + d.fontIndex);
    }
    FontTable* GetFontTable() override { return table; }

    KPN::Utility::DateTime clock;
    std::map<uint32_t, std::string> texts;
    std::vector<std::pair<uint32_t, bool>> images;
    std::vector<FontDescription> fonts;
    FontTable* table = nullptr;
};

} // namespace StyleTest
