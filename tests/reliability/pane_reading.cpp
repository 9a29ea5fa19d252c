#include "reliability/pane_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/screen_pixels.h"
#include "win32/controls.h"

namespace reliability {

std::string Printable(std::wstring_view text) {
    std::string printable;
    const std::size_t shown = std::min<std::size_t>(text.size(), 80);
    for (std::size_t i = 0; i < shown; ++i) {
        const wchar_t c = text[i];
        if (c >= 0x20 && c < 0x7f) {
            printable += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            printable += escaped;
        }
    }
    if (shown < text.size()) printable += "... (" + std::to_string(text.size()) + " characters)";
    return "\"" + printable + "\"";
}

model::Pane ReadPane(WindowFixture& window) {
    const Pane shown = ReadShownPane(window);
    model::Pane pane;
    pane.extension = shown.extension;
    pane.classKey = shown.classKey;
    pane.contentType = shown.contentType;
    pane.defaultIcon = shown.defaultIcon;
    pane.defaultVerb = shown.defaultVerb;
    for (const auto& [caption, command] : shown.verbs) pane.verbs.push_back({caption, command});
    return pane;
}

std::vector<std::string> CompareWithPane(const model::Pane& expected, const model::Pane& shown) {
    std::vector<std::string> differences;
    const auto compare = [&](const char* what, const std::wstring& want, const std::wstring& got) {
        if (want == got) return;
        // Long texts that differ inside: where, so that the cause can be seen.
        std::size_t at = 0;
        while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
        const std::size_t from = at < 8 ? 0 : at - 8;
        differences.push_back(std::string(what) + ": expected " + Printable(want) + ", shown " + Printable(got) +
                              "; first difference at " + std::to_string(at) + ": expected " +
                              Printable(want.substr(std::min(from, want.size()), 24)) + ", shown " +
                              Printable(got.substr(std::min(from, got.size()), 24)));
    };
    // The text boxes show a text as far as a box can (see ShowableInEditBox).
    const auto box = [&](const char* what, const std::wstring& want, const std::wstring& got) {
        compare(what, win32::ShowableInEditBox(want), got);
    };
    box("extension box", expected.extension, shown.extension);
    box("class-key box", expected.classKey, shown.classKey);
    box("content-type box", expected.contentType, shown.contentType);
    box("default-icon box", expected.defaultIcon, shown.defaultIcon);
    box("default-verb box", expected.defaultVerb, shown.defaultVerb);
    if (expected.verbs.size() != shown.verbs.size())
        differences.push_back("verb rows: expected " + std::to_string(expected.verbs.size()) + ", shown " +
                              std::to_string(shown.verbs.size()));
    const std::size_t common = std::min(expected.verbs.size(), shown.verbs.size());
    for (std::size_t i = 0; i < common && differences.size() < 12; ++i) {
        const std::string row = "verb row " + std::to_string(i);
        compare((row + " caption").c_str(), expected.verbs[i].caption, shown.verbs[i].caption);
        compare((row + " command").c_str(), expected.verbs[i].command, shown.verbs[i].command);
    }
    return differences;
}

std::vector<unsigned> Pixels(HBITMAP bitmap, SIZE size) {
    std::vector<std::uint32_t> pixels = BitmapPixels(bitmap);
    if (pixels.size() != static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy)) pixels.clear();
    return {pixels.begin(), pixels.end()};
}

bool PaneShowsIconsOf(WindowFixture& window, const std::wstring& imageKey) {
    const ui::MainWindow& main = window.window();
    const win32::UniqueBitmap large = main.largeImages().PictureOf(imageKey);
    const win32::UniqueBitmap small = main.smallImages().PictureOf(imageKey);
    if (!large || !small) return false;
    const SIZE largeSize = main.largeIconPicture().Size();
    const SIZE smallSize = main.smallIconPicture().Size();
    const std::vector<unsigned> shownLarge = Pixels(main.largeIconPicture().Picture().get(), largeSize);
    const std::vector<unsigned> shownSmall = Pixels(main.smallIconPicture().Picture().get(), smallSize);
    return !shownLarge.empty() && shownLarge == Pixels(large.get(), largeSize) && !shownSmall.empty() &&
           shownSmall == Pixels(small.get(), smallSize);
}

unsigned SeedCount(unsigned defaultCount) {
    const char* text = std::getenv("BRISVANE_SEEDS");
    const long count = text ? std::strtol(text, nullptr, 10) : 0;
    return count > 0 ? static_cast<unsigned>(count) : defaultCount;
}

unsigned FirstSeed() {
    const char* text = std::getenv("BRISVANE_FIRST_SEED");
    const long first = text ? std::strtol(text, nullptr, 10) : 0;
    return first > 0 ? static_cast<unsigned>(first) : 1u;
}

}  // namespace reliability
