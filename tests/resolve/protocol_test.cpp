// Links: a scheme explained layer by layer as Windows decides what opens it
// (the per-user choice under UrlAssociations, the scheme's own key with its
// URL Protocol value), with the programs that offer it, the browsers and
// mail programs under Clients, and the problems of each fixture.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reliability/pane_reading.h"
#include "resolve/protocol.h"
#include "resolve/resolve_fixture.h"

namespace {

using reliability::Printable;
using resolve::Layer;
using resolve::ProblemKind;

const std::wstring kUrlChoices = L"user\\Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\";
const std::wstring kUrlChoicesShown =
    L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\";
const std::wstring kBrowser = L"\"C:\\windows\\notepad.exe\" --browser \"%1\"";
const std::wstring kSchemeCommand = L"\"C:\\windows\\notepad.exe\" --scheme \"%1\"";
const std::wstring kMissingProgram = L"C:\\nowhere\\brvzoom.exe";

void Choice(ResolveFixture& f, const std::wstring& scheme, const std::wstring& key, const std::wstring& progId) {
    f.keys().SetString(kUrlChoices + scheme + L"\\" + key, L"ProgId", progId);
    f.keys().SetString(kUrlChoices + scheme + L"\\" + key, L"Hash", L"h4sh=");
}

void Scheme(ResolveFixture& f, const std::wstring& scheme, const std::wstring& command, bool urlProtocol = true) {
    f.MachineClass(scheme, L"", L"URL:" + scheme);
    if (urlProtocol) f.MachineClass(scheme, L"URL Protocol", L"");
    f.MachineClass(scheme + L"\\shell\\open\\command", L"", command);
}

// A program registered for Default Programs, offering one scheme.
void Capability(ResolveFixture& f, const std::wstring& application, const std::wstring& scheme,
                const std::wstring& progId) {
    const std::wstring capabilities = L"Software\\Brv\\" + application + L"\\Capabilities";
    f.keys().SetString(L"machine\\Software\\RegisteredApplications", application, capabilities);
    f.keys().SetString(L"machine\\" + capabilities + L"\\URLAssociations", scheme, progId);
}

struct ExpectedProblem {
    ProblemKind kind;
    std::wstring subject;
    resolve::Severity severity = resolve::Severity::Error;
};

struct ExpectedStep {
    Layer layer;
    std::wstring key;
    std::wstring value;
    std::wstring data;
    bool applies;
};

struct ProtocolCase {
    const char* what;
    std::wstring scheme;
    std::function<void(ResolveFixture&)> build;
    std::wstring progId;  // empty: nothing opens the link
    Layer progIdSource;
    std::wstring command;
    std::vector<ExpectedProblem> problems;
    std::vector<ExpectedStep> steps;  // steps the chain must hold, in this order among the others
};

const ProtocolCase kCases[] = {
    {"a choice for https naming a registered browser",
     L"https",
     [](ResolveFixture& f) {
         Scheme(f, L"https", kSchemeCommand);
         f.MachineProgId(L"Brv.BrowserHTML", L"Brv Browser HTML", L"open", kBrowser);
         Choice(f, L"https", L"UserChoice", L"Brv.BrowserHTML");
         Capability(f, L"Brv Browser", L"https", L"Brv.BrowserHTML");
         f.keys().SetString(L"machine\\Software\\Clients\\StartMenuInternet\\Brv Browser", L"", L"Brv 浏览器");
     },
     L"Brv.BrowserHTML",
     Layer::UserChoice,
     kBrowser,
     {},
     {{Layer::UserChoice, kUrlChoicesShown + L"https\\UserChoice", L"ProgId", L"Brv.BrowserHTML", true},
      {Layer::ProtocolKey, kMachineClasses + L"https", L"URL Protocol", L"", true},
      {Layer::ProtocolKey, kMachineClasses + L"https", L"", L"URL:https", false},
      {Layer::Capabilities, L"HKEY_LOCAL_MACHINE\\Software\\Brv\\Brv Browser\\Capabilities\\URLAssociations", L"https",
       L"Brv.BrowserHTML", true},
      {Layer::Clients, L"HKEY_LOCAL_MACHINE\\Software\\Clients\\StartMenuInternet\\Brv Browser", L"", L"Brv 浏览器",
       false},
      {Layer::ProgId, kMachineClasses + L"Brv.BrowserHTML\\shell\\open\\command", L"", kBrowser, true}}},

    {"a choice naming an unregistered ProgID falls back to the scheme's key",
     L"brvweb",
     [](ResolveFixture& f) {
         Scheme(f, L"brvweb", kSchemeCommand);
         Choice(f, L"brvweb", L"UserChoice", L"Brv.GoneHTML");
     },
     L"brvweb",
     Layer::ProtocolKey,
     kSchemeCommand,
     {{ProblemKind::UserChoiceNotRegistered, L"Brv.GoneHTML"}},
     {{Layer::UserChoice, kUrlChoicesShown + L"brvweb\\UserChoice", L"ProgId", L"Brv.GoneHTML", false},
      {Layer::ProtocolKey, kMachineClasses + L"brvweb", L"", L"URL:brvweb", true},
      {Layer::ProtocolKey, kMachineClasses + L"brvweb\\shell\\open\\command", L"", kSchemeCommand, true}}},

    {"UserChoiceLatest over UserChoice",
     L"brvlatest",
     [](ResolveFixture& f) {
         Scheme(f, L"brvlatest", kSchemeCommand);
         f.MachineProgId(L"Brv.Old", L"Old", L"open", L"\"C:\\windows\\notepad.exe\" --old \"%1\"");
         f.MachineProgId(L"Brv.New", L"New", L"open", kBrowser);
         Choice(f, L"brvlatest", L"UserChoice", L"Brv.Old");
         Choice(f, L"brvlatest", L"UserChoiceLatest", L"Brv.New");
     },
     L"Brv.New",
     Layer::UserChoiceLatest,
     kBrowser,
     {},
     {{Layer::UserChoiceLatest, kUrlChoicesShown + L"brvlatest\\UserChoiceLatest", L"ProgId", L"Brv.New", true},
      {Layer::UserChoice, kUrlChoicesShown + L"brvlatest\\UserChoice", L"ProgId", L"Brv.Old", false}}},

    {"a scheme key without URL Protocol opens nothing",
     L"brvnoproto",
     [](ResolveFixture& f) { Scheme(f, L"brvnoproto", kSchemeCommand, false); },
     L"",
     Layer::ProtocolKey,
     L"",
     {{ProblemKind::NotUrlProtocol, kMachineClasses + L"brvnoproto"}},
     {{Layer::ProtocolKey, kMachineClasses + L"brvnoproto", L"URL Protocol", L"", false},
      {Layer::ProtocolKey, kMachineClasses + L"brvnoproto", L"", L"URL:brvnoproto", false}}},

    {"a custom scheme whose program is missing",
     L"brvzoom",
     [](ResolveFixture& f) { Scheme(f, L"brvzoom", L"\"" + kMissingProgram + L"\" \"%1\""); },
     L"brvzoom",
     Layer::ProtocolKey,
     L"\"" + kMissingProgram + L"\" \"%1\"",
     {{ProblemKind::ProgramMissing, kMissingProgram}},
     {}},

    {"mailto with the mail programs under Clients\\Mail",
     L"mailto",
     [](ResolveFixture& f) {
         Scheme(f, L"mailto", kSchemeCommand);
         f.keys().SetString(L"machine\\Software\\Clients\\Mail", L"", L"Brv Mail");
         f.keys().SetString(L"machine\\Software\\Clients\\Mail\\Brv Mail\\Protocols\\mailto\\shell\\open\\command", L"",
                            kBrowser);
         f.keys().SetString(L"user\\Software\\Clients\\Mail", L"", L"Brv Mail");
     },
     L"mailto",
     Layer::ProtocolKey,
     kSchemeCommand,
     {},
     {{Layer::Clients, L"HKEY_CURRENT_USER\\Software\\Clients\\Mail", L"", L"Brv Mail", false},
      {Layer::Clients, L"HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail", L"", L"Brv Mail", false},
      {Layer::Clients,
       L"HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail\\Brv Mail\\Protocols\\mailto\\shell\\open\\command", L"", kBrowser,
       false}}},

    {"a capability naming a ProgID that does not exist",
     L"brvcap",
     [](ResolveFixture& f) {
         Scheme(f, L"brvcap", kSchemeCommand);
         Capability(f, L"Brv Gone", L"brvcap", L"Brv.Missing");
     },
     L"brvcap",
     Layer::ProtocolKey,
     kSchemeCommand,
     {{ProblemKind::CapabilityProgIdMissing, L"Brv.Missing", resolve::Severity::Warning}},
     {{Layer::Capabilities, L"HKEY_LOCAL_MACHINE\\Software\\Brv\\Brv Gone\\Capabilities\\URLAssociations", L"brvcap",
       L"Brv.Missing", false}}},

    {"a scheme named outside the code page, the user's key hiding the machine's",
     L"brvŧ文",
     [](ResolveFixture& f) {
         Scheme(f, L"brvŧ文", L"\"" + kMissingProgram + L"\" \"%1\"");
         f.UserClass(L"brvŧ文", L"URL Protocol", L"");
         f.UserClass(L"brvŧ文\\shell\\open\\command", L"", kSchemeCommand);
     },
     L"brvŧ文",
     Layer::ProtocolKey,
     kSchemeCommand,
     {},
     {{Layer::ProtocolKey, kUserClasses + L"brvŧ文", L"URL Protocol", L"", true},
      {Layer::ProtocolKey, kMachineClasses + L"brvŧ文", L"", L"URL:brvŧ文", false},
      {Layer::ProtocolKey, kUserClasses + L"brvŧ文\\shell\\open\\command", L"", kSchemeCommand, true}}},
};

std::string Describe(Layer layer, const std::wstring& key, const std::wstring& value, const std::wstring& data,
                     bool applies) {
    return Printable(resolve::LayerId(layer)) + " | " + Printable(key) + " | " + Printable(value) + " | " +
           Printable(data) + (applies ? " | applies" : " | -");
}

class ProtocolTest : public testing::TestWithParam<ProtocolCase> {};

TEST_P(ProtocolTest, TheLinkIsOpenedAsWindowsRulesSay) {
    const ProtocolCase& c = GetParam();
    ResolveFixture fixture;
    c.build(fixture);
    const resolve::KeyCounts before = resolve::CurrentKeyCounts();
    const resolve::Resolution result = resolve::ExplainNamed(c.scheme + L":", fixture.roots());
    const resolve::KeyCounts after = resolve::CurrentKeyCounts();
    EXPECT_EQ(after.opens - before.opens, after.closes - before.closes) << "every key opened is closed";

    EXPECT_EQ(Printable(result.protocol), Printable(c.scheme));
    EXPECT_TRUE(result.extension.empty());
    EXPECT_EQ(Printable(resolve::SubjectName(result)), Printable(c.scheme + L":"));
    EXPECT_EQ(result.hasWinner, !c.progId.empty());
    EXPECT_EQ(Printable(result.progId), Printable(c.progId));
    if (result.hasWinner) {
        EXPECT_EQ(resolve::LayerId(result.progIdSource), resolve::LayerId(c.progIdSource));
    }
    EXPECT_EQ(Printable(result.command), Printable(c.command));

    std::vector<std::string> shown;
    for (const resolve::Step& step : result.steps) {
        shown.push_back(Describe(step.layer, step.key, step.valueName, step.data, step.applies));
        EXPECT_FALSE(step.why.empty()) << shown.back();
    }
    auto at = shown.begin();
    for (const ExpectedStep& step : c.steps) {
        const std::string wanted = Describe(step.layer, step.key, step.value, step.data, step.applies);
        at = std::find(at, shown.end(), wanted);
        EXPECT_NE(at, shown.end()) << "missing or out of order: " << wanted;
        if (at == shown.end()) break;
    }
    // A link is no file: no layer of a file type's association array.
    for (const resolve::Step& step : result.steps)
        EXPECT_TRUE(step.layer != Layer::AllFiles && step.layer != Layer::AllFilesystemObjects &&
                    step.layer != Layer::SystemFileAssociations && step.layer != Layer::ExtensionKey)
            << Printable(step.key);

    std::string problemsShown, problemsExpected;
    for (const resolve::Problem& problem : result.problems) {
        problemsShown += "\n    " + Printable(resolve::ProblemKindId(problem.kind)) + " | " +
                         Printable(problem.subject) + " | " + Printable(resolve::SeverityId(problem.severity));
        EXPECT_NE(problem.text.find(problem.subject), std::wstring::npos) << "the text names what is concerned";
    }
    for (const ExpectedProblem& problem : c.problems)
        problemsExpected += "\n    " + Printable(resolve::ProblemKindId(problem.kind)) + " | " +
                            Printable(problem.subject) + " | " + Printable(resolve::SeverityId(problem.severity));
    EXPECT_EQ(problemsShown, problemsExpected);
}

std::string CaseName(const testing::TestParamInfo<ProtocolCase>& testCase) {
    std::string name;
    for (const char* c = testCase.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ProtocolTest, testing::ValuesIn(kCases), CaseName);

// Listed: every key of the merged view with URL Protocol, and every scheme
// with a per-user choice; not a key without URL Protocol, nor a machine's
// scheme that the user's key of the same name hides without URL Protocol.
TEST(ProtocolListTest, SchemesWithUrlProtocolOrAChoiceAreListedOnceInTheMergedView) {
    ResolveFixture fixture;
    Scheme(fixture, L"brvb", kSchemeCommand);
    Scheme(fixture, L"BRVA", kSchemeCommand);
    fixture.UserClass(L"brva", L"URL Protocol", L"");
    Scheme(fixture, L"brvhidden", kSchemeCommand);
    fixture.UserClass(L"brvhidden", L"", L"not a scheme here");
    Scheme(fixture, L"brvplain", kSchemeCommand, false);
    fixture.MachineClass(L".brvext", L"URL Protocol", L"");
    Choice(fixture, L"brvchosen", L"UserChoice", L"Brv.Any");
    fixture.keys().SetString(kUrlChoices + L"brvnochoice", L"", L"");
    std::vector<std::string> listed;
    for (const std::wstring& scheme : resolve::ListProtocols(fixture.roots())) listed.push_back(Printable(scheme));
    EXPECT_EQ(listed, (std::vector<std::string>{"\"brva\"", "\"brvb\"", "\"brvchosen\""}));
    for (const wchar_t* known : {L"brva", L"brvplain", L"brvchosen", L"brvhidden"})
        EXPECT_TRUE(resolve::IsKnownProtocol(known, fixture.roots())) << Printable(known);
    for (const wchar_t* unknown : {L"brvnone", L"brvnochoice", L"", L"brva\\shell"})
        EXPECT_FALSE(resolve::IsKnownProtocol(unknown, fixture.roots())) << Printable(unknown);
}

}  // namespace
