#include "resolve/canonical_verbs.h"

#include "resolve/classes_view.h"
#include "resolve/texts.h"

namespace resolve {
namespace {

struct CanonicalVerb {
    const wchar_t* name;
    const wchar_t* platformString;  // shell32's own caption, where its resource id is known; else null
    const wchar_t* caption;         // as a Chinese Windows shows it
};

// Only the ids checked against a real shell32 are listed; the others keep
// the Chinese caption rather than a guessed resource.
constexpr CanonicalVerb kCanonicalVerbs[] = {
    {L"open", L"@shell32.dll,-8496", L"打开"},
    {L"opennew", nullptr, L"在新窗口中打开"},
    {L"print", nullptr, L"打印"},
    {L"printto", nullptr, L"打印到"},
    {L"explore", nullptr, L"资源管理器"},
    {L"find", nullptr, L"搜索"},
    {L"openas", nullptr, L"打开方式"},
    {L"properties", nullptr, L"属性"},
    {L"runas", nullptr, L"以管理员身份运行"},
    {L"edit", nullptr, L"编辑"},
};

}  // namespace

std::wstring CanonicalVerbCaption(const std::wstring& verb) {
    for (const CanonicalVerb& canonical : kCanonicalVerbs) {
        if (!SameRegistryName(verb, canonical.name)) continue;
        if (canonical.platformString) {
            bool resolved = false;
            const std::wstring loaded = RemoveAccessMarkers(ResolveIndirect(canonical.platformString, &resolved));
            if (resolved && !loaded.empty()) return loaded;
        }
        return canonical.caption;
    }
    return {};
}

}  // namespace resolve
