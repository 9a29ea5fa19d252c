// The verbs: the union of every layer of the association array, a verb of an
// earlier layer hiding the verb of the same name in later ones, and the
// default verb the shell runs on a double-click.
#include "resolve/explainer.h"
#include "resolve/texts.h"

namespace resolve::detail {
namespace {

std::wstring Quoted(const std::wstring& text) { return L"“" + text + L"”"; }

std::wstring Trimmed(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

}  // namespace

void Explainer::CollectVerbs() {
    if (result_.hasWinner) ReadLayerVerbs(Layer::ProgId, result_.progId);
    ReadLayerVerbs(Layer::SystemFileAssociations, L"SystemFileAssociations\\" + result_.extension);
    if (!result_.perceivedType.empty())
        ReadLayerVerbs(Layer::PerceivedSystemFileAssociations, L"SystemFileAssociations\\" + result_.perceivedType);
    ReadLayerVerbs(Layer::AllFiles, L"*");
    ReadLayerVerbs(Layer::AllFilesystemObjects, L"AllFilesystemObjects");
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
        Verb verb{name, {}, command.Text(), layer, verbKey.fullPath, false, {}};
        const RegistryValue muiVerb = ReadValue(verbKey.key.get(), L"MUIVerb");
        const std::wstring stored = muiVerb.IsText() ? muiVerb.Text() : ReadValue(verbKey.key.get(), L"").Text();
        verb.caption = stored.empty() ? name : RemoveAccessMarkers(ResolveIndirect(stored));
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
        AddStep(layer, key, L"", DescribeValue(command), true, std::move(why));
        result_.verbs.push_back(std::move(verb));
        programs_.push_back(std::move(program));
    }
    if (more)
        AddStep(layer, view_.Open(shellPath).fullPath, L"", L"", false,
                L"这一层的动词超过 " + std::to_wstring(kMaxVerbsPerLayer) + L" 个，只列出前 " +
                    std::to_wstring(kMaxVerbsPerLayer) + L" 个。");
}

void Explainer::ChooseDefaultVerb() {
    std::vector<Verb>& verbs = result_.verbs;
    const auto find = [&verbs](const std::wstring& name) -> Verb* {
        for (Verb& verb : verbs)
            if (SameRegistryName(verb.name, name)) return &verb;
        return nullptr;
    };
    Verb* chosen = nullptr;
    if (result_.hasWinner) {
        if (const ClassKey shell = view_.Open(result_.progId + L"\\shell")) {
            const RegistryValue value = ReadValue(shell.key.get(), L"");
            const std::wstring list = value.Text();
            for (std::size_t start = 0; start <= list.size() && !chosen && !list.empty();) {
                const std::size_t comma = std::min(list.find(L',', start), list.size());
                chosen = find(Trimmed(list.substr(start, comma - start)));
                start = comma + 1;
            }
            if (value.exists)
                AddStep(Layer::ProgId, shell.fullPath, L"", DescribeValue(value), chosen != nullptr,
                        chosen ? L"shell 键的默认值指定默认动词 " + Quoted(chosen->name) + L"。"
                               : L"shell 键的默认值没有指向存在的动词，改用 open 或第一个动词。");
        }
    }
    if (!chosen) chosen = find(L"open");
    if (!chosen && !verbs.empty()) chosen = &verbs.front();
    if (!chosen) return;
    chosen->isDefault = true;
    result_.defaultVerb = chosen->name;
    result_.command = chosen->command;
    result_.executable = chosen->program;
}

}  // namespace resolve::detail
