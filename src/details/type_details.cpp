#include "details/type_details.h"

#include "registry/class_registry.h"
#include "registry/value_reader.h"

namespace details {
namespace {

// The default value of the class key at path as text. Empty when the key
// does not open, or holds no default value of a text type. The key is closed
// again before this returns; one that failed to open is left alone.
std::wstring DefaultTextOf(const std::wstring& path, registry::ValueReader& values) {
    registry::ClassKey key;
    if (registry::OpenClassKey(path, key) != ERROR_SUCCESS) return {};
    return values.ReadText(key.get());
}

// The class key's name from the extension key's default value, and the
// extension key's content type, into the pane. Returns the class key's name,
// empty when the extension key does not open or names none.
std::wstring ShowExtensionKey(DetailsTarget& target, registry::ValueReader& values, const std::wstring& extension) {
    registry::ClassKey typeKey;
    if (registry::OpenClassKey(extension, typeKey) != ERROR_SUCCESS) {
        target.SetDetailText(DetailText::ClassKey, L"");
        target.SetDetailText(DetailText::ContentType, L"");
        return {};
    }
    std::wstring className = values.ReadText(typeKey.get());
    target.SetDetailText(DetailText::ClassKey, className);
    target.SetDetailText(DetailText::ContentType, values.ReadText(typeKey.get(), std::wstring(L"content type")));
    return className;
}

// The column widths are set on every run, whatever the user dragged them to.
// The command column reaches past the list's right edge on purpose, so that
// long command lines show more of themselves.
void FitVerbColumns(DetailsTarget& target) {
    const double width = target.VerbListWidth();
    target.SetVerbColumnWidth(VerbColumn::Action, static_cast<float>(width * kActionWidthShare));
    target.SetVerbColumnWidth(VerbColumn::Command, static_cast<float>(width * kCommandWidthShare));
}

// The default verb, then one row per subkey of the class key's shell key in
// the order the registry enumerates them. The listing ends at the first
// subkey that cannot be enumerated, whatever the reason, as at the last one.
void ShowVerbs(DetailsTarget& target, SharedFields& fields, const std::wstring& classKey) {
    registry::ValueReader& values = fields.values;
    fields.lEnumIndex = 0;
    registry::ClassKey shellKey;
    if (registry::OpenClassKey(classKey + L"\\shell", shellKey) != ERROR_SUCCESS) {
        target.SetDetailText(DetailText::DefaultVerb, L"");
        return;
    }
    target.SetDetailText(DetailText::DefaultVerb, values.ReadText(shellKey.get()));
    while (registry::EnumSubkey(shellKey.get(), fields.lEnumIndex, fields.enumBuffers) == ERROR_SUCCESS) {
        const std::wstring verb = registry::TrimAtNull(fields.enumBuffers.sKeyName);
        const std::wstring verbPath = classKey + L"\\shell\\" + verb;
        std::wstring caption = DefaultTextOf(verbPath, values);
        if (caption.empty()) caption = verb;
        const std::wstring command = DefaultTextOf(verbPath + L"\\command", values);
        target.AddVerbRow(caption, command);
        ++fields.lEnumIndex;
    }
}

}  // namespace

void ShowTypeDetails(DetailsTarget& target, SharedFields& fields) {
    target.ClearVerbs();

    // The full stop goes on a working copy, so that sExtension is left as it
    // was found whatever happens on the way, and never gains a second one.
    const std::wstring extension = L"." + fields.sExtension;
    target.SetDetailText(DetailText::Extension, extension);

    // An extension that names no class key is looked up in its own key.
    std::wstring classKey = ShowExtensionKey(target, fields.values, extension);
    if (classKey.empty()) classKey = extension;

    target.SetDetailText(DetailText::DefaultIcon, DefaultTextOf(classKey + L"\\DefaultIcon", fields.values));
    FitVerbColumns(target);
    ShowVerbs(target, fields, classKey);

    fields.sImageKey = L"#" + fields.sExtension + L"#";
    target.ShowIcons(fields.sImageKey);
    target.SetDetailText(DetailText::TypeName, fields.sTypeName);
}

}  // namespace details
