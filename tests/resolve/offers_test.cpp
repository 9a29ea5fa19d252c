// Why a program is or isn't offered for a type: every candidate Windows
// would list in Open with and Default apps, with the key it came from, and
// for each one that would not be listed, the rule that keeps it out.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reliability/pane_reading.h"
#include "resolve/offers.h"
#include "resolve/resolve_fixture.h"

namespace {

using reliability::Printable;
using resolve::OfferList;
using resolve::OfferSource;

const std::wstring kNotepad = L"\"C:\\windows\\notepad.exe\" \"%1\"";
const std::wstring kGone = L"\"C:\\nowhere\\gone.exe\" \"%1\"";

struct ExpectedCandidate {
    OfferList list;
    OfferSource source;
    std::wstring program;
    std::wstring key;  // the key it came from, with its hive
    bool offered;
    std::wstring because;  // a part of the reason
};

// .brvpic opens with Brv.View. Its lists name a ProgID that carries
// NoOpenWith, one that is not registered, one whose program is gone, a
// program whose SupportedTypes leave the type out, and a NoOpenWith program
// that the type names itself; two more programs name the type in their own
// SupportedTypes, one of them with NoOpenWith. Three registered applications
// claim it, one through a ProgID that is not registered.
class OffersTest : public testing::Test {
protected:
    void SetUp() override {
        f_.MachineClass(L".brvpic", L"", L"Brv.View");
        f_.MachineProgId(L"Brv.View", L"Brv 图片", L"open", kNotepad);
        f_.MachineProgId(L"Brv.Paint", L"Brv 画图", L"open", kNotepad);
        f_.MachineProgId(L"Brv.Hidden", L"Brv 隐藏", L"open", kNotepad);
        f_.MachineClass(L"Brv.Hidden", L"NoOpenWith", L"");
        f_.MachineProgId(L"Brv.Gone", L"Brv 旧", L"open", kGone);
        for (const wchar_t* progId : {L"Brv.Hidden", L"Brv.Ghost", L"Brv.Gone"})
            f_.MachineClass(L".brvpic\\OpenWithProgids", progId, L"");
        f_.UserClass(L".brvpic\\OpenWithProgids", L"Brv.Paint", L"");
        f_.MachineClass(L"SystemFileAssociations\\.brvpic\\OpenWithProgids", L"Brv.Paint", L"");
        f_.FileExts(L".brvpic", L"OpenWithList", L"a", L"brvquiet.exe");
        f_.FileExts(L".brvpic", L"OpenWithList", L"MRUList", L"a");
        f_.MachineClass(L".brvpic\\OpenWithList\\brvlist.exe", L"", L"");
        Application(L"brvquiet.exe");
        f_.MachineClass(L"Applications\\brvquiet.exe", L"NoOpenWith", L"");
        Application(L"brvlist.exe");
        f_.MachineClass(L"Applications\\brvlist.exe\\SupportedTypes", L".brvother", L"");
        Application(L"brvsupport.exe");
        f_.MachineClass(L"Applications\\brvsupport.exe\\SupportedTypes", L".brvpic", L"");
        Application(L"brvshy.exe");
        f_.MachineClass(L"Applications\\brvshy.exe\\SupportedTypes", L".brvpic", L"");
        f_.MachineClass(L"Applications\\brvshy.exe", L"NoOpenWith", L"");
        Register(L"Brv Viewer", L"Brv.View");
        Register(L"Brv Painter", L"Brv.Paint");
        Register(L"Brv Broken", L"Brv.Ghost");
    }

    void Application(const std::wstring& exe) {
        f_.MachineClass(L"Applications\\" + exe + L"\\shell\\open\\command", L"", kNotepad);
    }
    void Register(const std::wstring& name, const std::wstring& progId) {
        const std::wstring capabilities = L"Software\\Brv\\" + name + L"\\Capabilities";
        f_.keys().SetString(L"machine\\Software\\RegisteredApplications", name, capabilities);
        f_.keys().SetString(L"machine\\" + capabilities + L"\\FileAssociations", L".brvpic", progId);
    }

    ResolveFixture f_;
};

TEST_F(OffersTest, EachCandidateSaysWhereItCameFromAndWhyItIsOrIsNotOffered) {
    const std::wstring machine = L"HKEY_LOCAL_MACHINE\\Software\\Classes\\";
    const std::wstring user = L"HKEY_CURRENT_USER\\Software\\Classes\\";
    const std::wstring registered = L"HKEY_LOCAL_MACHINE\\Software\\Brv\\";
    const std::vector<ExpectedCandidate> expected = {
        {OfferList::OpenWith, OfferSource::OpenWithProgids, L"Brv.Paint", user + L".brvpic\\OpenWithProgids", true,
         L"列在"},
        {OfferList::OpenWith, OfferSource::OpenWithProgids, L"Brv.Hidden", machine + L".brvpic\\OpenWithProgids", false,
         L"NoOpenWith"},
        {OfferList::OpenWith, OfferSource::OpenWithProgids, L"Brv.Ghost", machine + L".brvpic\\OpenWithProgids", false,
         L"没有注册"},
        {OfferList::OpenWith, OfferSource::OpenWithProgids, L"Brv.Gone", machine + L".brvpic\\OpenWithProgids", false,
         L"C:\\nowhere\\gone.exe"},
        {OfferList::OpenWith, OfferSource::SystemOpenWithProgids, L"Brv.Paint",
         machine + L"SystemFileAssociations\\.brvpic\\OpenWithProgids", true, L"列在"},
        {OfferList::OpenWith, OfferSource::OpenWithList, L"brvquiet.exe", kFileExts + L".brvpic\\OpenWithList", true,
         L"NoOpenWith 只对没有点名它的类型起作用"},
        {OfferList::OpenWith, OfferSource::OpenWithList, L"brvlist.exe",
         machine + L".brvpic\\OpenWithList\\brvlist.exe", false, L"SupportedTypes"},
        {OfferList::OpenWith, OfferSource::SupportedTypes, L"brvsupport.exe",
         machine + L"Applications\\brvsupport.exe\\SupportedTypes", true, L"列在"},
        {OfferList::OpenWith, OfferSource::SupportedTypes, L"brvshy.exe",
         machine + L"Applications\\brvshy.exe\\SupportedTypes", false, L"NoOpenWith"},
        {OfferList::DefaultApps, OfferSource::FileAssociations, L"Brv Broken",
         registered + L"Brv Broken\\Capabilities\\FileAssociations", false, L"没有注册"},
        {OfferList::DefaultApps, OfferSource::FileAssociations, L"Brv Painter",
         registered + L"Brv Painter\\Capabilities\\FileAssociations", true, L"Brv.Paint"},
        {OfferList::DefaultApps, OfferSource::FileAssociations, L"Brv Viewer",
         registered + L"Brv Viewer\\Capabilities\\FileAssociations", true, L"Brv.View"},
    };
    const std::vector<resolve::OfferCandidate> candidates = resolve::ListOfferCandidates(L"brvpic", f_.roots());
    EXPECT_EQ(candidates.size(), expected.size());
    for (const ExpectedCandidate& want : expected) {
        SCOPED_TRACE(Printable(want.program + L" from " + want.key));
        const auto found = std::find_if(candidates.begin(), candidates.end(), [&](const auto& candidate) {
            return candidate.list == want.list && candidate.source == want.source &&
                   candidate.program == want.program && candidate.key == want.key;
        });
        ASSERT_NE(found, candidates.end());
        EXPECT_EQ(found->offered, want.offered) << Printable(found->why);
        EXPECT_NE(found->why.find(want.because), std::wstring::npos) << Printable(found->why);
    }
    // Open with's candidates come before Default apps'.
    const auto firstDefaultApps = std::find_if(candidates.begin(), candidates.end(), [](const auto& candidate) {
        return candidate.list == OfferList::DefaultApps;
    });
    EXPECT_TRUE(std::all_of(firstDefaultApps, candidates.end(),
                            [](const auto& candidate) { return candidate.list == OfferList::DefaultApps; }));
}

// A scheme has no Open with: only the programs that claim it in URLAssociations.
TEST_F(OffersTest, ASchemeIsOfferedOnlyInDefaultApps) {
    f_.MachineClass(L"brvnews", L"URL Protocol", L"");
    f_.MachineProgId(L"Brv.News", L"Brv 新闻", L"open", kNotepad);
    f_.keys().SetString(L"machine\\Software\\Brv\\Brv Viewer\\Capabilities\\URLAssociations", L"brvnews", L"Brv.News");
    const std::vector<resolve::OfferCandidate> candidates = resolve::ListOfferCandidates(L"brvnews:", f_.roots());
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].list, OfferList::DefaultApps);
    EXPECT_EQ(candidates[0].source, OfferSource::UrlAssociations);
    EXPECT_EQ(candidates[0].program, L"Brv Viewer");
    EXPECT_EQ(candidates[0].progId, L"Brv.News");
    EXPECT_TRUE(candidates[0].offered) << Printable(candidates[0].why);
}

// A type nothing lists has no candidates at all.
TEST_F(OffersTest, ATypeNobodyListsHasNoCandidates) {
    f_.MachineClass(L".brvlone", L"", L"Brv.View");
    EXPECT_TRUE(resolve::ListOfferCandidates(L".brvlone", f_.roots()).empty());
}

}  // namespace
