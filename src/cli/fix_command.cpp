// fix: the .reg file that removes what has a safe remedy, and beside it the
// one that undoes it. Nothing is written to the registry.
#include "cli/cli.h"
#include "cli/commands.h"
#include "export/files.h"
#include "export/fix_file.h"
#include "export/reg_file.h"
#include "resolve/protocol.h"

namespace cli {

int FixCommand(const CommandContext& context, const std::wstring& name, bool all, bool machine,
               const std::wstring& fixPath) {
    std::vector<resolve::Resolution> resolutions;
    std::wstring what = L"--all";
    if (all) {
        for (const std::wstring& extension : resolve::ListExtensions(context.roots))
            resolutions.push_back(resolve::Explain(extension, context.roots));
    } else {
        what = resolve::IsProtocolName(name) ? name : WithFullStop(name);
        if (!IsRegistered(what, context.roots)) return NotRegistered(context, what);
        resolutions.push_back(resolve::ExplainNamed(what, context.roots));
    }
    const exports::FixFiles files = exports::FixFilesFor(resolutions, context.roots, machine, what);
    for (const std::wstring& left : files.left) context.err.Write(L"brisvane-cli：未修复 " + left + L"\n");
    if (files.changes == 0) {
        context.err.Write(L"没有可以安全修复的问题，未写入任何文件。\n");
        return kExitOk;
    }
    // The undo file first: a fix never stands without the file that undoes it.
    const std::wstring undoPath = exports::UndoPathFor(fixPath);
    std::wstring reason;
    for (const auto& [path, text] : {std::pair{undoPath, files.undo}, std::pair{fixPath, files.fix}}) {
        if (!exports::WriteWholeFile(path, exports::AsUtf16File(text), reason)) {
            context.err.Write(L"brisvane-cli：无法写入文件 " + path + L"：" + reason + L"\n");
            return kExitFileError;
        }
    }
    context.err.Write(L"已写入 " + std::to_wstring(files.changes) + L" 处修复到 " + fixPath + L"，撤销文件 " +
                      undoPath + L"；用 reg import 导入。\n");
    return kExitOk;
}

}  // namespace cli
