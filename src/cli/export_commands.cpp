// export and diff: every registration as a file, and two such files compared.
#include "cli/cli.h"
#include "cli/commands.h"
#include "export/files.h"
#include "export/export_csv.h"
#include "export/export_diff.h"
#include "export/export_json.h"

namespace cli {
namespace {

// Reads one export as a stream; on a fault, says why on the error output
// and gives the exit code.
std::optional<exports::ExportDocument> ReadExportFile(const CommandContext& context, const std::wstring& path,
                                                      int& exitCode) {
    exports::ExportFileReading reading = exports::ReadExportFile(path);
    if (!reading.fileFault.empty()) {
        context.err.Write(L"brisvane-cli：无法读取文件 " + path + L"：" + reading.fileFault + L"\n");
        exitCode = kExitFileError;
    } else if (!reading.document) {
        context.err.Write(L"brisvane-cli：" + path + L" 不是有效的导出文件：" + reading.malformed.Describe() + L"\n");
        exitCode = kExitMalformed;
    }
    return std::move(reading.document);
}

}  // namespace

int ExportCommand(const CommandContext& context, Format format, const std::wstring& outputPath) {
    const exports::ExportDocument document = exports::CollectExport(context.roots);
    std::string bytes;
    if (format == Format::Csv)
        bytes = exports::ToCsv(document);
    else if (format == Format::JsonLines)
        bytes = exports::ToJsonLines(document);
    else
        bytes = exports::ToJson(document);
    if (outputPath.empty()) {
        context.out.WriteUtf8(bytes);
        return kExitOk;
    }
    std::wstring reason;
    if (!exports::WriteWholeFile(outputPath, bytes, reason)) {
        context.err.Write(L"brisvane-cli：无法写入文件 " + outputPath + L"：" + reason + L"\n");
        return kExitFileError;
    }
    context.err.Write(L"已导出 " + std::to_wstring(document.records.size()) + L" 个扩展名和 " +
                      std::to_wstring(document.protocols.size()) + L" 个链接协议到 " + outputPath + L"\n");
    return kExitOk;
}

int DiffCommand(const CommandContext& context, const std::wstring& before, const std::wstring& after, Format format) {
    int exitCode = kExitOk;
    const std::optional<exports::ExportDocument> old = ReadExportFile(context, before, exitCode);
    if (!old) return exitCode;
    const std::optional<exports::ExportDocument> now = ReadExportFile(context, after, exitCode);
    if (!now) return exitCode;
    const exports::ExportDiff diff = exports::DiffExports(*old, *now);
    if (format == Format::Json)
        context.out.WriteUtf8(exports::DiffJson(diff));
    else
        context.out.Write(exports::DiffText(diff));
    return diff.Same() ? kExitOk : kExitFound;
}

}  // namespace cli
