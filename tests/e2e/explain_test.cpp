// A real double-click on a row opens that extension's 解析 window; its chain,
// read from outside, must be the table below, worked out from how Windows
// decides what opens the file. Esc closes the window, and a double-click
// opens it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "e2e/chain_fixture.h"
#include "e2e/real_input.h"
#include "e2e/remote_process.h"
#include "e2e/window_parts.h"

namespace outside {
namespace {

struct ChainRow {
    std::wstring layer, key, value, data, applies;
    bool operator==(const ChainRow&) const = default;
};

void PrintTo(const ChainRow& row, std::ostream* out) {
    *out << testing::PrintToString(row.layer) << " | " << testing::PrintToString(row.key) << " | "
         << testing::PrintToString(row.value) << " | " << testing::PrintToString(row.data) << " | "
         << testing::PrintToString(row.applies);
}

const std::wstring kUserClasses = L"HKEY_CURRENT_USER\\Software\\Classes\\";
const std::wstring kMachineClasses = L"HKEY_LOCAL_MACHINE\\Software\\Classes\\";
const std::wstring kFileExts = L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

// The user chose the second ProgID, and the choice has a hash, so it decides
// (Windows verifies the hash; Brisvane can only say that one is there). The
// newer UserChoiceLatest key is absent, and the class default of both hives
// is passed over. The chosen ProgID then gives the type name and, with no
// default verb named, its open command runs.
std::vector<ChainRow> ExpectedChain(const ChainFixture& f) {
    const std::wstring choices = kFileExts + f.extension;
    return {
        {L"用户选择（最新）", choices + L"\\UserChoiceLatest", L"ProgId", L"", L"否"},
        {L"用户选择", choices + L"\\UserChoice", L"ProgId", f.chosenProgId, L"是"},
        {L"用户选择", choices + L"\\UserChoice", L"Hash", f.chosenHash, L"是"},
        {L"扩展名键", kUserClasses + f.extension, L"(默认)", L"", L"否"},
        {L"扩展名键", kMachineClasses + f.extension, L"(默认)", f.classDefault, L"否"},
        {L"ProgID", kMachineClasses + f.chosenProgId, L"(默认)", f.chosenTypeName, L"是"},
        {L"ProgID", kMachineClasses + f.chosenProgId + L"\\shell\\open\\command", L"(默认)", f.chosenCommand, L"是"},
    };
}

// The platform box's line for the ProgID.
std::wstring LineStarting(const std::wstring& text, const std::wstring& start) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(L"\r\n", at), text.size());
        if (text.compare(at, start.size(), start) == 0) return text.substr(at, end - at);
        at = end + 2;
    }
    return {};
}

class ExplainFromOutside : public ::testing::Test {
protected:
    // The program starts after the import, so that all it reads is there.
    void SetUp() override {
        ASSERT_TRUE(EnsureChainFixtureImported()) << "regedit did not import the fixture";
        program_ = std::make_unique<ProgramUnderTest>(ProgramPath());
        ASSERT_NE(program_->window(), nullptr) << "no window captioned Brisvane";
    }
    void TearDown() override {
        if (!program_ || !program_->window()) return;
        DWORD exitCode = 1;
        EXPECT_TRUE(program_->Close(&exitCode)) << "brisvane.exe did not end cleanly: exit code " << exitCode;
    }

    // Checks everything the window shows for the fixture.
    void CheckShown(const ExplainWindowParts& explain) const {
        const ChainFixture& f = TheChainFixture();
        const RemoteListView chain = explain.Chain();
        ASSERT_NE(chain.hwnd(), nullptr) << "the 解析 window has no list view";
        EXPECT_EQ(chain.Headers(), (std::vector<std::wstring>{L"层级", L"键", L"值", L"数据", L"适用", L"说明"}));
        std::vector<ChainRow> shown;
        for (const auto& cells : chain.Rows(6)) {
            shown.push_back({cells[0], cells[1], cells[2], cells[3], cells[4]});
            EXPECT_FALSE(cells[5].empty()) << "no reason given for " << testing::PrintToString(shown.back());
        }
        const std::vector<ChainRow> expected = ExpectedChain(f);
        EXPECT_EQ(shown.size(), expected.size()) << "steps in the chain";
        for (std::size_t i = 0; i < std::min(shown.size(), expected.size()); ++i)
            EXPECT_EQ(shown[i], expected[i]) << "step " << i + 1;

        const RemoteListView handlers = explain.Handlers();
        ASSERT_NE(handlers.hwnd(), nullptr) << "the 解析 window has no list of shell extension handlers";
        EXPECT_EQ(handlers.Headers(),
                  (std::vector<std::wstring>{L"类型", L"名称", L"来自", L"CLSID", L"DLL", L"问题"}));

        const RemoteListView candidates = explain.Candidates();
        ASSERT_NE(candidates.hwnd(), nullptr) << "the 解析 window has no list of the programs Windows would offer";
        EXPECT_EQ(candidates.Headers(),
                  (std::vector<std::wstring>{L"列表", L"程序", L"ProgID", L"提供", L"来自", L"说明"}));

        ASSERT_EQ(explain.BoxesFromTheTop().size(), 4u)
            << "winner, problems, the platform's answer and why the default won't stick";
        EXPECT_EQ(explain.BoxText(0),
                  L"双击 " + f.extension + L" 文件时运行：" + f.chosenCommand + L"（来自 用户选择）");
        EXPECT_EQ(explain.BoxText(1), L"没有发现问题。\r\n");
        // Wine's AssocQueryString reads no user choice; whatever it answers,
        // the box shows ours beside it where the two differ.
        const std::wstring progIdLine = LineStarting(explain.BoxText(2), L"ProgID：");
        EXPECT_NE(progIdLine.find(f.chosenProgId), std::wstring::npos)
            << "the platform's answer hides ours: " << testing::PrintToString(progIdLine);
        // The choice has its hash, and nothing else would put the default back.
        EXPECT_EQ(explain.BoxText(3), L"没有发现让默认程序被重设的原因。\r\n");
    }

    std::unique_ptr<ProgramUnderTest> program_;
};

TEST_F(ExplainFromOutside, ADoubleClickedRowShowsItsChainAndEscClosesIt) {
    const ChainFixture& f = TheChainFixture();
    WindowParts parts(*program_);
    ASSERT_TRUE(parts.ChooseScanAndWait()) << "the scan did not end";
    const RemoteListView files = parts.FileList();
    std::optional<int> row;
    const auto rows = files.Rows(1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (L"." + rows[i][0] == f.extension) row = static_cast<int>(i);
    ASSERT_TRUE(row) << "no row for " << testing::PrintToString(f.extension);
    files.ScrollIntoView(*row);

    // The second time shows that a window closed with Esc opens again.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(testing::Message() << "opening " << opening);
        ASSERT_EQ(ExplainWindowParts::Find(*program_, f.extension), nullptr) << "a 解析 window is already open";
        DoubleClickAt(CenterOf(files.RowLabelOnScreen(*row)));
        HWND window = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (window = ExplainWindowParts::Find(*program_, f.extension)) != nullptr; },
                              std::chrono::seconds(10)))
            << "the double-click opened no window captioned " << testing::PrintToString(L"解析 " + f.extension);
        const ExplainWindowParts explain(*program_, window);
        CheckShown(explain);

        // Keys go to the foreground window. It should be the new one; if it
        // is not, a click on its winner box makes it so, as a user would.
        if (!WaitUntil([&] { return GetForegroundWindow() == window; }, std::chrono::seconds(3)))
            ClickAt(CenterOf(ScreenRectOf(explain.BoxesFromTheTop().front())));
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, std::chrono::seconds(3)))
            << "the 解析 window is not the foreground window";
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); }, std::chrono::seconds(5)))
            << "Esc left the 解析 window open";
    }
}

}  // namespace
}  // namespace outside
