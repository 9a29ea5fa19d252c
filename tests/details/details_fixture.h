#pragma once
// A fixture class root and the real window over it, and the details pane
// read back through its controls as a user sees it.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "registry/key.h"
#include "support/class_root_fixture.h"
#include "support/pane_reader.h"
#include "support/window_fixture.h"

class DetailsFixture {
public:
    ClassRootFixture root;
    WindowFixture window;

    // Runs the real scan over the fixture root.
    void Scan() { window.ChooseScan(); }
    // The row of the file list whose text is the extension without its full stop; -1 when none.
    int RowOf(const std::wstring& extension) const;
    std::wstring TypeNameOfRow(int row) const { return WindowFixture::Cell(window.FileList(), row, 1); }
    Pane ReadPane() const { return ReadShownPane(window); }

    // A point of the file list's client area below its last row, where a click hits no row.
    POINT EmptySpot() const;
    // A click on the empty part of the file list by posted mouse messages.
    void ClickEmptySpace();
    // A key press on the file list by posted messages, as the keyboard delivers it.
    void PressKey(WORD virtualKey);
};

// Every key opened during a scope must be closed in it.
class KeyBalance {
public:
    KeyBalance() : before_(registry::ThreadKeyCounts()) {}
    long Opened() const { return registry::ThreadKeyCounts().opens - before_.opens; }
    long Closed() const { return registry::ThreadKeyCounts().closes - before_.closes; }

private:
    registry::KeyCounts before_;
};

// A security descriptor on a fixture key that refuses to read its values, so
// that opening it for reading fails while its name stays listed in its parent.
void DenyReading(HKEY root, const std::wstring& path);
// Gives the key back to everyone, so that the fixture can be removed.
void AllowEverything(HKEY root, const std::wstring& path);
