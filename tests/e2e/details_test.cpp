// Real clicks on rows of the extension list, then the details pane read from
// outside and compared with what reg.exe shows for the same keys.
#include <gtest/gtest.h>

#include <optional>

#include "e2e/real_input.h"
#include "e2e/registry_tools.h"
#include "e2e/shared_program.h"
#include "e2e/synthetic_class_root.h"
#include "e2e/window_parts.h"

namespace outside {
namespace {

struct Verb {
    std::wstring caption;
    std::wstring command;
    bool operator==(const Verb&) const = default;
};

void PrintTo(const Verb& verb, std::ostream* out) {
    *out << testing::PrintToString(verb.caption) << " → " << testing::PrintToString(verb.command);
}

struct Pane {
    std::wstring extension, classKey, contentType, defaultIcon, defaultVerb, typeName;
    std::vector<Verb> verbs;
};

bool SamePath(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

const RegKey* FindKey(const std::vector<RegKey>& keys, const std::wstring& path) {
    for (const RegKey& key : keys)
        if (SamePath(key.path, path)) return &key;
    return nullptr;
}

// What the pane must show for an extension, worked out from reg.exe's view
// of its key and of everything below its class key.
Pane ExpectedPane(const std::wstring& extension, const std::wstring& typeName) {
    Pane pane;
    pane.extension = extension;
    pane.typeName = typeName;
    const auto extensionKey = QueryClassesRoot(extension, false);
    if (!extensionKey.empty()) {
        pane.classKey = extensionKey[0].Text(L"");
        pane.contentType = extensionKey[0].Text(L"content type");
    }
    const std::wstring classKey = pane.classKey.empty() ? extension : pane.classKey;
    const auto below = QueryClassesRoot(classKey, true);
    if (const RegKey* icon = FindKey(below, classKey + L"\\DefaultIcon")) pane.defaultIcon = icon->Text(L"");
    const std::wstring shell = classKey + L"\\shell";
    if (const RegKey* shellKey = FindKey(below, shell)) pane.defaultVerb = shellKey->Text(L"");
    for (const RegKey& key : below) {
        if (key.path.size() <= shell.size() + 1 || !SamePath(key.path.substr(0, shell.size() + 1), shell + L"\\"))
            continue;
        const std::wstring verb = key.path.substr(shell.size() + 1);
        if (verb.find(L'\\') != std::wstring::npos) continue;  // deeper than a verb
        Verb row{key.Text(L""), {}};
        if (row.caption.empty()) row.caption = verb;
        if (const RegKey* command = FindKey(below, key.path + L"\\command")) row.command = command->Text(L"");
        pane.verbs.push_back(row);
    }
    return pane;
}

Pane ShownPane(const WindowParts& parts) {
    Pane pane;
    pane.extension = parts.TextLabelled(L"扩展名");
    pane.classKey = parts.TextLabelled(L"注册键值");
    pane.contentType = parts.TextLabelled(L"上下文关联");
    pane.defaultIcon = parts.TextLabelled(L"默认图标");
    pane.defaultVerb = parts.TextLabelled(L"默认打开");
    pane.typeName = parts.TextLabelled(L"类型");
    for (const auto& row : parts.VerbList().Rows(2)) pane.verbs.push_back({row[0], row[1]});
    return pane;
}

// Extensions whose registrations differ in the ways that matter to the pane.
std::vector<std::wstring> ExtensionsToClick() {
    std::vector<std::wstring> chosen{L".chm", L".ini"};
    const auto& synthetic = SyntheticExtensions();
    auto pick = [&](auto wanted) {
        for (std::size_t i = 0; i < synthetic.size(); ++i)
            if (wanted(static_cast<int>(i))) return chosen.push_back(synthetic[i].name);
    };
    constexpr int kClasses = 397;
    pick([](int i) { return i % 20 == 0 && i > 0; });  // own verbs, no class key
    pick([](int i) { return i % 10 == 1; });           // names a missing class
    pick([](int i) { return i % 10 > 1 && i % 7 == 0 && (i % kClasses) % 5 == 1 && (i % kClasses) % 4 != 0; });
    pick([](int i) { return i % 10 > 1 && (i % kClasses) % 4 == 0; });  // class without verbs
    pick([](int i) { return i % 10 > 1 && (i % kClasses) % 3 == 0 && (i % kClasses) % 2 == 0; });
    return chosen;
}

class DetailsFromOutside : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SharedProgramHasScannedImports()) << "no scanned class root to click in"; }
};

TEST_F(DetailsFromOutside, ShowsTheClickedExtensionsRegistration) {
    WindowParts parts(SharedProgram());
    const RemoteListView files = parts.FileList();
    const auto rows = files.Rows(2);
    int clicks = 0;
    for (const std::wstring& extension : ExtensionsToClick()) {
        SCOPED_TRACE(testing::PrintToString(extension));
        std::optional<int> row;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (L"." + rows[i][0] == extension) row = static_cast<int>(i);
        if (!row) {
            ADD_FAILURE() << "no row for " << testing::PrintToString(extension);
            continue;
        }
        files.ScrollIntoView(*row);
        // The tooltip invites a right-click; every other click is one.
        const MouseButton button = clicks++ % 2 ? MouseButton::Right : MouseButton::Left;
        ClickAt(CenterOf(files.RowLabelOnScreen(*row)), button);
        if (button == MouseButton::Right) PressKey(VK_ESCAPE);  // any context menu
        EXPECT_EQ(files.SelectedRow(), *row) << "the click missed its row";
        EXPECT_TRUE(WaitUntil([&] { return parts.TextLabelled(L"扩展名") == extension; }, std::chrono::seconds(5)))
            << "the pane shows " << testing::PrintToString(parts.TextLabelled(L"扩展名"));

        const Pane expected = ExpectedPane(extension, rows[*row][1]);
        const Pane shown = ShownPane(parts);
        EXPECT_EQ(shown.extension, expected.extension);
        EXPECT_EQ(shown.classKey, expected.classKey);
        EXPECT_EQ(shown.contentType, expected.contentType);
        EXPECT_EQ(shown.defaultIcon, expected.defaultIcon);
        EXPECT_EQ(shown.defaultVerb, expected.defaultVerb);
        EXPECT_EQ(shown.typeName, expected.typeName);
        EXPECT_EQ(shown.verbs, expected.verbs);
    }
}

}  // namespace
}  // namespace outside
