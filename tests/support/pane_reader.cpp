#include "support/pane_reader.h"

#include "res/resource_ids.h"

Pane ReadShownPane(const WindowFixture& window) {
    Pane pane{window.Text(control_id::kExtensionText),
              window.Text(control_id::kTypeText),
              window.Text(control_id::kClassText),
              window.Text(control_id::kContentTypeText),
              window.Text(control_id::kDefaultIconText),
              window.Text(control_id::kDefaultVerbText),
              {}};
    const HWND verbs = window.VerbList();
    const int count = WindowFixture::RowCount(verbs);
    for (int row = 0; row < count; ++row)
        pane.verbs.emplace_back(WindowFixture::Cell(verbs, row, 0), WindowFixture::Cell(verbs, row, 1));
    return pane;
}
