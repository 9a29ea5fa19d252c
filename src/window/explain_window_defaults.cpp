// The 解析 window's 在"设置"中更改… and 打开方式…: they hand the choice of a
// default to Windows' own pages, Default apps and Open with, and write
// nothing themselves. When the user comes back the window explains the
// type again, since Windows may have changed what opens it.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "export/files.h"
#include "export/utf8.h"
#include "resolve/applications.h"
#include "resolve/protocol.h"
#include "win32/com_apartment.h"
#include "window/explain_window.h"
#include "window/texts.h"

namespace ui {
namespace {

// The query's value percent-encoded byte by byte in UTF-8, all but the
// characters a URI never needs escaped, so that a registered name with
// spaces, "&" or "=" in it stays one value.
std::wstring EscapedQueryValue(const std::wstring& value) {
    constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring escaped;
    for (const char byte : exports::ToUtf8(value)) {
        const auto unit = static_cast<unsigned char>(byte);
        const bool unreserved = (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') ||
                                (unit >= '0' && unit <= '9') || unit == '-' || unit == '.' || unit == '_' ||
                                unit == '~';
        if (unreserved) {
            escaped += static_cast<wchar_t>(unit);
        } else {
            escaped += L'%';
            escaped += kHex[unit >> 4];
            escaped += kHex[unit & 0x0F];
        }
    }
    return escaped;
}

// Default apps, at the page of the application that holds the type where it
// is registered: registeredAppUser names a value of the current user's
// RegisteredApplications, registeredAppMachine one of the machine's.
// Windows before 11 ignores the query and shows Default apps itself.
std::wstring DefaultAppsUri(const resolve::RegisteredApplication* holder, const resolve::RegistryRoots& roots) {
    std::wstring uri = L"ms-settings:defaultapps";
    if (holder == nullptr) return uri;
    const bool perUser = holder->hive == roots.currentUser.name;
    return uri + (perUser ? L"?registeredAppUser=" : L"?registeredAppMachine=") + EscapedQueryValue(holder->name);
}

void ShowFailure(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), text::kHandOverFailedTitle, MB_OK | MB_ICONERROR);
}

}  // namespace

void ExplainWindow::OnChangeInSettingsCommand() {
    // Read now: the holder may have changed since the window opened.
    const std::vector<resolve::RegisteredApplication> applications = resolve::ListRegisteredApplications(roots_);
    const std::wstring uri = DefaultAppsUri(resolve::DefaultHolder(applications, extension()), roots_);
    // The shell may hand a URI to a handler it activates through COM.
    const win32::ComApartment apartment;
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    // The failure is said in the program's own box, not the shell's.
    execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    execute.hwnd = hwnd();
    execute.lpVerb = L"open";
    execute.lpFile = uri.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&execute)) {
        ShowFailure(hwnd(), text::SettingsFailedText(uri, exports::SystemReason(GetLastError())));
        return;
    }
    // Settings runs on its own; the user comes back by activating this window.
    settingsOpened_ = true;
}

void ExplainWindow::OnOpenWithCommand() {
    if (resolve::IsProtocolName(extension())) return;
    // The dialog wants a file; any name of the type stands for the type, and
    // the file need not exist, since nothing is opened (no OAIF_EXEC). The
    // registration flags let the user make the choice the type's default;
    // since Windows 10 the dialog decides that itself and ignores them.
    const std::wstring file = text::OpenWithFileName(extension());
    OPENASINFO info{};
    info.pcszFile = file.c_str();
    info.pcszClass = nullptr;  // the type is the file name's extension
    info.oaifInFlags = OAIF_ALLOW_REGISTRATION | OAIF_REGISTER_EXT;
    HRESULT result = S_OK;
    {
        const win32::ComApartment apartment;
        result = SHOpenWithDialog(hwnd(), &info);
    }
    if (FAILED(result) && result != HRESULT_FROM_WIN32(ERROR_CANCELLED))
        ShowFailure(hwnd(), text::OpenWithFailedText(extension(), exports::SystemReason(static_cast<DWORD>(result))));
    ExplainAgain();
}

}  // namespace ui
