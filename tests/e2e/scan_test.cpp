// 开始扫描 chosen from outside: the list must hold exactly the extension
// keys that Wine's own reg.exe shows, with the shell's type names, and the
// end texts must give that count.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "e2e/registry_tools.h"
#include "e2e/remote_process.h"
#include "e2e/shared_program.h"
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

// Both cases work the shared program: the second scan must start afresh.
class ScanFromOutside : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = &SharedProgram();
        ASSERT_NE(program_->window(), nullptr) << "no window captioned Brisvane";
    }

    // Scans, then checks rows and end texts against the class root as reg.exe shows it.
    static void ScanAndCompareWithRegQuery() {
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

    static ProgramUnderTest* program_;
};

ProgramUnderTest* ScanFromOutside::program_ = nullptr;

TEST_F(ScanFromOutside, ListsEveryExtensionOfTheNewPrefix) {
    if (SyntheticClassRootWasImported()) GTEST_SKIP() << "the prefix is no longer new: run this case first";
    ScanAndCompareWithRegQuery();
    // Where the class key names a type, that name is the one shown.
    WindowParts parts(*program_);
    const auto rows = parts.FileList().Rows(2);
    int named = 0;
    for (const auto& row : rows) {
        const auto extensionKey = QueryClassesRoot(L"." + row[0], false);
        if (extensionKey.empty() || extensionKey[0].Text(L"").empty()) continue;
        const auto classKey = QueryClassesRoot(extensionKey[0].Text(L""), false);
        if (classKey.empty() || classKey[0].Text(L"").empty()) continue;
        EXPECT_EQ(row[1], classKey[0].Text(L"")) << "." << row[0];
        ++named;
    }
    EXPECT_GT(named, 0) << "no extension of the prefix names a class with a type name";
}

TEST_F(ScanFromOutside, ListsThousandsOfImportedExtensionsOnARescan) {
    ASSERT_TRUE(EnsureSyntheticClassRootImported());
    ScanAndCompareWithRegQuery();
    if (HasFailure()) return;
    MarkSharedProgramScannedImports();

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
