#pragma once
// The commands of brisvane-cli, each given what it needs and returning the
// exit code. The command line itself is read in cli.cpp.
#include <string>

#include "cli/output.h"
#include "resolve/resolution.h"
#include "resolve/texts.h"

namespace cli {

struct CommandContext {
    const resolve::RegistryRoots& roots;
    Output& out;
    Output& err;
};

enum class Format { Text, Json, Csv, JsonLines };

// With protocols, the link schemes instead of the extensions.
int ListCommand(const CommandContext& context, bool protocols);
int ShowCommand(const CommandContext& context, const std::wstring& extension);
int ExplainCommand(const CommandContext& context, const std::wstring& extension, Format format);
int ExportCommand(const CommandContext& context, Format format, const std::wstring& outputPath);
int DiffCommand(const CommandContext& context, const std::wstring& before, const std::wstring& after, Format format);
int CheckCommand(const CommandContext& context);
int CompareDefaultsCommand(const CommandContext& context, const std::wstring& path);
// compare-defaults --policy: the file the default-associations policy names,
// waited for no longer than its bound.
int ComparePolicyDefaultsCommand(const CommandContext& context);
// The programs registered for Default apps, one line or one object each;
// one of them by its registered or shown name, with what it claims.
int AppsCommand(const CommandContext& context, Format format);
int AppCommand(const CommandContext& context, const std::wstring& name, Format format);
// Writes a .reg file of every key and value that resolving the extension or
// scheme (or, with all, every one) reads, to the file or the standard output.
int BackupCommand(const CommandContext& context, const std::wstring& name, bool all, const std::wstring& outputPath);
// Writes the fix file of the extension's (or, with all, every extension's)
// problems that have a safe remedy, and its undo file beside it.
int FixCommand(const CommandContext& context, const std::wstring& name, bool all, bool machine,
               const std::wstring& fixPath);
// Writes the default-associations file of what is in effect, to the file or
// (with an empty path) the standard output.
int ExportDefaultsCommand(const CommandContext& context, const std::wstring& outputPath);
// One type's or link's shell extension handlers; with all, every one in the class root and the overlay icons.
int HandlersCommand(const CommandContext& context, const std::wstring& name, bool all, Format format);

// The extension with its full stop, and whether either root registers it
// (a key of that name under Software\Classes). A scheme is written with its
// colon ("mailto:"): registered where it has a key or a per-user choice.
using resolve::WithFullStop;
bool IsRegistered(const std::wstring& extension, const resolve::RegistryRoots& roots);
// Says that the extension or scheme is not registered; exit code 3.
int NotRegistered(const CommandContext& context, const std::wstring& subject);

}  // namespace cli
