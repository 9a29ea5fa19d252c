#include "window/export_job.h"

#include <new>
#include <string>

#include "export/export_csv.h"
#include "export/export_json.h"
#include "export/export_records.h"
#include "export/files.h"
#include "win32/com_apartment.h"

namespace ui {
namespace {

// At most a hundred progress messages however many extensions there are.
bool ProgressStepReached(std::size_t done, std::size_t total) {
    const std::size_t step = total / 100 + 1;
    return done == total || done % step == 0;
}

}  // namespace

ExportJob::~ExportJob() {
    if (!worker_.joinable()) return;
    cancel_ = true;
    worker_.join();
}

bool ExportJob::Start(HWND window, const resolve::RegistryRoots& roots, const std::wstring& path, Format format) {
    return Begin(window, roots, path, format);
}

bool ExportJob::StartCollecting(HWND window, const resolve::RegistryRoots& roots) {
    return Begin(window, roots, L"", std::nullopt);
}

bool ExportJob::Begin(HWND window, const resolve::RegistryRoots& roots, const std::wstring& path,
                      std::optional<Format> format) {
    if (worker_.joinable()) return false;
    cancel_ = false;
    path_ = path;
    format_ = format;
    outcome_ = {};
    try {
        worker_ = std::thread(&ExportJob::Run, this, window, roots);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

ExportJob::Outcome ExportJob::Finish() {
    if (worker_.joinable()) worker_.join();
    return std::move(outcome_);
}

void ExportJob::Run(HWND window, resolve::RegistryRoots roots) {
    {
        const win32::ComApartment apartment;  // the shell's type names need one
        try {
            const exports::ExportProgress progress = [&](std::size_t done, std::size_t total) {
                if (ProgressStepReached(done, total))
                    PostMessageW(window, kProgressMessage, done, static_cast<LPARAM>(total));
                return !cancel_.load();
            };
            exports::ExportDocument document = exports::CollectExport(roots, progress);
            if (cancel_) {
                outcome_.cancelled = true;
            } else if (!format_) {
                outcome_.count = document.records.size();
                outcome_.document = std::move(document);
            } else {
                const std::string bytes =
                    *format_ == Format::Csv ? exports::ToCsv(document) : exports::ToJson(document);
                outcome_.written = exports::WriteWholeFile(path_, bytes, outcome_.reason);
                outcome_.count = document.records.size();
            }
        } catch (const std::bad_alloc&) {
            outcome_.reason = L"内存不足";
        } catch (const std::exception&) {
            outcome_.reason = L"内部错误";
        }
    }
    PostMessageW(window, kDoneMessage, 0, 0);
}

}  // namespace ui
