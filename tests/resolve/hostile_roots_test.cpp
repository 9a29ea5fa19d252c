// Every hostile class root of the reliability suite, as both hives'
// Software\Classes, through the engine: every extension explained, nothing
// thrown, every walk ended, every key opened closed again, no handle kept
// and the registry left as it was.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "reliability/hostile_registry.h"
#include "reliability/pane_reading.h"
#include "resolve/resolution.h"
#include "support/class_root_fixture.h"
#include "support/registry_snapshot.h"
#include "support/resource_counts.h"

namespace {

struct Totals {
    std::size_t extensions = 0;
    std::size_t steps = 0;
    std::size_t verbs = 0;
    std::size_t problems = 0;
    long opens = 0;
    long closes = 0;
};

// The generated class root, moved below Software\Classes.
hostile::Registry AsHive(unsigned seed) {
    hostile::Registry generated = hostile::Generate(seed);
    hostile::Registry hive;
    hive.seed = seed;
    hostile::Key& classes = hive.root.AddChild(L"Software").AddChild(L"Classes");
    classes.values = std::move(generated.root.values);
    classes.children = std::move(generated.root.children);
    return hive;
}

std::vector<std::string> CheckSeed(unsigned seed, Totals& totals) {
    std::vector<std::string> failures;
    ClassRootFixture fixture;
    hostile::Registry hive = AsHive(seed);
    hostile::WrittenRegistry written(fixture, hive);
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, fixture.rootPath().c_str(), 0, KEY_READ, &root) != ERROR_SUCCESS)
        return {"the fixture root does not open"};
    const resolve::RegistryRoots roots{{root, L"HKEY_CURRENT_USER"}, {root, L"HKEY_LOCAL_MACHINE"}};
    const RegistrySnapshot before = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath());
    const resolve::KeyCounts countsBefore = resolve::CurrentKeyCounts();

    const std::vector<std::wstring> extensions = resolve::ListExtensions(roots);
    for (const std::wstring& extension : extensions) {
        const resolve::Resolution result = resolve::Explain(extension, roots);
        if (result.extension != extension || result.steps.empty())
            failures.push_back("no chain for " + reliability::Printable(extension));
        totals.steps += result.steps.size();
        totals.verbs += result.verbs.size();
        totals.problems += result.problems.size();
    }
    totals.extensions += extensions.size();

    const resolve::KeyCounts countsAfter = resolve::CurrentKeyCounts();
    const long opens = countsAfter.opens - countsBefore.opens;
    const long closes = countsAfter.closes - countsBefore.closes;
    if (opens != closes)
        failures.push_back("keys opened " + std::to_string(opens) + ", closed " + std::to_string(closes));
    totals.opens += opens;
    totals.closes += closes;
    RegCloseKey(root);
    const RegistrySnapshot after = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath());
    if (!(before == after)) failures.push_back("the registry changed: " + FirstDifference(before, after));
    return failures;
}

TEST(HostileRoots, EverySeedIsExplainedAndEveryKeyClosed) {
    const unsigned first = reliability::FirstSeed();
    const unsigned count = reliability::SeedCount(200);
    Totals totals;
    long handlesAfterFirst = 0;
    const auto started = std::chrono::steady_clock::now();
    for (unsigned seed = first; seed < first + count; ++seed) {
        std::vector<std::string> failures;
        try {
            failures = CheckSeed(seed, totals);
        } catch (const std::exception& error) {
            failures.push_back(std::string("the fixture could not be built: ") + error.what());
        }
        if (seed == first) handlesAfterFirst = MeasureResources().kernelHandles;
        if (failures.empty()) continue;
        std::string report;
        for (const std::string& failure : failures) report += "\n  " + failure;
        ADD_FAILURE() << "seed " << seed << " (rerun it alone with BRISVANE_FIRST_SEED=" << seed
                      << " BRISVANE_SEEDS=1):" << report;
    }
    EXPECT_EQ(MeasureResources().kernelHandles, handlesAfterFirst) << "handles held after the first seed and the last";
    std::printf(
        "[ figures  ] code page %u: seeds %u from %u; extensions explained %zu, steps %zu, verbs %zu, problems %zu; "
        "keys opened %ld, closed %ld; %.1f s\n",
        GetACP(), count, first, totals.extensions, totals.steps, totals.verbs, totals.problems, totals.opens,
        totals.closes, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace
