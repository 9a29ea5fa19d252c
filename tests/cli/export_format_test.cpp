// An export format that lasts: problems diffed by what they are about, never
// by their wording; older and newer files read; unknown fields ignored and
// missing ones empty; bad numbers and huge tokens answered with exit 5 and a
// short message; any text read in pieces of any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/export_diff.h"
#include "export/export_json.h"
#include "export/utf8.h"
#include "export/version1_problems.h"

namespace {

using Json = nlohmann::ordered_json;

const std::wstring kMissingProgram = L"C:\\Programme\\Prüfung\\prüf.exe";

// .brva: a class that is not registered; .brvb: a program that is gone;
// .brvc: a sound type with a perceived type; .brvd: one verb, no problem.
void AddTypes(CliRoots& fixture) {
    fixture.SetMachineClass(L".brva", L"", L"Brv.Gone");
    fixture.AddMachineType(L".brvb", L"Brv.B", L"乙类型", L"öffnen", L"\"" + kMissingProgram + L"\" \"%1\"");
    fixture.AddMachineType(L".brvc", L"Brv.C", L"丙类型", L"open", L"C:\\windows\\system32\\notepad.exe \"%1\"");
    fixture.SetMachineClass(L".brvc", L"PerceivedType", L"text");
    fixture.AddMachineType(L".brvd", L"Brv.D", L"丁类型", L"open", L"C:\\windows\\system32\\notepad.exe \"%1\"");
}

// What version 1 wrote for the fixture's problems: the sentences alone.
const wchar_t* const kVersion1ProblemA =
    L"扩展名键指定的 ProgID “Brv.Gone” 没有注册（HKEY_LOCAL_MACHINE\\Software\\Classes\\.brva）。";
const std::wstring kVersion1ProblemB = L"动词 “öffnen” 的命令要运行的程序 “" + kMissingProgram +
                                       L"” 不存在（HKEY_LOCAL_MACHINE\\Software\\Classes\\Brv.B\\shell\\öffnen）。";

class ExportFormatTest : public testing::Test {
protected:
    void SetUp() override {
        AddTypes(fixture_);
        const CliRun run = RunCommand({L"export"}, fixture_.roots());
        ASSERT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
        baseline_ = Json::parse(exports::ToUtf8(run.out));
        ASSERT_EQ(baseline_["extensions"].size(), 4u);
        baselineFile_.Write(baseline_.dump(2));
    }

    Json& Record(Json& document, const char* extension) {
        for (Json& record : document["extensions"])
            if (record["extension"] == extension) return record;
        ADD_FAILURE() << "no record " << extension;
        return document;
    }

    // brisvane-cli diff BASELINE FILE, with the file holding the text.
    CliRun DiffAgainstBaseline(const std::string& text) {
        other_.Write(text);
        return RunCommand({L"diff", baselineFile_.path(), other_.path()}, fixture_.roots());
    }

    CliRoots fixture_;
    Json baseline_;
    TempFile baselineFile_{L"format-baseline.json"}, other_{L"format-other.json"};
};

TEST_F(ExportFormatTest, ProblemsAreObjectsWithKindSeveritySubjectAndText) {
    const Json& problems = Record(baseline_, ".brvb")["problems"];
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0]["kind"], "program-missing");
    EXPECT_EQ(problems[0]["severity"], "error");
    EXPECT_EQ(problems[0]["subject"], exports::ToUtf8(kMissingProgram));
    EXPECT_NE(problems[0]["text"].get<std::string>().find(exports::ToUtf8(kMissingProgram)), std::string::npos);
}

TEST_F(ExportFormatTest, TwoExportsDifferingOnlyInTheWordingOfProblemsDiffAsEqual) {
    Json reworded = baseline_;
    for (Json& record : reworded["extensions"])
        for (Json& problem : record["problems"]) {
            problem["text"] = "另一个版本的措辞，说的是同一个问题。";
            problem["severity"] = "warning";  // a release may also weigh a kind differently
        }
    const CliRun same = DiffAgainstBaseline(reworded.dump(2));
    EXPECT_EQ(same.exitCode, cli::kExitOk) << exports::ToUtf8(same.err);
    EXPECT_EQ(same.out, L"两份导出相同。\n");

    // What a problem is about still counts.
    Record(reworded, ".brvb")["problems"][0]["subject"] = "C:\\Anderswo\\prüf.exe";
    const CliRun moved = DiffAgainstBaseline(reworded.dump(2));
    EXPECT_EQ(moved.exitCode, cli::kExitFound) << exports::ToUtf8(moved.err);
    EXPECT_EQ(moved.out, L"更改 .brvb problems[program-missing]：「" + kMissingProgram +
                             L"」 → （空）\n更改 .brvb problems[program-missing]：（空） → 「C:\\Anderswo\\prüf.exe」\n"
                             L"共 2 处不同。\n");
}

TEST_F(ExportFormatTest, AVersion1ExportIsReadAndDiffsAgainstVersion2ByWhatTheProblemsAre) {
    Json version1 = baseline_;
    version1["version"] = 1;
    version1.erase("minorVersion");
    for (Json& record : version1["extensions"]) record["problems"] = Json::array();
    Record(version1, ".brva")["problems"].push_back(exports::ToUtf8(kVersion1ProblemA));
    Record(version1, ".brvb")["problems"].push_back(exports::ToUtf8(kVersion1ProblemB));

    const CliRun same = DiffAgainstBaseline(version1.dump(2));
    EXPECT_EQ(same.exitCode, cli::kExitOk) << exports::ToUtf8(same.err);
    EXPECT_EQ(same.out, L"两份导出相同。\n");

    exports::InputError error;
    const auto read = exports::ReadJsonExport(version1.dump(), error);
    ASSERT_TRUE(read) << exports::ToUtf8(error.Describe());
    ASSERT_EQ(read->records[0].problems.size(), 1u);
    const exports::ExportProblem& problem = read->records[0].problems[0];
    EXPECT_EQ(problem.kind, L"progid-not-registered");
    EXPECT_EQ(problem.severity, L"error");
    EXPECT_EQ(problem.subject, L"Brv.Gone");
    EXPECT_EQ(problem.text, kVersion1ProblemA);

    // A problem the version-1 export did not have is a difference, named by its kind.
    Record(version1, ".brvb")["problems"] = Json::array();
    const CliRun differs = DiffAgainstBaseline(version1.dump(2));
    EXPECT_EQ(differs.exitCode, cli::kExitFound);
    EXPECT_EQ(differs.out,
              L"更改 .brvb problems[program-missing]：「" + kMissingProgram + L"」 → （空）\n共 1 处不同。\n");
}

// effective.application came with minor version 1: an export made before
// lacks it, and a diff against one must not call every extension changed.
TEST_F(ExportFormatTest, AFieldAnOlderMinorVersionLacksIsNotComparedWithIt) {
    EXPECT_EQ(baseline_["minorVersion"], 3);
    EXPECT_EQ(Record(baseline_, ".brvd")["effective"]["application"], "notepad.exe");
    Json older = baseline_;
    older["minorVersion"] = 0;
    for (Json& record : older["extensions"]) record["effective"].erase("application");
    const CliRun same = DiffAgainstBaseline(older.dump(2));
    EXPECT_EQ(same.exitCode, cli::kExitOk) << exports::ToUtf8(same.err);
    EXPECT_EQ(same.out, L"两份导出相同。\n");
    // Without any minor version the file is as old.
    older.erase("minorVersion");
    EXPECT_EQ(DiffAgainstBaseline(older.dump(2)).exitCode, cli::kExitOk);

    // Two exports that both hold it compare it.
    Json renamed = baseline_;
    Record(renamed, ".brvd")["effective"]["application"] = "Notepad";
    const CliRun differs = DiffAgainstBaseline(renamed.dump(2));
    EXPECT_EQ(differs.exitCode, cli::kExitFound);
    EXPECT_EQ(differs.out, L"更改 .brvd effective.application：「notepad.exe」 → 「Notepad」\n共 1 处不同。\n");
}

TEST(Version1ProblemsTest, EverySentenceVersion1WroteGivesItsKindAndSubject) {
    struct Case {
        std::wstring sentence, kind, subject;
    };
    const std::wstring key = L"HKEY_LOCAL_MACHINE\\Software\\Classes\\Brv.文";
    const Case cases[] = {
        {L"扩展名键指定的 ProgID “Brv.文” 没有注册（" + key + L"）。", L"progid-not-registered", L"Brv.文"},
        {L"CurVer 指定的 ProgID “Brv.Next” 没有注册（" + key + L"\\CurVer）。", L"progid-not-registered", L"Brv.Next"},
        {L"CurVer 形成循环：“Brv.A” 指回 “Brv.B”（" + key + L"\\CurVer）。", L"curver-loop", key + L"\\CurVer"},
        {L"动词 “open” 的命令要运行的程序 “C:\\a b\\x.exe” 不存在（" + key + L"\\shell\\open）。", L"program-missing",
         L"C:\\a b\\x.exe"},
        {L"动词 “open” 用 rundll32 运行的库 “C:\\lib.dll” 不存在（" + key + L"）。", L"program-missing",
         L"C:\\lib.dll"},
        {L"应用程序 “x.exe” 的程序 “C:\\x.exe” 已不存在（" + key + L"）。", L"application-program-missing",
         L"C:\\x.exe"},
        {L"DefaultIcon 指定的文件 “C:\\i.ico” 不存在（" + key + L"\\DefaultIcon）。", L"icon-file-missing",
         L"C:\\i.ico"},
        {L"用户选择 “Brv.Choice” 没有注册（" + key + L"）。", L"user-choice-not-registered", L"Brv.Choice"},
        {L"用户选择 “Brv.Choice” 没有 Hash 值，Windows 会忽略它（" + key + L"\\UserChoice）。",
         L"user-choice-without-hash", key + L"\\UserChoice"},
        {L"“打开方式”列出的 ProgID “Brv.Gone” 不存在（" + key + L"\\OpenWithProgids）。", L"open-with-progid-missing",
         L"Brv.Gone"},
        // Wordings version 1 never wrote: no kind, the sentence its own subject.
        {L"某个未来的问题。", L"", L"某个未来的问题。"},
        {L"用户选择 “Brv.Choice” 没有注册", L"", L"用户选择 “Brv.Choice” 没有注册"},
    };
    for (const Case& c : cases) {
        const exports::ExportProblem problem = exports::ProblemFromVersion1(c.sentence);
        EXPECT_EQ(problem.kind, c.kind) << exports::ToUtf8(c.sentence);
        EXPECT_EQ(problem.subject, c.subject) << exports::ToUtf8(c.sentence);
        EXPECT_EQ(problem.text, c.sentence);
    }
}

TEST_F(ExportFormatTest, UnknownFieldsAreIgnoredAndMissingOnesReadAsEmpty) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        int exitCode;
        std::wstring out;  // the whole output, or a part of the error output
    };
    const Json future = {{"nested", {1, {{"x", nullptr}}, "text"}}, {"number", 1.5e300}, {"flag", true}};
    const Case cases[] = {
        {"unknown fields at every level, and a newer minor version",
         [&](Json& document) {
             document["minorVersion"] = 9;
             document["futureField"] = future;
             Json& record = Record(document, ".brvb");
             record["futureField"] = future;
             record["effective"]["futureField"] = future;
             record["verbs"][0]["futureField"] = future;
             record["problems"][0]["futureField"] = future;
         },
         cli::kExitOk, L"两份导出相同。\n"},
        {"perceivedType missing", [&](Json& document) { Record(document, ".brvc").erase("perceivedType"); },
         cli::kExitFound, L"更改 .brvc perceivedType：「text」 → （空）\n共 1 处不同。\n"},
        {"the header, minorVersion and a record's every optional field missing",
         [&](Json& document) {
             for (const char* field : {"computer", "user", "createdUtc", "minorVersion"}) document.erase(field);
             Record(document, ".brva") = {{"extension", ".brva"}};
         },
         cli::kExitFound,
         L"更改 .brva typeName：「Brv.Gone file」 → （空）\n更改 .brva class：「Brv.Gone」 → （空）\n"
         L"更改 .brva problems[progid-not-registered]：「Brv.Gone」 → （空）\n共 3 处不同。\n"},
        {"a verb's and a problem's optional fields missing",
         [&](Json& document) {
             Json& record = Record(document, ".brvb");
             record["verbs"][0] = {{"verb", "öffnen"}};
             record["problems"][0] = {{"kind", "program-missing"}, {"subject", exports::ToUtf8(kMissingProgram)}};
         },
         cli::kExitFound,
         L"更改 .brvb verbs[öffnen].caption：「öffnen」 → （空）\n更改 .brvb verbs[öffnen].source：「progid」 → "
         L"（空）\n"
         L"更改 .brvb verbs[öffnen].command：「\"" +
             kMissingProgram + L"\" \"%1\"」 → （空）\n共 3 处不同。\n"},
        {"a newer version", [](Json& document) { document["version"] = 3; }, cli::kExitMalformed,
         L"/version：版本 3 比本程序新（本程序读取版本 1 到 2）"},
        {"a version that is not a number", [](Json& document) { document["version"] = "2"; }, cli::kExitMalformed,
         L"/version：应为整数"},
        {"a record without its extension", [&](Json& document) { Record(document, ".brvc").erase("extension"); },
         cli::kExitMalformed, L"/extensions/2：缺少字段 \"extension\""},
        {"a verb without its name", [&](Json& document) { Record(document, ".brvd")["verbs"][0].erase("verb"); },
         cli::kExitMalformed, L"/extensions/3/verbs/0：缺少字段 \"verb\""},
        {"a problem without its kind", [&](Json& document) { Record(document, ".brvb")["problems"][0].erase("kind"); },
         cli::kExitMalformed, L"/extensions/1/problems/0：缺少字段 \"kind\""},
        {"a text that is a number", [&](Json& document) { Record(document, ".brvb")["effective"]["command"] = 5; },
         cli::kExitMalformed, L"/extensions/1/effective/command：应为字符串"},
        {"verbs that are an object", [&](Json& document) { Record(document, ".brvb")["verbs"] = Json::object(); },
         cli::kExitMalformed, L"/extensions/1/verbs：应为数组"},
        {"no extensions", [](Json& document) { document.erase("extensions"); }, cli::kExitMalformed,
         L"顶层：缺少字段 \"extensions\""},
    };
    for (const Case& c : cases) {
        Json changed = baseline_;
        c.change(changed);
        const CliRun run = DiffAgainstBaseline(changed.dump(2));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << exports::ToUtf8(run.err);
        if (c.exitCode == cli::kExitMalformed) {
            EXPECT_NE(run.err.find(c.out), std::wstring::npos) << c.what << ": " << exports::ToUtf8(run.err);
            EXPECT_TRUE(run.out.empty()) << c.what;
        } else {
            EXPECT_EQ(run.out, c.out) << c.what;
            EXPECT_TRUE(run.err.empty()) << c.what << ": " << exports::ToUtf8(run.err);
        }
    }
}

TEST_F(ExportFormatTest, BadNumbersAndHugeTokensAreExit5WithAShortMessage) {
    const std::string head = "{\"format\": \"brisvane-export\", \"version\": 2, \"extensions\": [],\n";
    const std::string digits(100000, '7');
    struct Case {
        const char* what;
        std::string text;
        std::wstring message;  // a part of the error output
    };
    const std::wstring fortySevens(40, L'7');
    const Case cases[] = {
        {"1e400 in a field no one knows", head + " \"future\": 1e400}", L"第 2 行第 12 列：数字超出范围：1e400"},
        {"1e400 as a text", head + " \"computer\": -1e400}", L"第 2 行第 14 列：数字超出范围：-1e400"},
        {"a 100,000-digit version",
         "{\"format\": \"brisvane-export\", \"version\": " + digits + ", \"extensions\": []}",
         L"第 1 行第 42 列：数字超出范围：" + fortySevens + L"…"},
        {"a 100,000-digit number in a record",
         head + " \"extensions\": [{\"extension\": \".x\", \"n\": " + digits + "}]}",
         L"数字超出范围：" + fortySevens + L"…"},
        {"a huge format", "{\"format\": \"" + std::string(100000, 'x') + "\"}",
         L"/format：不是 Brisvane 的导出文件（应为 \"brisvane-export\"，实为 \"" + std::wstring(40, L'x') + L"…\"）"},
        {"a string that never ends", head + " \"computer\": \"" + std::string(100000, 'y'),
         L"JSON 格式错误（读到 \"\"" + std::wstring(39, L'y') + L"…\"）"},
        {"a word that is not JSON", head + " \"computer\": " + std::string(100000, 'z') + "}",
         L"第 2 行第 14 列：JSON 格式错误"},
    };
    for (const Case& c : cases) {
        const CliRun run = DiffAgainstBaseline(c.text);
        EXPECT_EQ(run.exitCode, cli::kExitMalformed) << c.what << ": " << exports::ToUtf8(run.err);
        EXPECT_NE(run.err.find(c.message), std::wstring::npos) << c.what << ": " << exports::ToUtf8(run.err);
        EXPECT_LT(run.err.size(), 200u) << c.what << ": " << exports::ToUtf8(run.err);
        EXPECT_TRUE(run.out.empty()) << c.what;
    }
}

// Gives a few bytes at a time, a different number each time, so that UTF-16
// units, surrogate pairs and UTF-8 sequences fall across every boundary.
class TrickleReader : public exports::ByteReader {
public:
    explicit TrickleReader(std::string_view bytes) : rest_(bytes) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        std::size_t size = 1 + (calls_++ % 7);
        size = std::min({size, capacity, rest_.size()});
        std::copy_n(rest_.data(), size, buffer);
        rest_.remove_prefix(size);
        return size;
    }

private:
    std::string_view rest_;
    std::size_t calls_ = 0;
};

std::string AsUtf16(const std::string& utf8) {
    const std::wstring text = exports::FromUtf8(utf8);
    std::string bytes = "\xFF\xFE";
    for (const wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

TEST(ExportStreamTest, UTF8AndUTF16ReadTheSameInPiecesOfAnySize) {
    exports::ExportDocument document;
    document.header = {L"电脑", L"用户", L"2025-03-01T08:30:00Z"};
    exports::ExportRecord record;
    record.extension = L".brv𝄞文";  // a pair outside the basic plane
    record.typeName = std::wstring(3000, L'ö') + L"𝄞𝄞𝄞" + L"文档";
    record.verbs = {{L"open", L"打开 𝄞", L"\"C:\\𝄞\\x.exe\" \"%1\"", L"progid"}};
    record.problems = {{L"program-missing", L"error", L"C:\\𝄞\\x.exe", L"程序 “C:\\𝄞\\x.exe” 不存在。"}};
    document.records = {record, record};
    document.records[1].extension = L".brvz";
    const std::string utf8 = exports::ToJson(document);

    const std::pair<const char*, std::string> texts[] = {
        {"UTF-8", utf8}, {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8}, {"UTF-16", AsUtf16(utf8)}};
    for (const auto& [what, bytes] : texts) {
        for (const bool trickle : {false, true}) {
            exports::InputError error;
            TrickleReader pieces(bytes);
            exports::MemoryReader whole(bytes);
            const auto read =
                exports::ReadJsonExport(trickle ? static_cast<exports::ByteReader&>(pieces) : whole, error);
            ASSERT_TRUE(read) << what << ": " << exports::ToUtf8(error.Describe());
            EXPECT_EQ(exports::ToJson(*read), utf8) << what << (trickle ? " in small pieces" : "");
        }
    }

    // A fault is placed by line and column in characters, in UTF-16 too.
    const std::string broken = "{\n  \"format\": \"brisvane-export\",\n  \"文𝄞\": [ , ]\n}\n";
    for (const std::string& bytes : {broken, AsUtf16(broken)}) {
        exports::InputError error;
        TrickleReader pieces(bytes);
        EXPECT_FALSE(exports::ReadJsonExport(pieces, error));
        EXPECT_EQ(error.line, 3);
        EXPECT_EQ(error.column, 11);
    }
}

// The diff of many verbs in one extension, against what the test itself
// knows it changed.
TEST(ExportDiffScaleTest, ManyVerbsInOneExtensionDiffVerbByVerb) {
    constexpr int kVerbs = 6000;
    exports::ExportDocument before, after;
    before.records.resize(1);
    before.records[0].extension = L".brvmany";
    after.records = before.records;
    std::vector<std::wstring> expected;
    for (int number = 0; number < kVerbs; ++number) {
        const std::wstring name = L"verb" + std::to_wstring(number);
        const std::wstring command = L"run.exe " + std::to_wstring(number);
        before.records[0].verbs.push_back({name, name, command, L"progid"});
        if (number % 5 == 1) {  // removed
            expected.push_back(L"更改 .brvmany verbs[" + name + L"]：「" + command + L"」 → （空）");
            continue;
        }
        exports::ExportVerb now{number % 5 == 2 ? L"VERB" + std::to_wstring(number) : name, name, command, L"progid"};
        if (number % 5 == 3) {  // command changed
            now.command += L" /new";
            expected.push_back(L"更改 .brvmany verbs[" + name + L"].command：「" + command + L"」 → 「" + now.command +
                               L"」");
        }
        after.records[0].verbs.push_back(now);
    }
    // Added at the front of the list: the diff names them after the rest, in their order.
    for (int number = kVerbs + 2; number >= kVerbs; --number) {
        const std::wstring name = L"verb" + std::to_wstring(number);
        after.records[0].verbs.insert(after.records[0].verbs.begin(), {name, name, L"new.exe", L"progid"});
    }
    std::vector<std::wstring> added;
    for (int number = kVerbs; number <= kVerbs + 2; ++number)
        added.push_back(L"更改 .brvmany verbs[verb" + std::to_wstring(number) + L"]：（空） → 「new.exe」");
    expected.insert(expected.end(), added.begin(), added.end());

    const std::wstring text = exports::DiffText(exports::DiffExports(before, after));
    std::wstring expectedText;
    for (const std::wstring& line : expected) expectedText += line + L"\n";
    expectedText += L"共 " + std::to_wstring(expected.size()) + L" 处不同。\n";
    EXPECT_EQ(text, expectedText);
}

TEST(ExportDiffOrderTest, ExtensionsComeInTheOrderOfTheirNamesWhateverTheirLength) {
    exports::ExportDocument before, after;
    for (const wchar_t* extension : {L".Z", L".aaa", L".b"}) after.records.emplace_back().extension = extension;
    for (const wchar_t* extension : {L".yy", L".C"}) before.records.emplace_back().extension = extension;
    EXPECT_EQ(exports::DiffText(exports::DiffExports(before, after)),
              L"新增 .aaa\n新增 .b\n新增 .Z\n移除 .C\n移除 .yy\n共 5 处不同。\n");
}

// The files beside the export that its writing may have left: none.
std::vector<std::wstring> LeftBeside(const std::wstring& path) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((path + L".brisvane-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

TEST_F(ExportFormatTest, AnExportReplacesTheFileWholeOrLeavesTheOldOneAsItWas) {
    const TempFile target(L"format-target.json");
    target.Write("the export of last week");

    const CliRun replaced = RunCommand({L"export", L"-o", target.path()}, fixture_.roots());
    ASSERT_EQ(replaced.exitCode, cli::kExitOk) << exports::ToUtf8(replaced.err);
    EXPECT_EQ(Json::parse(target.Read())["extensions"].dump(), baseline_["extensions"].dump());
    EXPECT_TRUE(LeftBeside(target.path()).empty());

    // Held by a reader that lets others write but not replace it, the file
    // cannot be replaced: the command says so, and the old file is whole.
    const std::string old = target.Read();
    HANDLE reader = CreateFileW(target.path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    fixture_.AddMachineType(L".brve", L"Brv.E", L"戊类型", L"open", L"notepad.exe %1");
    const CliRun refused = RunCommand({L"export", L"-o", target.path()}, fixture_.roots());
    CloseHandle(reader);
    EXPECT_EQ(refused.exitCode, cli::kExitFileError);
    EXPECT_NE(refused.err.find(L"无法写入文件 " + target.path()), std::wstring::npos) << exports::ToUtf8(refused.err);
    EXPECT_EQ(target.Read(), old);
    EXPECT_TRUE(LeftBeside(target.path()).empty());
}

}  // namespace

namespace {

// export --format jsonl: one whole object per line, for each extension and
// then each link scheme, each with the machine, the user and the time, and
// otherwise the members of the JSON export's records.
TEST_F(ExportFormatTest, JsonLinesHoldOneObjectPerExtensionAndSchemeEachWithItsMachine) {
    fixture_.SetMachineClass(L"brvlink", L"", L"URL:Brv 链接");
    fixture_.SetMachineClass(L"brvlink", L"URL Protocol", L"");
    fixture_.SetMachineClass(L"brvlink\\shell\\open\\command", L"", L"C:\\windows\\system32\\notepad.exe \"%1\"");
    TempFile lines{L"export.jsonl"};
    const CliRun run = RunCommand({L"export", L"--format", L"jsonl", L"-o", lines.path()}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
    EXPECT_NE(run.err.find(L"已导出 4 个扩展名和 1 个链接协议到 "), std::wstring::npos) << exports::ToUtf8(run.err);
    const std::string text = lines.Read();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');

    std::vector<Json> objects;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        objects.push_back(Json::parse(text.substr(start, end - start)));  // throws unless one whole object
        start = end + 1;
    }
    ASSERT_EQ(objects.size(), 5u) << text;
    const std::vector<std::string> order = {".brva", ".brvb", ".brvc", ".brvd"};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Json& object = objects[i];
        for (const char* member : {"computer", "user", "createdUtc"})
            EXPECT_TRUE(object[member].is_string() && !object[member].get<std::string>().empty()) << member;
        EXPECT_EQ(object["computer"], baseline_["computer"]);
        EXPECT_EQ(object["user"], baseline_["user"]);
        if (i < order.size()) {
            EXPECT_EQ(object["kind"], "extension");
            EXPECT_EQ(object["extension"], order[i]);
            Json record = Record(baseline_, order[i].c_str());
            for (const auto& [member, value] : record.items()) EXPECT_EQ(object[member], value) << member;
        }
    }
    const Json& link = objects.back();
    EXPECT_EQ(link["kind"], "protocol");
    EXPECT_EQ(link["protocol"], "brvlink");
    EXPECT_FALSE(link.contains("extension"));
    EXPECT_EQ(link["effective"]["progId"], "brvlink");
    EXPECT_EQ(link["effective"]["executable"], "C:\\windows\\system32\\notepad.exe");
    EXPECT_EQ(link["typeName"], exports::ToUtf8(L"URL:Brv 链接"));

    // The standard output gets the same lines.
    const CliRun toOutput = RunCommand({L"export", L"--format", L"jsonl"}, fixture_.roots());
    EXPECT_EQ(toOutput.exitCode, cli::kExitOk);
    EXPECT_EQ(std::count(toOutput.out.begin(), toOutput.out.end(), L'\n'), 5);
}

}  // namespace
