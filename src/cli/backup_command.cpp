// backup: every key and value that resolving a type reads, as a .reg file
// that `reg import` reads back. Nothing is written to the registry.
#include "cli/cli.h"
#include "cli/commands.h"
#include "export/files.h"
#include "export/type_backup.h"
#include "resolve/protocol.h"

namespace cli {

int BackupCommand(const CommandContext& context, const std::wstring& name, bool all, const std::wstring& outputPath) {
    std::vector<resolve::Resolution> resolutions;
    std::wstring what = L"--all";
    if (all) {
        for (const std::wstring& extension : resolve::ListExtensions(context.roots))
            resolutions.push_back(resolve::Explain(extension, context.roots));
        for (const std::wstring& scheme : resolve::ListProtocols(context.roots))
            resolutions.push_back(resolve::ExplainProtocol(scheme, context.roots));
    } else {
        what = resolve::IsProtocolName(name) ? name : WithFullStop(name);
        if (!IsRegistered(what, context.roots)) return NotRegistered(context, what);
        resolutions.push_back(resolve::ExplainNamed(what, context.roots));
    }
    exports::RegFileGaps gaps;
    const std::wstring text = exports::BackupText(resolutions, context.roots, what, gaps);
    for (const std::wstring& gap : gaps.unwritable) context.err.Write(L"brisvane-cli：未能备份" + gap + L"\n");
    if (outputPath.empty()) {
        context.out.Write(text);
        return kExitOk;
    }
    std::wstring reason;
    if (!exports::WriteWholeFile(outputPath, exports::AsUtf16File(text), reason)) {
        context.err.Write(L"brisvane-cli：无法写入文件 " + outputPath + L"：" + reason + L"\n");
        return kExitFileError;
    }
    context.err.Write(L"已备份到 " + outputPath + L"，用 reg import 导入即可写回。\n");
    return kExitOk;
}

}  // namespace cli
