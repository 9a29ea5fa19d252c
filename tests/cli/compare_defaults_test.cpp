// compare-defaults reads a default-associations file with XmlLite and lists
// where what is in effect differs; a malformed file is reported with its place.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"

namespace {

class CompareDefaultsTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.AddMachineType(L".brvtxt", L"Brv.Text", L"文本", L"open", L"notepad.exe %1");
        fixture_.AddMachineType(L".brvöß文", L"Brv.Öffnen文", L"Prüfung", L"open", L"notepad.exe %1");
        fixture_.AddMachineType(L".brvimg", L"Brv.Image", L"图像", L"open", L"notepad.exe %1");
        fixture_.AddMachineType(L".brvimg2", L"Brv.Image2", L"图像二", L"open", L"notepad.exe %1");
        fixture_.SetUserChoice(L".brvimg", L"Brv.Image2", true);
        // Links: a scheme's own key opens it where the user chose nothing.
        for (const wchar_t* scheme : {L"brvlink", L"http"}) {
            fixture_.SetMachineClass(scheme, L"URL Protocol", L"");
            fixture_.SetMachineClass(std::wstring(scheme) + L"\\shell\\open\\command", L"", L"notepad.exe \"%1\"");
        }
    }
    CliRun Compare(const std::string& xml) {
        file_.Write(xml);
        return RunCommand({L"compare-defaults", file_.path()}, fixture_.roots());
    }
    CliRoots fixture_;
    TempFile file_{L"defaults.xml"};
};

TEST_F(CompareDefaultsTest, ListsWhatMatchesAndWhatDiffersForExtensionsAndLinks) {
    const CliRun run =
        Compare(exports::ToUtf8(LR"(<?xml version="1.0" encoding="UTF-8"?>
<DefaultAssociations>
  <Association Identifier=".brvtxt" ProgId="brv.text" ApplicationName="Notepad" />
  <Association Identifier=".brvöß文" ProgId="Brv.Other" ApplicationName="Prüfer" />
  <Association Identifier=".brvimg" ProgId="Brv.Image" ApplicationName="Viewer" />
  <Association Identifier=".brvnone" ProgId="Brv.None" ApplicationName="Nothing" />
  <Association Identifier="http" ProgId="MSEdgeHTM" ApplicationName="Microsoft Edge" />
  <Association Identifier="BRVLINK" ProgId="brvlink" ApplicationName="Link" />
  <Association Identifier="brvnolink" ProgId="Brv.NoLink" ApplicationName="Nothing" />
</DefaultAssociations>
)"));
    EXPECT_EQ(run.exitCode, cli::kExitFound) << exports::ToUtf8(run.err);
    const std::wstring userChoice = resolve::LayerName(resolve::Layer::UserChoice);
    const std::wstring extensionKey = resolve::LayerName(resolve::Layer::ExtensionKey);
    const std::wstring protocolKey = resolve::LayerName(resolve::Layer::ProtocolKey);
    EXPECT_EQ(run.out,
              L"一致 .brvtxt：brv.text（第 3 行）\n"
              L"不一致 .brvöß文：应为 Brv.Other，实际为 Brv.Öffnen文（来自 " +
                  extensionKey +
                  L"）（第 4 行）\n"
                  L"不一致 .brvimg：应为 Brv.Image，实际为 Brv.Image2（来自 " +
                  userChoice +
                  L"）（第 5 行）\n"
                  L"不一致 .brvnone：应为 Brv.None，实际没有程序打开它（第 6 行）\n"
                  L"不一致 http：应为 MSEdgeHTM，实际为 http（来自 " +
                  protocolKey +
                  L"）（第 7 行）\n"
                  L"一致 BRVLINK：brvlink（第 8 行）\n"
                  L"不一致 brvnolink：应为 Brv.NoLink，实际没有程序打开它（第 9 行）\n"
                  L"共 5 处不一致。\n");
}

TEST_F(CompareDefaultsTest, AFileThatMatchesExitsZero) {
    const CliRun run = Compare(
        "<DefaultAssociations><Association Identifier=\".brvtxt\" ProgId=\"Brv.Text\" ApplicationName=\"N\"/>"
        "</DefaultAssociations>");
    EXPECT_EQ(run.exitCode, cli::kExitOk);
    EXPECT_EQ(run.out, L"一致 .brvtxt：Brv.Text（第 1 行）\n与实际生效的关联一致。\n");
}

TEST_F(CompareDefaultsTest, AFileThatIsNotADeploymentFileIsReportedWithItsLineAndColumn) {
    struct Malformed {
        const char* what;
        std::string xml;
        std::wstring message;
    };
    const Malformed cases[] = {
        {"unclosed element",
         "<DefaultAssociations>\n  <Association Identifier=\".txt\" ProgId=\"t\">\n</DefaultAssociations>\n",
         L"第 3 行"},
        {"bad attribute", "<DefaultAssociations>\n<Association Identifier=.txt />\n</DefaultAssociations>", L"第 2 行"},
        {"other root", "<Associations>\n</Associations>", L"第 1 行第 2 列：根元素应为 DefaultAssociations"},
        {"empty file", "", L"第 1 行第 1 列：文件中没有元素"},
        {"end tag of another element",
         "<DefaultAssociations>\n<Association Identifier=\".txt\" ProgId=\"t\"></Other>\n</DefaultAssociations>",
         L"第 2 行"},
        // Well-formed XML that is not a deployment file.
        {"association without a ProgID",
         "<DefaultAssociations>\n  <Association Identifier=\".brvtxt\" ProgId=\"Brv.Text\" />\n"
         "  <Association Identifier=\".brvimg\" ApplicationName=\"Viewer\" />\n</DefaultAssociations>",
         L"第 3 行第 4 列：Association 元素缺少 ProgId 属性"},
        {"association without an identifier",
         "<DefaultAssociations>\n<Association ProgId=\"Brv.Text\" ApplicationName=\"N\"/>\n</DefaultAssociations>",
         L"第 2 行第 2 列：Association 元素缺少 Identifier 属性"},
        {"association with neither", "<DefaultAssociations><Association ApplicationName=\"N\"/></DefaultAssociations>",
         L"第 1 行第 23 列：Association 元素缺少 Identifier 和 ProgId 属性"},
        {"empty root", "<?xml version=\"1.0\"?>\n<DefaultAssociations>\n</DefaultAssociations>\n",
         L"第 2 行第 2 列：DefaultAssociations 中没有 Association 元素"},
        {"empty root element", "<DefaultAssociations/>",
         L"第 1 行第 2 列：DefaultAssociations 中没有 Association 元素"},
        {"only other elements",
         "<DefaultAssociations>\n  <Other Identifier=\".brvtxt\" ProgId=\"t\"/>\n</DefaultAssociations>",
         L"第 1 行第 2 列：DefaultAssociations 中没有 Association 元素"},
        {"other root, deployment-like",
         "<Associations>\n<Association Identifier=\".brvtxt\" ProgId=\"t\"/>\n</Associations>",
         L"第 1 行第 2 列：根元素应为 DefaultAssociations，而不是 Associations"},
    };
    for (const Malformed& input : cases) {
        const CliRun run = Compare(input.xml);
        EXPECT_EQ(run.exitCode, cli::kExitMalformed) << input.what;
        EXPECT_NE(run.err.find(input.message), std::wstring::npos) << input.what << ": " << exports::ToUtf8(run.err);
        EXPECT_TRUE(run.out.empty()) << input.what;
    }
}

}  // namespace

// export-defaults writes what is in effect as a deployment file, which
// compare-defaults on the same machine finds the same entry by entry.
class ExportDefaultsTest : public CompareDefaultsTest {
protected:
    void SetUp() override {
        CompareDefaultsTest::SetUp();
        fixture_.AddMachineType(L".brvamp", L"Brv.A&B\"<'>", L"符号", L"open", L"notepad.exe %1");
        fixture_.AddMachineType(L".brvctl\x07", L"Brv.Control", L"控制", L"open", L"notepad.exe %1");
    }
};

TEST_F(ExportDefaultsTest, WhatIsInEffectComesBackTheSameFromCompareDefaults) {
    TempFile written{L"exported-defaults.xml"};
    const CliRun exported = RunCommand({L"export-defaults", L"-o", written.path()}, fixture_.roots());
    ASSERT_EQ(exported.exitCode, cli::kExitOk) << exports::ToUtf8(exported.err);
    EXPECT_TRUE(exported.out.empty());
    // The name with a control character cannot travel in an attribute: it is
    // left out, and said so.
    EXPECT_NE(exported.err.find(L"未写入 .brvctl\x07"), std::wstring::npos) << exports::ToUtf8(exported.err);
    EXPECT_NE(exported.err.find(L"已写入 7 个默认关联"), std::wstring::npos) << exports::ToUtf8(exported.err);

    const std::string xml = written.Read();
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0) == 0 ||
                  xml.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0) == 0,
              true)
        << xml;
    for (const char* entry :
         {"Identifier=\".brvtxt\" ProgId=\"Brv.Text\"", "Identifier=\".brvimg\" ProgId=\"Brv.Image2\"",
          "Identifier=\".brvimg2\" ProgId=\"Brv.Image2\"", "Identifier=\".brvöß文\" ProgId=\"Brv.Öffnen文\"",
          "Identifier=\".brvamp\" ProgId=\"Brv.A&amp;B&quot;&lt;'&gt;\"", "Identifier=\"brvlink\" ProgId=\"brvlink\"",
          "Identifier=\"http\" ProgId=\"http\""})
        EXPECT_NE(xml.find(entry), std::string::npos) << entry << "\n" << xml;
    EXPECT_EQ(xml.find("ApplicationName=\"\""), std::string::npos) << xml;

    const CliRun compared = RunCommand({L"compare-defaults", written.path()}, fixture_.roots());
    EXPECT_EQ(compared.exitCode, cli::kExitOk) << exports::ToUtf8(compared.err) << exports::ToUtf8(compared.out);
    std::size_t matches = 0;
    for (std::size_t at = 0; (at = compared.out.find(L"一致 ", at)) != std::wstring::npos; ++at)
        matches += at == 0 || compared.out[at - 1] == L'\n';
    EXPECT_EQ(matches, 7u) << exports::ToUtf8(compared.out);
    EXPECT_EQ(compared.out.find(L"不一致"), std::wstring::npos) << exports::ToUtf8(compared.out);

    // Without -o the same document goes to the standard output.
    const CliRun toOutput = RunCommand({L"export-defaults"}, fixture_.roots());
    EXPECT_EQ(toOutput.exitCode, cli::kExitOk);
    EXPECT_EQ(exports::ToUtf8(toOutput.out), xml.substr(xml.find('<')));
}

TEST_F(ExportDefaultsTest, AFileThatCannotBeWrittenExitsFour) {
    const CliRun run =
        RunCommand({L"export-defaults", L"-o", L"C:\\brisvane-no-such-folder\\defaults.xml"}, fixture_.roots());
    EXPECT_EQ(run.exitCode, cli::kExitFileError);
    EXPECT_NE(run.err.find(L"无法写入文件 C:\\brisvane-no-such-folder\\defaults.xml"), std::wstring::npos)
        << exports::ToUtf8(run.err);
}
