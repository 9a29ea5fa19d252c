#pragma once
// What the rules give for a generated class root under one ANSI code page:
// the rows a scan lists, and for each row what the details pane shows.
// Names and values are read whole; the code page only sets where the scan
// and a verb listing end, at the first name or class string that would need
// more than 259 bytes in it.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reliability/hostile_registry.h"

namespace model {

struct Verb {
    std::wstring caption;
    std::wstring command;
    bool operator==(const Verb&) const = default;
};

struct Pane {
    std::wstring extension;    // the extension box
    std::wstring classKey;     // the class-key box
    std::wstring contentType;  // the content-type box
    std::wstring defaultIcon;  // the default-icon box
    std::wstring defaultVerb;  // the default-verb box
    std::vector<Verb> verbs;   // the verb list
    long opens = 0;            // keys opened (and so to be closed) to show it
};

struct Row {
    std::wstring extension;                // the row's text, without the full stop
    std::optional<std::wstring> typeName;  // when the shell's answer is plain enough to predict
    Pane pane;
};

class RegistrationModel {
public:
    RegistrationModel(const hostile::Key& root, UINT codePage) : root_(root), codePage_(codePage) {}

    // The rows of a scan, in enumeration order, up to the first name or
    // class string that does not fit 259 bytes.
    std::vector<Row> Rows() const;
    // The pane for a row whose text is the extension without its full stop.
    Pane PaneFor(const std::wstring& extension) const;

    // The bytes a text takes in the code page.
    std::size_t AnsiBytes(std::wstring_view text) const;
    // What the program reads from a value: text types only, cut at the first NUL.
    std::wstring TextOf(const hostile::Value* value) const;

private:
    // The key a path below the class root names, as the registry resolves it:
    // empty components are skipped, names compare case-insensitively.
    const hostile::Key* Lookup(std::wstring_view path) const;
    // A key the program can open for reading (not locked, and reached by a
    // path the entry point takes whole); counts the open.
    const hostile::Key* Open(std::wstring_view path, long& opens) const;
    std::optional<std::wstring> TypeName(const hostile::Key& extension) const;
    std::wstring CommandWithoutLine(const hostile::Key& verb, const hostile::Key* command) const;

    const hostile::Key& root_;
    UINT codePage_;
};

}  // namespace model
