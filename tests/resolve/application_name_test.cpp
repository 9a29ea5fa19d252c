// The program's name the engine gives: the packaged app's name, the verb's or
// the Applications entry's FriendlyAppName, the program's own FileDescription
// (a version resource that is missing or malformed costs only the name),
// else its file name; each program file read once for many types.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "resolve/program_names.h"
#include "resolve/resolve_fixture.h"
#include "support/program_files.h"

namespace {

class ApplicationNameTest : public testing::Test {
protected:
    void SetUp() override {
        described_ = programs_.Add(L"described.exe", VersionResource(L"样例查看器", {{0x0804, 1200}}));
        english_ = programs_.Add(L"english.exe", VersionResource(L"Sample Viewer", {{0x0409, 0x04E4}}));
        plain_ = programs_.Add(L"plain.exe", std::nullopt);
        std::vector<unsigned char> broken = VersionResource(L"不该读到", {{0x0804, 1200}});
        broken.resize(broken.size() / 2);  // its lengths still say the whole
        broken_ = programs_.Add(L"broken.exe", broken);
    }

    void Type(const std::wstring& extension, const std::wstring& program) {
        const std::wstring progId = L"Brv" + extension.substr(1);
        fixture_.MachineClass(extension, L"", progId);
        fixture_.MachineProgId(progId, L"类型", L"open", L"\"" + program + L"\" \"%1\"");
    }

    ResolveFixture fixture_;
    ProgramFiles programs_;
    std::wstring described_, english_, plain_, broken_;
};

TEST_F(ApplicationNameTest, EachSourceOfTheNameInItsOrder) {
    // A packaged app: its ProgID's Application key names it; its verb has no command line.
    fixture_.MachineClass(L".brvappx", L"", L"AppX.Photos");
    fixture_.MachineClass(L"AppX.Photos\\Application", L"ApplicationName", L"照片");
    fixture_.MachineClass(L"AppX.Photos\\shell\\open\\command", L"DelegateExecute",
                          L"{4ED3A719-CEA8-4BD9-910D-E252F997AFC2}");
    // The verb's FriendlyAppName comes before the program's own name.
    Type(L".brvverb", described_);
    fixture_.MachineClass(L"Brvbrvverb\\shell\\open", L"FriendlyAppName", L"动词给的名字");
    // So does the Applications entry of the program's file name.
    Type(L".brvapps", plain_);
    fixture_.MachineClass(L"Applications\\plain.exe", L"FriendlyAppName", L"应用程序给的名字");
    // An indirect string that cannot be loaded is no name: the next source is asked.
    Type(L".brvindirect", described_);
    fixture_.MachineClass(L"Brvbrvindirect\\shell\\open", L"FriendlyAppName", L"@C:\\nowhere\\names.dll,-12");
    Type(L".brvdescribed", described_);
    Type(L".brvenglish", english_);
    Type(L".brvplain", plain_);
    Type(L".brvbroken", broken_);
    Type(L".brvgone", L"C:\\nowhere\\gone.exe");
    fixture_.MachineClass(L".brvnothing", L"", L"Brv.NotRegistered");

    const struct {
        const wchar_t* extension;
        std::wstring expected;
    } cases[] = {
        {L".brvappx", L"照片"},
        {L".brvverb", L"动词给的名字"},
        {L".brvindirect", L"样例查看器"},
        {L".brvdescribed", L"样例查看器"},
        {L".brvenglish", L"Sample Viewer"},
        {L".brvplain", L"plain.exe"},    // no version resource at all
        {L".brvbroken", L"broken.exe"},  // one cut short
        {L".brvgone", L"gone.exe"},      // no file to read
        {L".brvnothing", L""},           // nothing opens it
    };
    // Applications\plain.exe names plain.exe wherever it runs.
    EXPECT_EQ(resolve::Explain(L".brvapps", fixture_.roots()).application, L"应用程序给的名字");
    fixture_.keys().DeleteTree(L"machine\\Software\\Classes\\Applications");
    for (const auto& c : cases)
        EXPECT_EQ(resolve::Explain(c.extension, fixture_.roots()).application, c.expected) << c.extension;
}

TEST_F(ApplicationNameTest, EachProgramFileIsReadOncePerNames) {
    for (const wchar_t* extension : {L".brva", L".brvb", L".brvc"}) Type(extension, described_);
    Type(L".brvd", plain_);
    resolve::ProgramNames names;
    for (const wchar_t* extension : {L".brva", L".brvb", L".brvc", L".brvd"})
        EXPECT_FALSE(resolve::Explain(extension, fixture_.roots(), names).application.empty()) << extension;
    EXPECT_EQ(names.FilesRead(), 2u);
    // A name differing only in case is the same file.
    std::wstring upper = described_;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    EXPECT_EQ(names.DescriptionOf(upper), L"样例查看器");
    EXPECT_EQ(names.FilesRead(), 2u);
}

void PutWord(std::vector<unsigned char>& bytes, std::size_t at, WORD value) {
    bytes[at] = static_cast<unsigned char>(value & 0xFF);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

// Where in a resource a text first occurs, in UTF-16.
std::size_t OffsetOf(const std::vector<unsigned char>& bytes, const std::wstring& text) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.c_str());
    const std::vector<unsigned char> needle(begin, begin + text.size() * sizeof(wchar_t));
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) -
                                    bytes.begin());
}

TEST(FileDescriptionTest, AMalformedVersionResourceGivesNoNameAndReadsNothingBeyondIt) {
    const std::vector<unsigned char> whole = VersionResource(L"样例查看器", {{0x0804, 1200}});
    ASSERT_EQ(resolve::FileDescriptionOf(whole), L"样例查看器");
    // A table the translations do not name, but where programs usually keep it, is found too.
    EXPECT_EQ(resolve::FileDescriptionOf(VersionResource(L"Usual", {{0x0409, 0x04B0}})), L"Usual");

    const std::size_t description = OffsetOf(whole, L"FileDescription") - 6;  // its block's header
    const std::size_t table = OffsetOf(whole, L"080404B0") - 6;
    const struct {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> spoil;
    } cases[] = {
        {"empty", [](auto& bytes) { bytes.clear(); }},
        {"cut short", [](auto& bytes) { bytes.resize(bytes.size() - 9); }},
        {"the whole longer than the bytes", [](auto& bytes) { PutWord(bytes, 0, 0xFFFF); }},
        {"the whole shorter than its header", [](auto& bytes) { PutWord(bytes, 0, 4); }},
        {"a text longer than its block", [&](auto& bytes) { PutWord(bytes, description + 2, 0x7FFF); }},
        {"a string table longer than its parent", [&](auto& bytes) { PutWord(bytes, table, 0xFFF0); }},
        {"a key without its terminator",
         [&](auto& bytes) {
             for (std::size_t at = description + 6; at < bytes.size(); ++at) bytes[at] = 'A';
         }},
        {"a child of length zero", [&](auto& bytes) { PutWord(bytes, description, 0); }},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes = whole;
        c.spoil(bytes);
        EXPECT_EQ(resolve::FileDescriptionOf(bytes), L"") << c.what;
    }
}

}  // namespace
