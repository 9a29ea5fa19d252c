// Hostile class roots, generated from seeds: for each, a full scan and the
// details of every row, checked against the model of what the rules give,
// with every key opened closed again and the registry left as it was.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registry/key.h"
#include "reliability/hostile_registry.h"
#include "reliability/pane_reading.h"
#include "reliability/registration_model.h"
#include "scan/extension_scan.h"
#include "window/texts.h"
#include "support/class_root_fixture.h"
#include "support/registry_snapshot.h"
#include "support/resource_counts.h"
#include "support/window_fixture.h"
#include "win32/controls.h"

namespace {

using reliability::Printable;

// Sums over all seeds for the figures printed at the end. Most are added when CheckSeed finishes,
// but verbRows and typeNamesPredicted grow row by row, so a seed that throws halfway may have
// added to those two alone.
struct Totals {
    unsigned seeds = 0;
    unsigned failedSeeds = 0;
    std::size_t keys = 0;
    std::size_t values = 0;
    std::size_t rows = 0;
    std::size_t verbRows = 0;
    std::size_t typeNamesPredicted = 0;
    std::size_t scansEndedEarly = 0;
    std::size_t lockedKeys = 0;
    std::size_t bigValues = 0;
    std::size_t manyVerbClasses = 0;
    long opens = 0;
    long closes = 0;
};

// Counts the key itself and everything below it.
std::size_t CountLocked(const hostile::Key& key) {
    std::size_t count = key.locked ? 1 : 0;
    for (const auto& child : key.children) count += CountLocked(*child);
    return count;
}

// Runs one seed; returns the failures it found, one line each.
std::vector<std::string> CheckSeed(WindowFixture& window, unsigned seed, Totals& totals) {
    std::vector<std::string> failures;
    // Keeps the first 20 failures of a seed. One missing row shifts all later ones and would
    // otherwise flood the report.
    const auto fail = [&](std::string what) {
        if (failures.size() < 20) failures.push_back(std::move(what));
    };

    // The order of these declarations matters. Locals are destroyed in reverse, so the written
    // registry unlocks its keys before the fixture goes away.
    ClassRootFixture fixture;
    hostile::Registry registry = hostile::Generate(seed);
    hostile::WrittenRegistry written(fixture, registry);
    // Built after the registry has been written, because writing reorders the children and the
    // expected rows depend on that order. The code page is the one the process runs under.
    const model::RegistrationModel model(registry.root, GetACP());
    const std::vector<model::Row> expected = model.Rows();
    // Taken with the locks already in place, so that the comparison at the end sees only changes
    // made after this point.
    const RegistrySnapshot before = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath());
    const registry::KeyCounts wholeBefore = registry::CurrentKeyCounts();

    window.ChooseScan();
    // The clicks' own keys, on the window's thread, while the engine's
    // worker reads what opens each type beside them.
    const registry::KeyCounts countsBefore = registry::ThreadKeyCounts();

    const HWND list = window.FileList();
    const std::vector<std::wstring> shownRows = WindowFixture::ColumnTexts(list, 0);
    if (shownRows.size() != expected.size())
        fail("rows: expected " + std::to_string(expected.size()) + ", shown " + std::to_string(shownRows.size()));
    // Only rows that both sides have are compared, so a wrong number of rows is reported without
    // reading past the shorter list.
    const std::size_t common = std::min(shownRows.size(), expected.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (shownRows[i] != expected[i].extension)
            fail("row " + std::to_string(i) + ": expected " + Printable(expected[i].extension) + ", shown " +
                 Printable(shownRows[i]));
    }
    // Uses the number of rows shown, not the expected one. The status panel and the caption are
    // thus checked against the list itself, even when the list is wrong.
    const LONG count = static_cast<LONG>(shownRows.size());
    if (window.StatusPanel(2) != ui::text::FinishedText(count))
        fail("status panel: " + Printable(window.StatusPanel(2)));
    if (window.Text(control_id::kFileFrame) != ui::text::FileFrameTotalText(count))
        fail("frame caption: " + Printable(window.Text(control_id::kFileFrame)));

    long expectedOpens = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const model::Row& row = expected[i];
        const std::string where = "row " + std::to_string(i) + " " + Printable(row.extension) + ": ";
        const std::wstring typeName = WindowFixture::Cell(list, static_cast<int>(i), 1);
        // The model gives no type name where it cannot predict one, and such rows are not checked
        // here.
        if (row.typeName && *row.typeName != typeName)
            fail(where + "type name: expected " + Printable(*row.typeName) + ", shown " + Printable(typeName));
        // The image key is the extension between two # signs, such as "#.abc#". A key without an
        // image is a failure in itself and is tested before the index is used.
        const auto image = window.window().smallImages().IndexOf(L"#" + row.extension + L"#");
        if (!image || win32::ListView(list).RowImage(static_cast<int>(i)) != *image)
            fail(where + "the row does not show the image stored under its key");

        // The click has to come first, because the checks below read what the window shows for the
        // selected row.
        window.ClickRow(static_cast<int>(i));
        for (const std::string& difference : reliability::CompareWithPane(row.pane, reliability::ReadPane(window)))
            fail(where + difference);
        if (!reliability::PaneShowsIconsOf(window, L"#" + row.extension + L"#"))
            fail(where + "the icon boxes do not show the images stored under the row's key");
        // Compared with the name in the row, not with the model, so this also covers rows whose
        // type name is not predicted.
        if (window.Text(control_id::kTypeText) != win32::ShowableInEditBox(typeName))
            fail(where + "type-name box: " + Printable(window.Text(control_id::kTypeText)) + ", the row says " +
                 Printable(typeName));
        // Adds up only the rows that were clicked, so the total stays comparable with the measured
        // opens when rows are missing.
        expectedOpens += row.pane.opens;
        totals.verbRows += row.pane.verbs.size();
        if (row.typeName) ++totals.typeNamesPredicted;
    }

    // The difference covers the clicks alone: the first count was taken after the scan, and both
    // belong to this thread.
    const registry::KeyCounts countsAfter = registry::ThreadKeyCounts();
    const long opens = countsAfter.opens - countsBefore.opens;
    const long closes = countsAfter.closes - countsBefore.closes;
    // Equal numbers show that no key was left open. The next check is stricter and also catches a
    // key that is opened needlessly and closed properly.
    if (opens != closes) fail("keys opened " + std::to_string(opens) + ", closed " + std::to_string(closes));
    if (opens != expectedOpens)
        fail("keys opened " + std::to_string(opens) + ", the rules open " + std::to_string(expectedOpens));
    // Every key of the program, the scan's and the worker's among them.
    if (!window.WaitForOpeners()) fail("the columns of what opens each type were never filled");
    const registry::KeyCounts wholeAfter = registry::CurrentKeyCounts();
    if (wholeAfter.opens - wholeBefore.opens != wholeAfter.closes - wholeBefore.closes)
        fail("in the whole program keys opened " + std::to_string(wholeAfter.opens - wholeBefore.opens) + ", closed " +
             std::to_string(wholeAfter.closes - wholeBefore.closes));

    // Taken while the keys are still locked. Unlocking happens when this function returns and
    // would itself change the registry.
    const RegistrySnapshot after = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath());
    if (!(before == after)) fail("the registry changed: " + FirstDifference(before, after));

    ++totals.seeds;
    totals.keys += before.KeyCount();
    totals.values += before.ValueCount();
    totals.rows += common;
    totals.opens += opens;
    totals.closes += closes;
    totals.lockedKeys += CountLocked(registry.root);
    totals.bigValues += registry.bigValues;
    totals.manyVerbClasses += registry.manyVerbClasses;
    // Counts the root keys that come before the first name or class string of more than 259 bytes.
    // A dot and 130 CJK characters are 261 bytes under 936 and stop the count there, but 131 under
    // 1252 and do not. This feeds the statistics only and fails nothing.
    std::size_t enumerated = 0;
    for (const auto& child : registry.root.children) {
        if (model.AnsiBytes(child->name) > 259 || model.AnsiBytes(child->keyClass) > 259) break;
        ++enumerated;
    }
    if (enumerated < registry.root.children.size()) ++totals.scansEndedEarly;
    return failures;
}

TEST(HostileRegistry, EverySeedScansAndShowsWhatTheRulesGive) {
    // One window serves all seeds, so anything a scan leaves behind would show up in the seeds
    // after it.
    WindowFixture window;
    const unsigned first = reliability::FirstSeed();
    const unsigned count = reliability::SeedCount(200);
    Totals totals;
    const auto started = std::chrono::steady_clock::now();
    long handlesAfterFirst = 0;
    for (unsigned seed = first; seed < first + count; ++seed) {
        std::vector<std::string> failures;
        // An exception becomes a failure of its seed, and the run goes on with the next one.
        try {
            failures = CheckSeed(window, seed, totals);
        } catch (const std::exception& error) {
            failures.push_back(std::string("the fixture could not be built: ") + error.what());
        }
        // The platform's caches are filled by the first seed; from then on
        // every seed must give back every handle it took.
        // Counted once the seed's columns of what opens each type are filled, and their worker has ended.
        if (seed == first) {
            EXPECT_TRUE(window.WaitForOpeners());
            handlesAfterFirst = MeasureResources().kernelHandles;
        }
        if (failures.empty()) continue;
        ++totals.failedSeeds;
        std::string report;
        for (const std::string& failure : failures) report += "\n  " + failure;
        ADD_FAILURE() << "seed " << seed << " (rerun it alone with BRISVANE_FIRST_SEED=" << seed
                      << " BRISVANE_SEEDS=1):" << report;
        // Five failed seeds are enough to work with, so the run ends early. The handle check and
        // the figures below still follow.
        if (totals.failedSeeds >= 5) break;
    }
    // A worker still running could hold handles of its own and distort the comparison.
    EXPECT_TRUE(window.WaitForOpeners());
    const long handlesAtEnd = MeasureResources().kernelHandles;
    EXPECT_EQ(handlesAtEnd, handlesAfterFirst) << "handles held after the first seed and after the last";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "[ figures  ] code page %u: seeds %u from %u (%u failed); keys %zu, values %zu; rows checked %zu, "
        "verb rows %zu, type names predicted %zu; scans ended at an overlong name or class %zu; "
        "locked keys %zu; values of 40,000 characters to 1 MB %zu; classes with thousands of verbs %zu; "
        "keys opened %ld, closed %ld; process handles %ld after the first seed, %ld after the last; %.1f s\n",
        GetACP(), totals.seeds, first, totals.failedSeeds, totals.keys, totals.values, totals.rows, totals.verbRows,
        totals.typeNamesPredicted, totals.scansEndedEarly, totals.lockedKeys, totals.bigValues, totals.manyVerbClasses,
        totals.opens, totals.closes, handlesAfterFirst, handlesAtEnd, seconds);
}

}  // namespace
