// The verbs: the union of every layer of the association array, a verb of an
// earlier layer hiding the verb of the same name in later ones, and the
// default verb the shell runs on a double-click.
#include "resolve/canonical_verbs.h"
#include "resolve/explainer.h"
#include "resolve/texts.h"
#include "win32/text.h"

namespace resolve::detail {

using win32::Trimmed;

namespace {

constexpr wchar_t kApplications[] = L"Applications\\";
constexpr wchar_t kCommandStore[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CommandStore\\shell";

// "a;b;c" or "edit open,print": the non-empty items, in order.
std::vector<std::wstring> SplitList(const std::wstring& list, const wchar_t* separators) {
    std::vector<std::wstring> items;
    for (std::size_t start = 0; start < list.size() && items.size() < kMaxListEntries;) {
        const std::size_t end = std::min(list.find_first_of(separators, start), list.size());
        if (std::wstring item = Trimmed(list.substr(start, end - start)); !item.empty()) items.push_back(item);
        start = end + 1;
    }
    return items;
}

// MUIVerb, else the default value, else the caption Windows gives a canonical verb, else the key's name.
std::wstring CaptionOf(HKEY verbKey, const std::wstring& name) {
    const RegistryValue muiVerb = ReadValue(verbKey, L"MUIVerb");
    const std::wstring stored = muiVerb.IsText() ? muiVerb.Text() : ReadValue(verbKey, L"").Text();
    if (!stored.empty()) return RemoveAccessMarkers(ResolveIndirect(stored));
    const std::wstring canonical = CanonicalVerbCaption(name);
    return canonical.empty() ? name : canonical;
}

VerbFlags FlagsOf(HKEY verbKey) {
    VerbFlags flags;
    flags.extended = ReadValue(verbKey, L"Extended").exists;
    flags.programmaticAccessOnly = ReadValue(verbKey, L"ProgrammaticAccessOnly").exists;
    flags.neverDefault = ReadValue(verbKey, L"NeverDefault").exists;
    flags.onlyInBrowserWindow = ReadValue(verbKey, L"OnlyInBrowserWindow").exists;
    if (const RegistryValue handler = ReadValue(verbKey, L"CommandStateHandler"); handler.exists)
        flags.commandStateHandler =
            handler.IsText() && !handler.Text().empty() ? handler.Text() : DescribeValue(handler);
    return flags;
}

}  // namespace

void Explainer::CollectVerbs() {
    if (result_.hasWinner) ReadLayerVerbs(WinnerLayer(), result_.progId);
    AddApplicationVerb();
    for (const ArrayEntry& entry : AssociationArray()) ReadLayerVerbs(entry.layer, entry.path);
    ChooseDefaultVerb();
}

void Explainer::ReadLayerVerbs(Layer layer, const std::wstring& classPath) {
    const std::wstring shellPath = classPath + L"\\shell";
    bool more = false;
    const std::vector<std::wstring> names = view_.SubkeyNames(shellPath, kMaxVerbsPerLayer, &more);
    const std::size_t fromEarlierLayers = result_.verbs.size();
    for (const std::wstring& name : names) {
        const std::wstring verbPath = shellPath + L"\\" + name;
        bool hidden = false;
        for (std::size_t i = 0; i < fromEarlierLayers && !hidden; ++i)
            hidden = SameRegistryName(result_.verbs[i].name, name);
        const ClassKey verbKey = view_.Open(verbPath);
        const ClassKey commandKey = view_.Open(verbPath + L"\\command");
        const RegistryValue command = ReadValue(commandKey.key.get(), L"");
        const std::wstring key = commandKey ? commandKey.fullPath : verbKey.fullPath;
        if (hidden) {
            AddStep(layer, key, L"", DescribeValue(command), false,
                    L"动词 " + Quoted(name) + L" 已由前面的一层提供，这里的同名动词被遮盖。");
            continue;
        }
        if (const RegistryValue disabled = ReadValue(verbKey.key.get(), L"LegacyDisable"); disabled.exists) {
            AddStep(layer, verbKey.fullPath, L"LegacyDisable", DescribeValue(disabled), false,
                    L"有 LegacyDisable：" + Quoted(name) + L" 不算动词，不列出，也不能作默认动词。");
            continue;
        }
        Verb verb;
        verb.name = name;
        verb.caption = CaptionOf(verbKey.key.get(), name);
        verb.command = command.Text();
        verb.source = layer;
        verb.sourceKey = verbKey.fullPath;
        verb.flags = FlagsOf(verbKey.key.get());
        CommandProgram program;
        std::wstring why = L"动词 " + Quoted(verb.caption) + L"（" + name + L"）来自" + LayerName(layer) + L"。";
        if (!verb.command.empty()) {
            program = ProgramOfCommand(verb.command);
            verb.program = program.program;
        } else if (ReadValue(commandKey.key.get(), L"DelegateExecute").exists) {
            why += L"它通过 DelegateExecute 运行，没有命令行。";
        } else {
            why += L"它没有命令行。";
        }
        if (const std::wstring flags = VerbFlagsText(verb.flags); !flags.empty()) why += L"标志：" + flags + L"。";
        AddStep(layer, key, L"", DescribeValue(command), true, std::move(why));
        ReadSubVerbs(verb, verbPath, verbKey);
        result_.verbs.push_back(std::move(verb));
        programs_.push_back(std::move(program));
    }
    if (more)
        AddStep(layer, view_.Open(shellPath).fullPath, L"", L"", false,
                L"这一层的动词超过 " + std::to_wstring(kMaxVerbsPerLayer) + L" 个，只列出前 " +
                    std::to_wstring(kMaxVerbsPerLayer) + L" 个。");
}

// A cascading verb: SubCommands names verbs of the CommandStore (an empty
// SubCommands takes the verb's own shell subkey), ExtendedSubCommandsKey
// names a class key whose shell subkey holds the items.
void Explainer::ReadSubVerbs(Verb& verb, const std::wstring& verbPath, const ClassKey& verbKey) {
    const RegistryValue subCommands = ReadValue(verbKey.key.get(), L"SubCommands");
    const RegistryValue extended = ReadValue(verbKey.key.get(), L"ExtendedSubCommandsKey");
    if (!subCommands.exists && !(extended.IsText() && !extended.Text().empty())) return;
    verb.isCascade = true;
    const auto add = [&](const std::wstring& name, HKEY itemKey, HKEY commandKey, const std::wstring& path) {
        if (verb.items.size() >= kMaxVerbsPerLayer) return;
        SubVerb item{name, CaptionOf(itemKey, name), ReadValue(commandKey, L"").Text(), path};
        AddStep(verb.source, path, L"", item.command, itemKey != nullptr,
                itemKey ? L"级联动词 " + Quoted(verb.caption) + L" 的子项 " + Quoted(item.caption) + L"。"
                        : L"级联动词 " + Quoted(verb.caption) + L" 列出的子项 " + Quoted(name) + L" 不存在。");
        if (itemKey) verb.items.push_back(std::move(item));
    };
    const auto addFromClasses = [&](const std::wstring& shellPath) {
        for (const std::wstring& name : view_.SubkeyNames(shellPath, kMaxVerbsPerLayer, nullptr)) {
            const ClassKey itemKey = view_.Open(shellPath + L"\\" + name);
            const ClassKey commandKey = view_.Open(shellPath + L"\\" + name + L"\\command");
            add(name, itemKey.key.get(), commandKey.key.get(), itemKey.fullPath);
        }
    };
    if (subCommands.exists && subCommands.Text().empty()) addFromClasses(verbPath + L"\\shell");
    for (const std::wstring& name : SplitList(subCommands.Text(), L";")) {
        const std::wstring below = std::wstring(kCommandStore) + L"\\" + name;
        const RegistryKey itemKey = RegistryKey::Open(roots_.localMachine.key, below);
        const RegistryKey commandKey = RegistryKey::Open(itemKey.get(), L"command");
        add(name, itemKey.get(), commandKey.get(), roots_.localMachine.name + L"\\" + below);
    }
    if (extended.IsText() && !extended.Text().empty()) addFromClasses(extended.Text() + L"\\shell");
}

// Applications\<exe> without a verb: the program is run with the file's name
// on its command line, as CreateProcess takes it.
void Explainer::AddApplicationVerb() {
    const std::wstring prefix = kApplications;
    if (!result_.hasWinner || result_.progId.size() <= prefix.size() ||
        !SameRegistryName(result_.progId.substr(0, prefix.size()), prefix))
        return;
    for (const Verb& verb : result_.verbs)
        if (verb.source == WinnerLayer()) return;
    const std::wstring exe = result_.progId.substr(prefix.size());
    const std::wstring command = L"\"" + ApplicationProgram(exe) + L"\" \"%1\"";
    const ClassKey key = view_.Open(result_.progId);
    AddStep(Layer::Applications, key.fullPath, L"", L"", true,
            L"应用程序 " + Quoted(exe) + L" 没有动词：Windows 认为它支持 CreateProcess，把文件名放在命令行上运行它：" +
                command);
    CommandProgram program = ProgramOfCommand(command);
    Verb verb;
    verb.name = L"open";
    verb.caption = CanonicalVerbCaption(L"open");
    verb.command = command;
    verb.source = Layer::Applications;
    verb.sourceKey = key.fullPath;
    verb.program = program.program;
    result_.verbs.push_back(std::move(verb));
    programs_.push_back(std::move(program));
}

void Explainer::ChooseDefaultVerb() {
    // Without a ProgID (not even Unknown) nothing runs on a double-click.
    if (!result_.hasWinner) return;
    std::vector<Verb>& verbs = result_.verbs;
    // A shortcut opens its target: only its own verbs, never a later layer's, stand for that.
    const auto eligible = [this](const Verb& verb) {
        return CanBeDefault(verb) && (!result_.isShortcut || verb.source == WinnerLayer());
    };
    const auto find = [&](const std::wstring& name) -> Verb* {
        for (Verb& verb : verbs)
            if (SameRegistryName(verb.name, name) && eligible(verb)) return &verb;
        return nullptr;
    };
    Verb* chosen = nullptr;
    if (const ClassKey shell = view_.Open(result_.progId + L"\\shell")) {
        const RegistryValue value = ReadValue(shell.key.get(), L"");
        // "a list of items separated by spaces or commas… the first item in the list is the default"
        for (const std::wstring& name : SplitList(value.Text(), L", "))
            if ((chosen = find(name)) != nullptr) break;
        if (value.exists)
            AddStep(WinnerLayer(), shell.fullPath, L"", DescribeValue(value), chosen != nullptr,
                    chosen ? L"shell 键的默认值指定默认动词 " + Quoted(chosen->name) + L"。"
                           : L"shell 键的默认值没有指向可作默认的动词，改用 open 或第一个动词。");
    }
    if (!chosen) chosen = find(L"open");
    for (std::size_t i = 0; !chosen && i < verbs.size(); ++i)
        if (eligible(verbs[i])) chosen = &verbs[i];
    if (!chosen) return;
    chosen->isDefault = true;
    result_.defaultVerb = chosen->name;
    result_.command = chosen->command;
    result_.executable = chosen->program;
}

}  // namespace resolve::detail
