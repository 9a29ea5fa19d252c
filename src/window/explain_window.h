#pragma once
// 解析: one extension's resolution, laid out for reading. At the top, what a
// double-click runs; below, every step Windows takes to get there, the steps
// that don't apply greyed; the shell extension handlers the type loads,
// those that don't load greyed; then the problems and the platform's own
// answer. Its buttons write a backup or fix file, or hand the choice of a
// default to Windows' own Default apps and Open with.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "resolve/handlers.h"
#include "resolve/protocol.h"
#include "resolve/resolution.h"
#include "resolve/resolution_text.h"
#include "win32/controls.h"
#include "win32/unique_handle.h"
#include "win32/window_base.h"
#include "window/file_dialog.h"

namespace ui {

class ExplainWindow final : public win32::WindowBase {
public:
    ExplainWindow() = default;
    ~ExplainWindow() override;

    static bool RegisterWindowClass(HINSTANCE instance);

    // Creates and shows the window, owned by the owner window, for one
    // resolution read under the roots, which 备份… reads again, the type's
    // shell extension handlers, its candidates and why its default won't stick.
    bool Create(HINSTANCE instance, HWND owner, resolve::Resolution resolution, resolve::PlatformAnswer platform,
                const resolve::RegistryRoots& roots, std::vector<resolve::ShellHandler> handlers = {},
                resolve::TypeSections sections = {});

    // ".txt", or "mailto:" for a link.
    std::wstring extension() const { return resolve::SubjectName(resolution_); }
    // Restores the window if minimised and activates it.
    void BringForward();

    // Keys the window handles before any of its controls does: Esc closes
    // it and Ctrl+C on the chain copies; Tab moves between its controls.
    // True when the message was handled.
    bool PreTranslate(MSG& message);

    // What Ctrl+C puts on the clipboard: the selected step, or the whole chain.
    std::wstring CopyText() const;
    // What Ctrl+C on the handlers puts there: the selected handler's row, tab-separated.
    std::wstring HandlerCopyText() const;

    // 备份…: asks where in the save dialog, then writes the .reg file of
    // every key and value this resolution reads, and says how it went
    // beside the button.
    void OnBackupCommand();
    // 生成修复文件…: for the problems that have a safe remedy (none under
    // HKEY_LOCAL_MACHINE), the fix file and its undo file beside it.
    void OnFixCommand();
    // What the line beside the buttons says about the last file written.
    std::wstring BackupResultText() const;

    // 在"设置"中更改…: Default apps, at the page of the registered application
    // that holds the type's default if one does; the window explains the
    // type again when the user comes back to it.
    void OnChangeInSettingsCommand();
    // 打开方式…: the platform's Open with dialog for the type, then the type
    // explained again. Links have none: the button is disabled for them.
    void OnOpenWithCommand();

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id);
    bool CreateControls();
    void FillChain();
    void FillHandlers();
    // Reads the type again and shows what it reads now.
    void ExplainAgain();
    void OnActivate(bool active);
    void FillCandidates();
    void LayOut(int width, int height);
    int Scaled(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_, 96); }
    LRESULT OnChainCustomDraw(NMLVCUSTOMDRAW& draw) const;
    LRESULT OnHandlersCustomDraw(NMLVCUSTOMDRAW& draw) const;
    void OnMinMaxInfo(MINMAXINFO& info) const;
    RECT InitialPlace(HWND owner) const;
    bool AskSavePath(const std::wstring& defaultName, const wchar_t* title, std::wstring& path);

    HINSTANCE instance_ = nullptr;
    int dpi_ = 96;
    win32::UniqueFont font_;
    HWND winnerBox_ = nullptr;
    HWND chainLabel_ = nullptr;
    win32::ListView chainList_;
    HWND handlersLabel_ = nullptr;
    win32::ListView handlersList_;
    HWND problemsLabel_ = nullptr;
    HWND problemsBox_ = nullptr;
    HWND platformLabel_ = nullptr;
    HWND platformBox_ = nullptr;
    HWND candidatesLabel_ = nullptr;
    win32::ListView candidatesList_;
    HWND wontStickLabel_ = nullptr;
    HWND wontStickBox_ = nullptr;
    HWND backupResult_ = nullptr;
    HWND backupButton_ = nullptr;
    HWND fixButton_ = nullptr;
    HWND settingsButton_ = nullptr;
    HWND openWithButton_ = nullptr;
    bool settingsOpened_ = false;   // Settings was asked for; not yet back in this window
    FileDialogPlace backupFolder_;  // where the last backup went
    resolve::RegistryRoots roots_;  // not owned: the keys the main window reads
    resolve::Resolution resolution_;
    resolve::PlatformAnswer platform_;
    std::vector<resolve::ShellHandler> handlers_;
    resolve::TypeSections sections_;
};

// The open 解析 windows of one owner, one per extension or link scheme
// ("mailto:"). Windows the user
// closed are forgotten the next time one is opened.
class ExplainWindows {
public:
    // Opens the window for the extension, or brings the one already open
    // forward. The resolution is read only when a new window opens.
    ExplainWindow* Open(HINSTANCE instance, HWND owner, const std::wstring& extension,
                        const resolve::RegistryRoots& roots);
    // The open window for the extension, if any.
    ExplainWindow* Find(const std::wstring& extension) const;
    // Offers a message to each open window first; true when one handled it.
    bool PreTranslate(MSG& message);
    int OpenCount() const;

private:
    void ForgetClosed();
    std::vector<std::unique_ptr<ExplainWindow>> windows_;
};

}  // namespace ui
