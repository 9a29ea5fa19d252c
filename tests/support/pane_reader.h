#pragma once
// The details pane read back through its standard controls, as a user or an
// accessibility tool sees it. Every test that checks the pane reads it here.
#include <string>
#include <utility>
#include <vector>

#include "support/window_fixture.h"

using Verb = std::pair<std::wstring, std::wstring>;  // caption, command line

struct Pane {
    std::wstring extension;    // the extension box
    std::wstring typeName;     // the type-name box
    std::wstring classKey;     // the class-key box
    std::wstring contentType;  // the content-type box
    std::wstring defaultIcon;  // the default-icon box
    std::wstring defaultVerb;  // the default-verb box
    std::vector<Verb> verbs;   // the verb list, row by row
};

Pane ReadShownPane(const WindowFixture& window);
