// Exports read back to what was written; diff finds exactly what changed;
// CSV fields with commas, quotes and line breaks survive the round trip.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/export_csv.h"
#include "export/export_diff.h"
#include "export/export_json.h"
#include "export/utf8.h"

namespace {

void AddTwoTypes(CliRoots& fixture) {
    fixture.AddMachineType(L".brva", L"Brv.A", L"甲类型", L"open", L"\"C:\\windows\\system32\\notepad.exe\" \"%1\"");
    fixture.AddMachineType(L".brvöß文", L"Brv.B", L"乙 Prüfung", L"edit", L"C:\\windows\\system32\\notepad.exe %1");
}

std::string ExportOf(const CliRoots& fixture) {
    const CliRun run = RunCommand({L"export"}, fixture.roots());
    EXPECT_EQ(run.exitCode, cli::kExitOk) << run.err;
    return exports::ToUtf8(run.out);
}

TEST(ExportDiffTest, AnExportDiffedAgainstItselfHasNoDifferences) {
    CliRoots fixture;
    AddTwoTypes(fixture);
    const TempFile file(L"self.json");
    ASSERT_EQ(RunCommand({L"export", L"-o", file.path()}, fixture.roots()).exitCode, cli::kExitOk);

    exports::InputError error;
    const auto document = exports::ReadJsonExport(file.Read(), error);
    ASSERT_TRUE(document) << exports::ToUtf8(error.Describe());
    EXPECT_EQ(exports::ToJson(*document), file.Read()) << "an export read back writes the same bytes";

    for (const wchar_t* format : {L"text", L"json"}) {
        const CliRun run = RunCommand({L"diff", file.path(), file.path(), L"--format", format}, fixture.roots());
        EXPECT_EQ(run.exitCode, cli::kExitOk) << run.err;
        if (std::wstring(format) == L"text") {
            EXPECT_EQ(run.out, L"两份导出相同。\n");
        }
    }
}

TEST(ExportDiffTest, ADiffOfTwoFixturesListsExactlyTheirDifferences) {
    CliRoots fixture;
    AddTwoTypes(fixture);
    fixture.AddMachineType(L".brvgoes", L"Brv.Goes", L"将移除", L"open", L"notepad.exe");
    const TempFile before(L"before.json");
    before.Write(ExportOf(fixture));

    fixture.DeleteMachineClass(L".brvgoes");
    fixture.AddMachineType(L".brvnew", L"Brv.New", L"新类型", L"open", L"notepad.exe");
    fixture.SetMachineClass(L"Brv.A", L"", L"甲类型（新）");                                   // type name
    fixture.SetMachineClass(L"Brv.A\\shell\\print\\command", L"", L"notepad.exe /p \"%1\"");   // a verb added
    fixture.SetMachineClass(L"Brv.B\\shell\\edit\\command", L"", L"C:\\Prüfung\\neu.exe %1");  // a command changed
    const TempFile after(L"after.json");
    after.Write(ExportOf(fixture));

    const CliRun run = RunCommand({L"diff", before.path(), after.path()}, fixture.roots());
    EXPECT_EQ(run.exitCode, cli::kExitFound) << run.err;
    const std::wstring foreign = L"更改 .brvöß文 ";
    const std::wstring oldCommand = L"「C:\\windows\\system32\\notepad.exe %1」";
    const std::wstring newCommand = L"「C:\\Prüfung\\neu.exe %1」";
    EXPECT_EQ(run.out,
              L"新增 .brvnew\n"
              L"移除 .brvgoes\n"
              L"更改 .brva typeName：「甲类型」 → 「甲类型（新）」\n"
              L"更改 .brva verbs[print]：（空） → 「notepad.exe /p \"%1\"」\n" +
                  foreign + L"effective.command：" + oldCommand + L" → " + newCommand + L"\n" + foreign +
                  L"effective.executable：「C:\\windows\\system32\\notepad.exe」 → 「C:\\Prüfung\\neu.exe」\n" +
                  foreign + L"effective.application：「notepad.exe」 → 「neu.exe」\n" + foreign +
                  L"verbs[edit].command：" + oldCommand + L" → " + newCommand + L"\n" + foreign +
                  L"problems[program-missing]：（空） → 「C:\\Prüfung\\neu.exe」\n"
                  L"共 9 处不同。\n");
}

// A small RFC 4180 reader: the test's own, independent of the writer.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, fieldStarted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        if (quoted) {
            if (character == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                field += '"';
                ++at;
            } else if (character == '"') {
                quoted = false;
            } else {
                field += character;
            }
        } else if (character == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (character == ',') {
            rows.back().push_back(field);
            field.clear();
            fieldStarted = false;
        } else if (character == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            rows.back().push_back(field);
            field.clear();
            fieldStarted = false;
            rows.emplace_back();
            ++at;
        } else {
            field += character;
            fieldStarted = true;
        }
    }
    if (!fieldStarted && rows.back().empty()) rows.pop_back();
    return rows;
}

TEST(ExportCsvTest, FieldsWithCommasQuotesAndLineBreaksReadBackTheSame) {
    exports::ExportDocument document;
    exports::ExportRecord nasty;
    nasty.extension = L".brv,文";
    nasty.typeName = L"say \"hi\", then\nleave";
    nasty.className = L" leading and trailing ";
    nasty.defaultIcon = L"C:\\a,b\\icon.dll,-3";
    nasty.verbs = {{L"open", L"打开", L"\"C:\\x.exe\" \"%1\"", L"progid"}, {L"print", L"Drück", L"p.exe,\r\n", L"*"}};
    nasty.effective = {L"Brv.Nasty", L"extension-key", L"\"C:\\x.exe\" \"%1\"", L"C:\\x.exe", L"x.exe"};
    nasty.problems = {{L"program-missing", L"error", L"C:\\x.exe", L"第一个问题"},
                      {L"icon-file-missing", L"warning", L"C:\\a,b\\icon.dll", L"a \"quoted\" second, with a comma"}};
    exports::ExportRecord plain;
    plain.extension = L".brvplain";
    document.records = {nasty, plain};

    const std::string csv = exports::ToCsv(document);
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF") << "a byte-order mark, so that spreadsheets read UTF-8";
    const auto rows = ReadCsv(csv.substr(3));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], exports::CsvColumns());
    for (std::size_t index = 0; index < document.records.size(); ++index) {
        std::vector<std::string> expected;
        for (const std::wstring& field : exports::CsvFields(document.records[index]))
            expected.push_back(exports::ToUtf8(field));
        EXPECT_EQ(rows[index + 1], expected) << "row " << index + 1;
    }
    EXPECT_EQ(rows[1][12], exports::ToUtf8(L"open｜打开｜progid｜\"C:\\x.exe\" \"%1\"\nprint｜Drück｜*｜p.exe,\r\n"));
    EXPECT_EQ(rows[1][13],
              exports::ToUtf8(L"program-missing｜error｜C:\\x.exe｜第一个问题\n"
                              L"icon-file-missing｜warning｜C:\\a,b\\icon.dll｜a \"quoted\" second, with a comma"));
}

TEST(ExportCsvTest, TheCommandWritesTheCsvFileTheUserNames) {
    CliRoots fixture;
    AddTwoTypes(fixture);
    const TempFile file(L"export.csv");
    const CliRun run = RunCommand({L"export", L"--format", L"csv", L"-o", file.path()}, fixture.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << run.err;
    const auto rows = ReadCsv(file.Read().substr(3));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], ".brva");
    EXPECT_EQ(rows[2][0], exports::ToUtf8(L".brvöß文"));
    EXPECT_EQ(rows[2][1], exports::ToUtf8(L"乙 Prüfung"));
}

}  // namespace
