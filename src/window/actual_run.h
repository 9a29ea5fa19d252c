#pragma once
// The details pane shows an extension's registration as the design has it.
// Where a double-click runs something else (a per-user choice, a per-user
// class over the machine's, a CurVer, a verb of a later layer), one line
// beside it says so.
#include <string>

#include "details/registration.h"
#include "window/file_list_rows.h"

namespace ui {

// Whether the registration shown is what a double-click runs: its class is
// the ProgID that opens the type and its default verb's command the one run.
bool RegistrationIsTheAnswer(const FileListRows::Opener& opener, const details::Registration& registration);

// 双击时实际运行：<program>（来自 <layer>）——详见 解析, or empty where the
// registration is the answer or nothing opens the type.
std::wstring ActualRunLine(const FileListRows::Opener& opener, const details::Registration& registration);

}  // namespace ui
