// list, show and check: what the registry holds, read through the engine.
#include <windows.h>

#include "cli/cli.h"
#include "cli/commands.h"
#include "details/labels.h"
#include "details/registration.h"
#include "export/export_records.h"
#include "resolve/program_names.h"
#include "resolve/handlers.h"
#include "resolve/protocol.h"
#include "resolve/resolution_text.h"

namespace cli {
namespace {

// The program that opens the file, or what stands in its stead.
std::wstring OpeningProgram(const resolve::Resolution& resolution) {
    // The tests run from the least to the most that is known to be missing, and the order matters:
    // without a winner the other fields are not consulted, and the executable is preferred to the
    // full command line.
    if (!resolution.hasWinner) return L"（无）";
    // Must precede the last fallback, or a shortcut, which needs no command of its own, would be
    // reported as a ProgID lacking one.
    if (resolution.isShortcut && resolution.command.empty()) return L"（快捷方式指向的目标）";
    if (!resolution.executable.empty()) return resolution.executable;
    if (!resolution.command.empty()) return resolution.command;
    return L"（" + resolution.progId + L" 没有命令）";
}

// An empty value is spelled out as such, so each label keeps its line and a missing value can't be
// taken for a printing error.
void WriteField(Output& out, const wchar_t* label, const std::wstring& value) {
    out.Write(std::wstring(label) + L"：" + (value.empty() ? L"（空）" : value) + L"\n");
}

// A link's own fields: its scheme, the name its key gives it, and its verbs.
void ShowLink(Output& out, const resolve::Resolution& resolution) {
    // Everything here comes from the resolution already made, so the link is not looked up in the
    // registry a second time by this function.
    WriteField(out, L"链接协议", resolve::SubjectName(resolution));
    WriteField(out, L"名称", resolution.friendlyTypeName);
    WriteField(out, L"用户选择", resolution.className);
    WriteField(out, details::label::kDefaultIconLabel, resolution.defaultIcon);
    WriteField(out, details::label::kDefaultVerbLabel, resolution.defaultVerb);
    out.Write(std::wstring(details::label::kVerbColumn) + L"\t" + details::label::kCommandColumn + L"：\n");
    if (resolution.verbs.empty()) out.Write(L"  （无）\n");
    for (const resolve::Verb& verb : resolution.verbs) out.Write(L"  " + verb.caption + L"\t" + verb.command + L"\n");
}

// The extension's details as the details pane reads them.
void ShowExtension(Output& out, const std::wstring& extension) {
    // Unlike ShowLink, this reads the registry anew, through ReadRegistration, which takes no
    // roots. It follows the class key the extension names, or the extension's own key when it
    // names none.
    const details::Registration pane = details::ReadRegistration(extension);
    WriteField(out, details::label::kExtensionLabel, extension);
    WriteField(out, details::label::kTypeLabel, exports::ShellTypeName(extension));
    WriteField(out, details::label::kClassLabel, pane.classKey);
    WriteField(out, details::label::kContentTypeLabel, pane.contentType);
    WriteField(out, details::label::kDefaultIconLabel, pane.defaultIcon);
    WriteField(out, details::label::kDefaultVerbLabel, pane.defaultVerb);
    out.Write(std::wstring(details::label::kVerbColumn) + L"\t" + details::label::kCommandColumn + L"：\n");
    if (pane.verbs.empty()) out.Write(L"  （无）\n");
    // For a verb with no command line, the command column may carry the text of
    // ExtendedSubCommandsKey, SubCommands or DelegateExecute, which ReadRegistration puts in the
    // same field.
    for (const details::VerbRow& verb : pane.verbs) out.Write(L"  " + verb.caption + L"\t" + verb.command + L"\n");
}

}  // namespace

// Returns the exit code as well as writing the message, so that a command can end with it in one
// return statement. The message goes to the error output and leaves the standard output empty for
// scripts.
int NotRegistered(const CommandContext& context, const std::wstring& subject) {
    context.err.Write((resolve::IsProtocolName(subject) ? L"brisvane-cli：链接协议 " : L"brisvane-cli：扩展名 ") +
                      subject + L" 未注册。\n");
    return kExitNotRegistered;
}

// Takes links as well as extensions, whatever the parameter is called. The commands pass a name
// that is already in its final form, with WithFullStop applied to an extension, since nothing is
// added here.
bool IsRegistered(const std::wstring& extension, const resolve::RegistryRoots& roots) {
    if (resolve::IsProtocolName(extension)) return resolve::IsKnownProtocol(resolve::SchemeOf(extension), roots);
    return resolve::IsRegisteredExtension(extension, roots);
}

// Lists one subject per line with tab-separated fields. The text is collected in full and written
// once at the end, so a failure while resolving leaves no half list behind.
int ListCommand(const CommandContext& context, bool protocols) {
    std::wstring text;
    if (protocols) {
        for (const std::wstring& scheme : resolve::ListProtocols(context.roots)) {
            const resolve::Resolution resolution = resolve::ExplainProtocol(scheme, context.roots);
            // A scheme without a winner leaves its third field empty but keeps the tab, so the
            // program stays in the fourth field for every line.
            text += scheme + L":\t" + resolution.friendlyTypeName + L"\t" +
                    (resolution.hasWinner ? resolution.progId : L"") + L"\t" + OpeningProgram(resolution) + L"\n";
        }
        context.out.Write(text);
        return kExitOk;
    }
    // Declared outside the loop so that one object is handed to every Explain call, not a fresh
    // one for each extension.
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

// Prints three views of one subject in turn: the registered details, what the engine finds to open
// it, and what the platform answers. Differences between them are left for the reader to see.
int ShowCommand(const CommandContext& context, const std::wstring& name) {
    const bool link = resolve::IsProtocolName(name);
    const std::wstring subject = link ? name : WithFullStop(name);
    if (!IsRegistered(subject, context.roots)) return NotRegistered(context, subject);
    const resolve::Resolution resolution = resolve::ExplainNamed(subject, context.roots);
    // The details pane's own fields, under its own labels, read as the
    // window reads them; then what really opens the file or the link.
    Output& out = context.out;
    if (link)
        ShowLink(out, resolution);
    else
        ShowExtension(out, subject);
    out.Write(L"实际打开方式：\n");
    // The winner's fields are read only inside this branch; without a winner a single sentence
    // replaces all four lines.
    if (resolution.hasWinner) {
        WriteField(out, L"  ProgID",
                   resolution.progId + L"（来自 " + resolve::LayerName(resolution.progIdSource) + L"）");
        WriteField(out, L"  命令", resolution.command);
        WriteField(out, L"  程序", resolution.executable);
        WriteField(out, L"  程序名称", resolution.application);
    } else {
        out.Write(link ? L"  （没有程序打开此类链接）\n" : L"  （没有程序打开此类文件）\n");
    }
    // Asked with the subject alone, not with context.roots, so this answer does not depend on the
    // roots the engine was given. It is printed even when the engine found no winner.
    const resolve::PlatformAnswer platform = resolve::AskPlatformNamed(subject);
    out.Write(std::wstring(resolve::kPlatformLabel) + L"\n");
    WriteField(out, L"  ProgID", platform.progId);
    WriteField(out, L"  命令", platform.command);
    WriteField(out, L"  程序", platform.executable);
    return kExitOk;
}

// Every problem, warnings and notes marked as such; only errors make the
// exit status 1. A shell extension handler's problem is said once, under
// the class key it hangs on, however many types share that key.
int CheckCommand(const CommandContext& context) {
    // Problem lines and the closing summary gather here and are written together at the end. Each
    // line has three tab-separated fields: the subject, the kind's identifier and the marked text.
    std::wstring text;
    std::size_t errors = 0, warnings = 0, notes = 0, extensions = 0, links = 0, handlerKeys = 0;
    const auto count = [&](const resolve::Problem& problem) {
        ++(problem.severity == resolve::Severity::Error     ? errors
           : problem.severity == resolve::Severity::Warning ? warnings
                                                            : notes);
    };
    // The caller passes the counter to raise, so extensions and links share this code. It rises
    // once for a subject however many problems it has: an extension with three adds three lines
    // but only one to extensions.
    const auto add = [&](const resolve::Resolution& resolution, std::size_t& subjects) {
        if (resolution.problems.empty()) return;
        ++subjects;
        for (const resolve::Problem& problem : resolution.problems) {
            text += resolve::SubjectName(resolution) + L"\t" + resolve::ProblemKindId(problem.kind) + L"\t" +
                    resolve::SeverityLabel(problem.severity) + problem.text + L"\n";
            count(problem);
        }
    };
    for (const std::wstring& extension : resolve::ListExtensions(context.roots))
        add(resolve::Explain(extension, context.roots), extensions);
    for (const std::wstring& scheme : resolve::ListProtocols(context.roots))
        add(resolve::ExplainProtocol(scheme, context.roots), links);
    // Counts keys by comparing neighbours, so equal keys must stand together in the list. Handlers
    // without problems are skipped before the comparison: two faulty handlers on A with a clean
    // one between still count as one key.
    std::wstring lastKey;
    for (const resolve::ShellHandler& handler : resolve::ListAllHandlers(context.roots)) {
        if (handler.problems.empty()) continue;
        if (handler.hangsOn != lastKey) ++handlerKeys;
        lastKey = handler.hangsOn;
        for (const resolve::Problem& problem : handler.problems) {
            text += handler.hangsOn + L"\t" + resolve::ProblemKindId(problem.kind) + L"\t" +
                    resolve::SeverityLabel(problem.severity) + problem.text + L"\n";
            count(problem);
        }
    }
    // Tests the problem counts, not the subjects, and returns before a summary made of zeros could
    // be written.
    if (errors + warnings + notes == 0) {
        context.out.Write(L"没有发现问题。\n");
        return kExitOk;
    }
    // The extensions are named even when there are none, while links and handler keys appear only
    // above zero: 0, 2 and 0 give "0 个扩展名、2 个链接协议". Notes are likewise left out at zero, but
    // errors and warnings are not.
    std::wstring subjects = std::to_wstring(extensions) + L" 个扩展名";
    if (links > 0) subjects += L"、" + std::to_wstring(links) + L" 个链接协议";
    if (handlerKeys > 0) subjects += L"、" + std::to_wstring(handlerKeys) + L" 个挂有外壳扩展的键";
    text += L"共 " + subjects + L"有 " + std::to_wstring(errors) + L" 个错误、" + std::to_wstring(warnings) +
            L" 个警告" + (notes > 0 ? L"、" + std::to_wstring(notes) + L" 个提示" : L"") + L"。\n";
    context.out.Write(text);
    return errors > 0 ? kExitFound : kExitOk;
}

}  // namespace cli
