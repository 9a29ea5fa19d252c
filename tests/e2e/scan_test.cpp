// 开始扫描 chosen from outside: the list must hold exactly the extension
// keys that Wine's own reg.exe shows, with the shell's type names, and the
// end texts must give that count. Each case works a program of its own.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

#include "e2e/prefix_record.h"
#include "e2e/registry_tools.h"
#include "e2e/remote_process.h"
#include "e2e/synthetic_class_root.h"
#include "e2e/window_parts.h"

namespace outside {
namespace {

// What the shell calls the type of a file with this extension, as the
// program receives it through the ANSI code page.
std::wstring ShellTypeName(const std::wstring& extension) {
    SHFILEINFOW info{};
    SHGetFileInfoW(extension.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                   SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    const std::wstring wide = info.szTypeName;
    char ansi[256] = {};
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
    wchar_t back[256] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, back, 256);
    return back;
}

std::vector<std::wstring> ExtensionKeysOfClassesRoot() {
    std::vector<std::wstring> extensions;
    for (const std::wstring& name : ClassesRootSubkeys())
        if (!name.empty() && name[0] == L'.') extensions.push_back(name);
    return extensions;
}

// Each case starts a program of its own, so that no other case's scans,
// sorting or clicks reach the list it reads.
class ScanFromOutside : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<ProgramUnderTest>(ProgramPath());
        ASSERT_NE(program_->window(), nullptr) << "no window captioned Brisvane";
    }
    void TearDown() override {
        if (!program_->window()) return;
        DWORD exitCode = 1;
        EXPECT_TRUE(program_->Close(&exitCode)) << "brisvane.exe did not end cleanly: exit code " << exitCode;
    }

    // Scans, then checks rows and end texts against the class root as reg.exe shows it.
    void ScanAndCompareWithRegQuery() const {
        WindowParts parts(*program_);
        const DWORD start = GetTickCount();
        ASSERT_TRUE(parts.ChooseScanAndWait())
            << "the scan did not end; status: " << testing::PrintToString(parts.StatusPanel(2));
        const DWORD scanned = GetTickCount();
        const auto expected = ExtensionKeysOfClassesRoot();
        ASSERT_FALSE(expected.empty()) << "reg.exe listed no extension";
        const DWORD queried = GetTickCount();
        const auto rows = parts.FileList().Rows(2);
        const DWORD read = GetTickCount();
        printf("scan %lu ms, reg query %lu ms, reading %zu rows %lu ms\n", scanned - start, queried - scanned,
               rows.size(), read - queried);
        ASSERT_EQ(rows.size(), expected.size());
        int wrongNames = 0, wrongTypes = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i][0] != expected[i].substr(1) && wrongNames++ < 5)
                ADD_FAILURE() << "row " << i << ": " << testing::PrintToString(rows[i][0]) << " for key "
                              << testing::PrintToString(expected[i]);
            const std::wstring typeName = ShellTypeName(expected[i]);
            if (rows[i][1] != typeName && wrongTypes++ < 5)
                ADD_FAILURE() << expected[i] << ": type " << testing::PrintToString(rows[i][1]) << ", shell says "
                              << testing::PrintToString(typeName);
        }
        EXPECT_EQ(wrongNames, 0);
        EXPECT_EQ(wrongTypes, 0);

        const std::wstring count = std::to_wstring(expected.size());
        EXPECT_EQ(TextOf(parts.FrameAround(parts.FileList().hwnd())),
                  L"您的系统中共扫描到： " + count + L" 个文件类型注册 ");
        EXPECT_EQ(parts.StatusPanel(2), L"扫描完毕！您的系统中共扫描到： " + count + L" 个文件类型注册 ！");
        EXPECT_EQ(parts.StatusPanel(1), L"");
        EXPECT_EQ(parts.Progress(), 0);
        EXPECT_TRUE(IsWindowEnabled(parts.FileList().hwnd()));
    }

    std::unique_ptr<ProgramUnderTest> program_;
};

// Whatever the driver has imported before this case, the rows it did not
// import are the new prefix's own extensions, as recorded before the first
// case ran, with the type names Wine's own registrations give them.
TEST_F(ScanFromOutside, ListsEveryExtensionOfTheNewPrefix) {
    const std::vector<std::wstring>& newPrefix = ExtensionsOfTheNewPrefix();
    ASSERT_FALSE(newPrefix.empty()) << "reg.exe listed no extension when the driver started";
    ScanAndCompareWithRegQuery();
    if (HasFailure()) return;

    WindowParts parts(*program_);
    std::vector<std::vector<std::wstring>> ownRows;
    for (const auto& row : parts.FileList().Rows(2))
        if (!AddedByTheDriver(L"." + row[0])) ownRows.push_back(row);
    std::vector<std::wstring> ownNames;
    for (const auto& row : ownRows) ownNames.push_back(L"." + row[0]);
    EXPECT_EQ(ownNames, newPrefix);

    // Where the class key names a type, that name is the one shown.
    int named = 0;
    for (const auto& row : ownRows) {
        const auto extensionKey = QueryClassesRoot(L"." + row[0], false);
        if (extensionKey.empty() || extensionKey[0].Text(L"").empty()) continue;
        const auto classKey = QueryClassesRoot(extensionKey[0].Text(L""), false);
        if (classKey.empty() || classKey[0].Text(L"").empty()) continue;
        EXPECT_EQ(row[1], classKey[0].Text(L"")) << "." << row[0];
        ++named;
    }
    EXPECT_GT(named, 0) << "no extension of the prefix names a class with a type name";
}

// A second scan starts afresh: it lists the thousands imported after the
// first scan, each once, and nothing of the first scan twice.
TEST_F(ScanFromOutside, ListsThousandsOfImportedExtensionsOnARescan) {
    ASSERT_TRUE(WindowParts(*program_).ChooseScanAndWait()) << "the first scan did not end";
    ASSERT_TRUE(EnsureSyntheticClassRootImported());
    ScanAndCompareWithRegQuery();
    if (HasFailure()) return;

    // Each imported extension once, with the type name its class key gives.
    WindowParts parts(*program_);
    std::map<std::wstring, std::wstring> shown;
    for (const auto& row : parts.FileList().Rows(2)) shown[row[0]] = row[1];
    int missing = 0, wrongTypes = 0;
    for (const SyntheticExtension& extension : SyntheticExtensions()) {
        const auto found = shown.find(extension.name.substr(1));
        if (found == shown.end()) {
            if (missing++ < 5) ADD_FAILURE() << "missing " << extension.name;
            continue;
        }
        if (extension.classExists && found->second != extension.typeName && wrongTypes++ < 5)
            ADD_FAILURE() << extension.name << ": " << testing::PrintToString(found->second) << " instead of "
                          << testing::PrintToString(extension.typeName);
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrongTypes, 0);
}

}  // namespace
}  // namespace outside
