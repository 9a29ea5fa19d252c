#include "window/actual_run.h"

#include <windows.h>

#include "win32/text.h"
#include "window/texts.h"

namespace ui {
bool RegistrationIsTheAnswer(const FileListRows::Opener& opener, const details::Registration& registration) {
    return win32::SameIgnoringCase(opener.progId, registration.classKey) && opener.command == registration.openCommand;
}

std::wstring ActualRunLine(const FileListRows::Opener& opener, const details::Registration& registration) {
    if (!opener.filled || !opener.hasWinner || RegistrationIsTheAnswer(opener, registration)) return {};
    const std::wstring& program = opener.application.empty() ? opener.command : opener.application;
    return text::ActualRunText(program.empty() ? opener.progId : program, opener.source);
}

}  // namespace ui
