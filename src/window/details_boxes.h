#pragma once
// The details pane's six boxes, one row each: the label that stands beside
// the box, both controls' identifiers, places and places in the design's
// focus order, the design's names for them, how the box follows the
// window's size and what it shows. The pane makes, fills, empties and
// arranges its boxes from this table alone.
#include <cstddef>
#include <iterator>
#include <string>

#include "details/labels.h"
#include "details/registration.h"
#include "res/resource_ids.h"
#include "window/layout.h"

namespace ui {

// What one showing of the pane puts into its boxes.
struct ShownType {
    const std::wstring& extension;  // with its full stop
    const details::Registration& registration;
    const std::wstring& typeName;  // the row's, as the scan found it
};

struct DetailsBox {
    int labelId, boxId;
    const wchar_t* label;
    layout::Twips labelPlace, boxPlace;  // inside the details frame
    // The box widens with the window; otherwise it moves with the file-list
    // pane's share of the width, as its label always does.
    bool widens;
    // Places in the design's focus order, in which the pane makes its
    // controls: every box, then the verb list, then every label.
    int labelTab, boxTab;
    const wchar_t *designLabel, *designBox;  // the design's names for the two
    const std::wstring& (*shows)(const ShownType& shown);
};

// In the design's numbering of the boxes, Text1 to Text6, which is the
// order a showing fills them in: the type name last.
inline constexpr DetailsBox kDetailsBoxes[] = {
    {control_id::kExtensionLabel,
     control_id::kExtensionText,
     details::label::kExtensionLabel,
     {1080, 360, 540, 180},
     {1680, 360, 1815, 285},
     false,
     10,
     6,
     L"Label2",
     L"Text1",
     [](const ShownType& shown) -> const std::wstring& { return shown.extension; }},
    {control_id::kClassLabel,
     control_id::kClassText,
     details::label::kClassLabel,
     {960, 840, 720, 180},
     {1680, 840, 1815, 285},
     false,
     12,
     5,
     L"Label3",
     L"Text2",
     [](const ShownType& shown) -> const std::wstring& { return shown.registration.classKey; }},
    {control_id::kContentTypeLabel,
     control_id::kContentTypeText,
     details::label::kContentTypeLabel,
     {3600, 840, 900, 180},
     {4560, 840, 2655, 285},
     true,
     13,
     4,
     L"Label1",
     L"Text3",
     [](const ShownType& shown) -> const std::wstring& { return shown.registration.contentType; }},
    {control_id::kDefaultIconLabel,
     control_id::kDefaultIconText,
     details::label::kDefaultIconLabel,
     {120, 1200, 720, 180},
     {840, 1200, 2775, 285},
     false,
     11,
     3,
     L"Label4",
     L"Text4",
     [](const ShownType& shown) -> const std::wstring& { return shown.registration.defaultIcon; }},
    {control_id::kDefaultVerbLabel,
     control_id::kDefaultVerbText,
     details::label::kDefaultVerbLabel,
     {3720, 1200, 720, 180},
     {4560, 1200, 2655, 285},
     true,
     8,
     1,
     L"Label5",
     L"Text5",
     [](const ShownType& shown) -> const std::wstring& { return shown.registration.defaultVerb; }},
    {control_id::kTypeLabel,
     control_id::kTypeText,
     details::label::kTypeLabel,
     {3600, 360, 360, 180},
     {4080, 360, 3135, 285},
     true,
     9,
     2,
     L"Label7",
     L"Text6",
     [](const ShownType& shown) -> const std::wstring& { return shown.typeName; }},
};
inline constexpr std::size_t kDetailsBoxCount = std::size(kDetailsBoxes);

// The verb list's place in the design's focus order, between the boxes and the labels.
inline constexpr int kVerbListTab = 7;
static_assert(
    [] {
        for (const DetailsBox& box : kDetailsBoxes)
            if (box.boxTab >= kVerbListTab || box.labelTab <= kVerbListTab) return false;
        return true;
    }(),
    "the pane makes every box before the verb list, and every label after it");

}  // namespace ui
