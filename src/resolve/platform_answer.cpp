// The platform's own answer, asked through AssocQueryStringW and shown
// beside the engine's. It reads the process's own class registry; the
// engine never copies it.
#include <shlwapi.h>

#include <vector>

#include "resolve/protocol.h"
#include "resolve/resolution.h"
#include "resolve/texts.h"

namespace resolve {
namespace {

constexpr DWORD kMaxAnswerLength = 32768;

std::wstring Ask(ASSOCF flags, ASSOCSTR what, const std::wstring& extension) {
    DWORD length = MAX_PATH;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<wchar_t> buffer(length + 1, L'\0');
        DWORD size = length;
        const HRESULT result = AssocQueryStringW(flags, what, extension.c_str(), nullptr, buffer.data(), &size);
        if (SUCCEEDED(result) && result != S_FALSE) return buffer.data();
        // Too small: size holds the length needed, terminator included.
        if (result != E_POINTER || size <= length || size > kMaxAnswerLength) return {};
        length = size;
    }
    return {};
}

}  // namespace

PlatformAnswer AskPlatform(const std::wstring& extension) {
    // "" and "." alike have no answer.
    const std::wstring dotted = WithFullStop(extension);
    const ASSOCF flags = ASSOCF_NOTRUNCATE | ASSOCF_INIT_IGNOREUNKNOWN;
    PlatformAnswer answer;
    if (dotted.size() < 2) return answer;
    answer.progId = Ask(flags, ASSOCSTR_PROGID, dotted);
    answer.command = Ask(flags, ASSOCSTR_COMMAND, dotted);
    answer.executable = Ask(flags | ASSOCF_REMAPRUNDLL, ASSOCSTR_EXECUTABLE, dotted);
    answer.friendlyAppName = Ask(flags, ASSOCSTR_FRIENDLYAPPNAME, dotted);
    answer.friendlyDocName = Ask(flags, ASSOCSTR_FRIENDLYDOCNAME, dotted);
    return answer;
}

// ASSOCF_IS_PROTOCOL (Windows 8 and later) has the platform apply the
// user's choice for the scheme, as it does for a link it opens.
PlatformAnswer AskPlatformAboutProtocol(const std::wstring& scheme) {
    const ASSOCF flags = ASSOCF_NOTRUNCATE | ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_IS_PROTOCOL;
    PlatformAnswer answer;
    if (scheme.empty()) return answer;
    answer.progId = Ask(flags, ASSOCSTR_PROGID, scheme);
    answer.command = Ask(flags, ASSOCSTR_COMMAND, scheme);
    answer.executable = Ask(flags | ASSOCF_REMAPRUNDLL, ASSOCSTR_EXECUTABLE, scheme);
    answer.friendlyAppName = Ask(flags, ASSOCSTR_FRIENDLYAPPNAME, scheme);
    answer.friendlyDocName = Ask(flags, ASSOCSTR_FRIENDLYDOCNAME, scheme);
    return answer;
}

}  // namespace resolve
