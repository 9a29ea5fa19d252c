// compare-defaults on files no deployment tool writes: each is refused with
// exit 5, its line, its column and the reason, before XmlLite (which Wine's
// copy overruns or faults on) sees it, while files of a plain size still
// read; XmlLite's own faults come in words; and each extension is resolved
// once however often the file names it.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/plain_xml.h"
#include "export/utf8.h"

namespace {

// Builds XML texts in memory, writes them to a temporary file and runs compare-defaults on it
// against registry roots that a fixture fills. WithAssociation and Repeated make the texts, and
// Compare carries one of them through the file to a CliRun holding the exit code and both outputs.
// The places expected in the messages are counted from the exact layout of these strings, so a
// space or newline changed here moves the line and column numbers in the tests.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Reserving first lets 400,000 copies of a 5-byte piece fill one 2,000,000-byte buffer without
// regrowing it.
std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string WithAssociation(const std::string& attributes, const std::string& before = "") {
    return kDeclaration + "<DefaultAssociations>\n" + before +
           "<Association Identifier=\".brvtxt\" ProgId=\"Brv.Text\"" + attributes + " />\n</DefaultAssociations>\n";
}

class HostileDefaultsTest : public testing::Test {
protected:
    void SetUp() override {
        // The ProgId is the one WithAssociation writes, so an accepted file agrees with the
        // registry and is reported as 一致.
        fixture_.AddMachineType(L".brvtxt", L"Brv.Text", L"文本", L"open", L"C:\\windows\\notepad.exe %1");
    }
    CliRun Compare(const std::string& xml) {
        file_.Write(xml);
        return RunCommand({L"compare-defaults", file_.path()}, fixture_.roots());
    }
    CliRoots fixture_;
    TempFile file_{L"hostile-defaults.xml"};
};

TEST_F(HostileDefaultsTest, WhatNoDeploymentToolWritesIsRefusedWithItsPlace) {
    std::string nested = kDeclaration;
    for (int i = 0; i < 100; ++i) nested += "<DefaultAssociations>";
    const struct {
        const char* what;
        std::string xml;
        std::wstring message;
    } cases[] = {
        {"400,000 references in one attribute",
         WithAssociation(" ApplicationName=\"" + Repeated("&amp;", 400000) + "\""), L"第 3 行第 69 列：属性值过长"},
        {"a comment of 400 KB", WithAssociation("", "<!--" + std::string(400 * 1024, 'c') + "-->\n"),
         L"第 3 行第 1 列：注释过长"},
        {"nothing past the declaration", kDeclaration, L"第 2 行第 1 列：文件中没有元素"},
        {"the declaration and a comment", kDeclaration + "<!-- nothing -->", L"第 2 行第 17 列：文件中没有元素"},
        {"an entity of its own", WithAssociation(" ApplicationName=\"&brv;\""), L"第 3 行第 70 列：只接受 XML 预定义"},
        {"a document type", kDeclaration + "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>\n<DefaultAssociations/>",
         L"第 2 行第 1 列：默认关联文件不含文档类型声明"},
        {"elements 100 deep", nested, L"第 2 行第 1345 列：元素嵌套过深"},
        {"a file over 16 MiB", WithAssociation("", "<!--x-->\n" + std::string(exports::kMaxDefaultsFileBytes, ' ')),
         L"第 4 行第 16777147 列：文件过大"},
        {"text of 100,000 characters", WithAssociation("", std::string(100000, 't')), L"第 2 行第 22 列：文本过长"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = Compare(c.xml);
        EXPECT_EQ(run.exitCode, cli::kExitMalformed);
        EXPECT_NE(run.err.find(c.message), std::wstring::npos) << exports::ToUtf8(run.err);
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(HostileDefaultsTest, FilesOfAPlainSizeStillRead) {
    // Dividing by 5, the length of "&amp;", keeps the attribute as written within its limit. The
    // comment's 7 delimiter characters leave it 93 below the markup limit.
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"an attribute at the limit, references and all",
         WithAssociation(" ApplicationName=\"" + Repeated("&amp;", exports::kMaxAttributeLength / 5) + "\"")},
        {"a long comment within the limit",
         WithAssociation("", "<!--" + std::string(exports::kMaxMarkupLength - 100, 'c') + "-->\n")},
        {"character references", WithAssociation(" ApplicationName=\"&#x4E2D;&#25991; &lt;&gt;&apos;&quot;\"")},
        {"UTF-16 with its byte-order mark", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string xml = c.xml;
        if (xml.empty()) {
            const std::wstring text =
                L"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<DefaultAssociations>\n"
                L"<Association Identifier=\".brvtxt\" ProgId=\"Brv.Text\" ApplicationName=\"记事本\" />\n"
                L"</DefaultAssociations>\n";
            // The size is given in bytes because UTF-16 text holds zero bytes, at which a plain C
            // string would end.
            xml.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
        }
        const CliRun run = Compare(xml);
        EXPECT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
        EXPECT_NE(run.out.find(L"一致 .brvtxt：Brv.Text"), std::wstring::npos) << exports::ToUtf8(run.out);
    }
}

TEST_F(HostileDefaultsTest, XmlLiteFaultsComeInWords) {
    const CliRun run = Compare(
        kDeclaration + "<DefaultAssociations>\n<Association Identifier=\".brvtxt\"></Other>\n</DefaultAssociations>");
    EXPECT_EQ(run.exitCode, cli::kExitMalformed);
    EXPECT_NE(run.err.find(L"第 3 行"), std::wstring::npos) << exports::ToUtf8(run.err);
    EXPECT_NE(run.err.find(L"结束标记与开始标记不匹配，0xC00CEE3B"), std::wstring::npos) << exports::ToUtf8(run.err);
}

TEST_F(HostileDefaultsTest, EachExtensionIsResolvedOnceHoweverOftenItIsNamed) {
    const auto opensFor = [&](std::size_t times) {
        std::string xml = kDeclaration + "<DefaultAssociations>\n";
        for (std::size_t i = 0; i < times; ++i)
            xml += std::string("<Association Identifier=\"") + (i % 2 ? ".BRVTXT" : ".brvtxt") +
                   "\" ProgId=\"Brv.Text\" ApplicationName=\"N\" />\n";
        xml += "</DefaultAssociations>\n";
        // The counter runs on from one command to the next, so only the difference belongs to this
        // run.
        const long before = resolve::CurrentKeyCounts().opens;
        const CliRun run = Compare(xml);
        EXPECT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
        return resolve::CurrentKeyCounts().opens - before;
    };
    const long once = opensFor(1);
    // Without this, two runs that opened no key at all would compare equal below.
    EXPECT_GT(once, 0);
    EXPECT_EQ(opensFor(300), once);
}

}  // namespace
