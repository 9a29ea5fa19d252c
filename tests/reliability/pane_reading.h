#pragma once
// Reading the rows and the details pane back from the real window, and
// comparing them with what the model expects, with readable failures.
#include <string>
#include <string_view>
#include <vector>

#include "reliability/registration_model.h"
#include "support/pane_reader.h"
#include "support/window_fixture.h"

namespace reliability {

// A text for a failure message: ASCII as it is, everything else as \uXXXX,
// long texts cut with their length noted.
std::string Printable(std::wstring_view text);

// What the pane shows now, as the model writes it; opens is left 0.
model::Pane ReadPane(WindowFixture& window);

// Differences between the pane shown and the pane expected, one line each;
// empty when they agree.
std::vector<std::string> CompareWithPane(const model::Pane& expected, const model::Pane& shown);

// The pixels of a bitmap, row by row, as 32-bit colours.
std::vector<unsigned> Pixels(HBITMAP bitmap, SIZE size);

// Whether the icon boxes of the pane show the pictures the image lists hold
// under the key.
bool PaneShowsIconsOf(WindowFixture& window, const std::wstring& imageKey);

// Seeds to run: BRISVANE_SEEDS (default given), from BRISVANE_FIRST_SEED (default 1).
unsigned SeedCount(unsigned defaultCount);
unsigned FirstSeed();

}  // namespace reliability
