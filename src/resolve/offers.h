#pragma once
// Why a program is or isn't offered for a type: every program Windows would
// list for it in Open with and in Default apps, each with the key it came
// from, and for one that claims the type but would not be listed, why.
#include <string>
#include <vector>

#include "resolve/resolution.h"

namespace resolve {

// Where Windows lists a candidate.
enum class OfferList {
    OpenWith,     // the Open with menu and dialog
    DefaultApps,  // Settings' Default apps, through RegisteredApplications
};

// Where a candidate came from.
enum class OfferSource {
    OpenWithProgids,        // <ext>\OpenWithProgids, in either hive or the user's FileExts
    SystemOpenWithProgids,  // SystemFileAssociations\<ext>\OpenWithProgids
    OpenWithList,           // the user's FileExts\<ext>\OpenWithList, or <ext>\OpenWithList's subkeys
    SupportedTypes,         // Applications\<exe>\SupportedTypes names the type
    FileAssociations,       // a registered application's Capabilities\FileAssociations
    UrlAssociations,        // a registered application's Capabilities\URLAssociations
};

struct OfferCandidate {
    OfferList list{};
    OfferSource source{};
    std::wstring program;  // the ProgID, the Applications\<exe> name, or the registered application's name
    std::wstring progId;   // the ProgID offered; empty for an Applications\<exe> entry
    std::wstring key;      // the key it came from, with its hive
    bool offered = false;
    std::wstring why;  // in plain words: why it is listed, or why not
};

// "打开方式" or "默认应用".
std::wstring OfferListName(OfferList list);
// A stable ASCII id of the list for scripts: "open-with" or "default-apps".
std::wstring OfferListId(OfferList list);
// A stable ASCII id of the source for scripts, e.g. "open-with-progids".
std::wstring OfferSourceId(OfferSource source);

// The candidates for an extension (".txt") or a scheme ("mailto:"): Open
// with's first, in the order of the sources above, then Default apps'. A
// scheme has no Open with.
std::vector<OfferCandidate> ListOfferCandidates(const std::wstring& subject, const RegistryRoots& roots);

}  // namespace resolve
