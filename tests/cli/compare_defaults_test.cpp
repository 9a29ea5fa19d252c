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

TEST_F(CompareDefaultsTest, AMalformedFileIsReportedWithItsLineAndColumn) {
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
    };
    for (const Malformed& input : cases) {
        const CliRun run = Compare(input.xml);
        EXPECT_EQ(run.exitCode, cli::kExitMalformed) << input.what;
        EXPECT_NE(run.err.find(input.message), std::wstring::npos) << input.what << ": " << exports::ToUtf8(run.err);
    }
}

}  // namespace
