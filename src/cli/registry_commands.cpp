// list, show and check: what the registry holds, read through the engine.
#include <windows.h>

#include "cli/cli.h"
#include "cli/commands.h"
#include "details/registration.h"
#include "export/export_records.h"
#include "resolve/program_names.h"
#include "window/texts.h"

namespace cli {
namespace {

// The program that opens the file, or what stands in its stead.
std::wstring OpeningProgram(const resolve::Resolution& resolution) {
    if (!resolution.hasWinner) return L"（无）";
    if (resolution.isShortcut && resolution.command.empty()) return L"（快捷方式指向的目标）";
    if (!resolution.executable.empty()) return resolution.executable;
    if (!resolution.command.empty()) return resolution.command;
    return L"（" + resolution.progId + L" 没有命令）";
}

int NotRegistered(const CommandContext& context, const std::wstring& extension) {
    context.err.Write(L"brisvane-cli：扩展名 " + extension + L" 未注册。\n");
    return kExitNotRegistered;
}

void WriteField(Output& out, const wchar_t* label, const std::wstring& value) {
    out.Write(std::wstring(label) + L"：" + (value.empty() ? L"（空）" : value) + L"\n");
}

}  // namespace

std::wstring WithFullStop(const std::wstring& extension) {
    if (!extension.empty() && extension.front() == L'.') return extension;
    return L"." + extension;
}

bool IsRegistered(const std::wstring& extension, const resolve::RegistryRoots& roots) {
    return resolve::IsRegisteredExtension(extension, roots);
}

int ListCommand(const CommandContext& context) {
    std::wstring text;
    resolve::ProgramNames names;
    for (const std::wstring& extension : resolve::ListExtensions(context.roots)) {
        const resolve::Resolution resolution = resolve::Explain(extension, context.roots, names);
        const exports::ExportRecord record = exports::RecordFrom(resolution, exports::ShellTypeName(extension));
        // The program's name last, so that scripts reading the first four fields read them as before.
        text += extension + L"\t" + record.typeName + L"\t" + record.className + L"\t" + OpeningProgram(resolution) +
                L"\t" + resolution.application + L"\n";
    }
    context.out.Write(text);
    return kExitOk;
}

int ShowCommand(const CommandContext& context, const std::wstring& name) {
    const std::wstring extension = WithFullStop(name);
    if (!IsRegistered(extension, context.roots)) return NotRegistered(context, extension);
    const resolve::Resolution resolution = resolve::Explain(extension, context.roots);
    // The details pane's own fields, under its own labels, read as the
    // window reads them; then what really opens the file.
    const details::Registration pane = details::ReadRegistration(extension);
    Output& out = context.out;
    WriteField(out, ui::text::kExtensionLabel, extension);
    WriteField(out, ui::text::kTypeLabel, exports::ShellTypeName(extension));
    WriteField(out, ui::text::kClassLabel, pane.classKey);
    WriteField(out, ui::text::kContentTypeLabel, pane.contentType);
    WriteField(out, ui::text::kDefaultIconLabel, pane.defaultIcon);
    WriteField(out, ui::text::kDefaultVerbLabel, pane.defaultVerb);
    out.Write(std::wstring(ui::text::kVerbColumn) + L"\t" + ui::text::kCommandColumn + L"：\n");
    if (pane.verbs.empty()) out.Write(L"  （无）\n");
    for (const details::VerbRow& verb : pane.verbs) out.Write(L"  " + verb.caption + L"\t" + verb.command + L"\n");
    out.Write(L"实际打开方式：\n");
    if (resolution.hasWinner) {
        WriteField(out, L"  ProgID",
                   resolution.progId + L"（来自 " + resolve::LayerName(resolution.progIdSource) + L"）");
        WriteField(out, L"  命令", resolution.command);
        WriteField(out, L"  程序", resolution.executable);
        WriteField(out, L"  程序名称", resolution.application);
    } else {
        out.Write(L"  （没有程序打开此类文件）\n");
    }
    const resolve::PlatformAnswer platform = resolve::AskPlatform(extension);
    out.Write(L"系统的回答：\n");
    WriteField(out, L"  ProgID", platform.progId);
    WriteField(out, L"  命令", platform.command);
    WriteField(out, L"  程序", platform.executable);
    return kExitOk;
}

// Every problem, warnings marked as such; only errors make the exit status 1.
int CheckCommand(const CommandContext& context) {
    std::wstring text;
    std::size_t errors = 0, warnings = 0, extensions = 0;
    for (const std::wstring& extension : resolve::ListExtensions(context.roots)) {
        const resolve::Resolution resolution = resolve::Explain(extension, context.roots);
        if (resolution.problems.empty()) continue;
        ++extensions;
        for (const resolve::Problem& problem : resolution.problems) {
            text += extension + L"\t" + resolve::ProblemKindId(problem.kind) + L"\t" +
                    resolve::SeverityLabel(problem.severity) + problem.text + L"\n";
            ++(problem.severity == resolve::Severity::Error ? errors : warnings);
        }
    }
    if (errors + warnings == 0) {
        context.out.Write(L"没有发现问题。\n");
        return kExitOk;
    }
    text += L"共 " + std::to_wstring(extensions) + L" 个扩展名有 " + std::to_wstring(errors) + L" 个错误、" +
            std::to_wstring(warnings) + L" 个警告。\n";
    context.out.Write(text);
    return errors > 0 ? kExitFound : kExitOk;
}

}  // namespace cli
