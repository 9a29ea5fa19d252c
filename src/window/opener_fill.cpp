#include "window/opener_fill.h"

#include <commctrl.h>

#include <exception>
#include <unordered_map>

#include "resolve/file_presence.h"
#include "resolve/program_names.h"
#include "resolve/resolution_text.h"
#include "scan/icon_file_check.h"
#include "win32/com_apartment.h"

namespace ui {
namespace {

bool EndsWithExe(const std::wstring& path) {
    return path.size() > 4 && CompareStringOrdinal(path.c_str() + path.size() - 4, 4, L".exe", 4, TRUE) == CSTR_EQUAL;
}

// The program's own small icon, read from the file as data. Only a program
// on this machine's disks, and only a plain program file: an icon file named
// as the program is checked as the shell's icon loader would read it.
win32::UniqueIcon ProgramIcon(const std::wstring& program, SIZE size) {
    if (!EndsWithExe(program) || resolve::CheckFile(program) != resolve::FilePresence::Present ||
        !scan::IconFileIsSafe(program))
        return {};
    HICON icon = nullptr;
    UINT id = 0;
    const UINT extracted = PrivateExtractIconsW(program.c_str(), 0, size.cx, size.cy, &icon, &id, 1, LR_DEFAULTCOLOR);
    if (extracted == 0 || extracted == 0xFFFFFFFF) return {};
    return win32::UniqueIcon(icon);
}

std::wstring ProgramKey(const std::wstring& program) {
    std::wstring key = program;
    CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return L"program:" + key;
}

}  // namespace

FileListRows::Opener OpenerOf(const resolve::Resolution& resolution) {
    FileListRows::Opener opener;
    opener.filled = true;
    opener.hasWinner = resolution.hasWinner;
    opener.application = resolution.application;
    if (resolution.hasWinner) opener.source = resolve::LayerName(resolve::AnswerLayer(resolution));
    opener.problems = static_cast<int>(resolution.problems.size());
    opener.progId = resolution.progId;
    opener.command = resolution.command;
    opener.image = I_IMAGENONE;
    return opener;
}

bool OpenerFill::Start(HWND window, const resolve::RegistryRoots& roots, std::vector<Request> requests, SIZE iconSize) {
    Stop();
    stop_ = false;
    ++generation_;
    job_ = Job{window, roots, std::move(requests), iconSize, generation_};
    worker_.reset(CreateThread(nullptr, 0, &OpenerFill::RunThread, this, 0, nullptr));
    if (!worker_.get()) return false;
    running_ = true;
    return true;
}

DWORD WINAPI OpenerFill::RunThread(void* self) {
    auto* fill = static_cast<OpenerFill*>(self);
    Job job = std::move(fill->job_);
    fill->Run(job.window, std::move(job.roots), std::move(job.requests), job.iconSize, job.generation);
    return 0;
}

void OpenerFill::WaitForWorker() {
    if (!worker_.get()) return;
    WaitForSingleObject(worker_.get(), INFINITE);
    worker_.reset();
}

void OpenerFill::Stop() {
    stop_ = true;
    WaitForWorker();
    running_ = false;
    const std::lock_guard lock(mutex_);
    waiting_.clear();
}

void OpenerFill::Finish() {
    WaitForWorker();
    running_ = false;
}

std::vector<OpenerFill::Result> OpenerFill::TakeResults() {
    const std::lock_guard lock(mutex_);
    return std::exchange(waiting_, {});
}

void OpenerFill::Run(HWND window, resolve::RegistryRoots roots, std::vector<Request> requests, SIZE iconSize,
                     WPARAM generation) {
    {
        const win32::ComApartment apartment;  // a package's indirect strings may need one
        resolve::ProgramNames names;
        std::unordered_map<std::wstring, bool> iconFound;  // by program key: whether it has an icon
        for (const Request& request : requests) {
            if (stop_) break;
            Result result;
            result.id = request.id;
            try {
                const resolve::Resolution resolution = resolve::Explain(request.extension, roots, names);
                result.opener = OpenerOf(resolution);
                if (!resolution.executable.empty()) {
                    const std::wstring key = ProgramKey(resolution.executable);
                    auto known = iconFound.find(key);
                    if (known == iconFound.end()) {
                        result.icon = ProgramIcon(resolution.executable, iconSize);
                        known = iconFound.emplace(key, static_cast<bool>(result.icon)).first;
                    }
                    if (known->second) result.programKey = key;
                }
            } catch (const std::exception&) {
                // Out of memory or a fault on a hostile registry: the row stays without an answer.
                result.opener = {};
                result.opener.filled = true;
            }
            const std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(result));
        }
    }
    PostMessageW(window, kDoneMessage, generation, 0);
}

}  // namespace ui
