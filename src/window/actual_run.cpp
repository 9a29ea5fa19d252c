#include "window/actual_run.h"

#include <windows.h>

#include "window/texts.h"

namespace ui {
namespace {

// ProgIDs compare as registry names do, without regard to case.
bool SameProgId(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

bool RegistrationIsTheAnswer(const FileListRows::Opener& opener, const details::Registration& registration) {
    return SameProgId(opener.progId, registration.classKey) && opener.command == registration.openCommand;
}

std::wstring ActualRunLine(const FileListRows::Opener& opener, const details::Registration& registration) {
    if (!opener.filled || !opener.hasWinner || RegistrationIsTheAnswer(opener, registration)) return {};
    const std::wstring& program = opener.application.empty() ? opener.command : opener.application;
    return text::ActualRunText(program.empty() ? opener.progId : program, opener.source);
}

}  // namespace ui
