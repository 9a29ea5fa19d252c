#pragma once
// Reading one extension's registration from the class registry and showing
// it in the details pane: its class key, content type, default icon, default
// verb, every verb with its caption and command line, its type name and icons.
#include <windows.h>

#include <string>

#include "shared_fields.h"

namespace details {

// The pane's text boxes, by what they show.
enum class DetailText { Extension, TypeName, ClassKey, ContentType, DefaultIcon, DefaultVerb };

// The two columns of the verb list.
enum class VerbColumn { Action, Command };

// What the details need of the window. Only the window knows its controls.
class DetailsTarget {
public:
    virtual ~DetailsTarget() = default;

    virtual void ClearVerbs() = 0;
    virtual void SetDetailText(DetailText box, const std::wstring& text) = 0;
    // The verb list's own width, in the unit its column widths take.
    virtual int VerbListWidth() = 0;
    virtual void SetVerbColumnWidth(VerbColumn column, float width) = 0;
    // Adds a row at the end of the verb list. A row that cannot be added is
    // dropped with its command line.
    virtual void AddVerbRow(const std::wstring& caption, const std::wstring& command) = 0;
    // Shows the small and large pictures stored under the image key, passing
    // each through its hidden box; the plain background where none is stored.
    virtual void ShowIcons(const std::wstring& imageKey) = 0;
};

// Shares of the verb list's width that its columns take on every run.
inline constexpr double kActionWidthShare = 0.2;
inline constexpr double kCommandWidthShare = 1.3;

// Shows the registration of fields.sExtension (recorded without its full
// stop) with the type name fields.sTypeName. Leaves sExtension as it was,
// sImageKey at the shown extension's image key and lEnumIndex at the number
// of verbs listed. Every key opened is closed again before it returns.
void ShowTypeDetails(DetailsTarget& target, SharedFields& fields);

}  // namespace details
