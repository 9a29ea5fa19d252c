#include "export/defaults_policy.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "export/files.h"
#include "resolve/protocol.h"
#include "resolve/texts.h"
#include "win32/text.h"

namespace exports {
namespace {

// What the worker hands back; shared, so that a worker outliving the wait
// still has somewhere to put its result.
struct PendingRead {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ok = false;
    std::string bytes;
    std::wstring reason;
};

// Far more than a file of every type's default holds; a file larger than
// this is not one.
constexpr std::size_t kMaxPolicyFileBytes = 16 * 1024 * 1024;

// Piece by piece rather than by its size, so that whatever the path names
// (a file on a share, a pipe, a device) is read the same way.
bool ReadPolicyBytes(const std::wstring& path, std::string& bytes, std::wstring& reason) {
    FileReader reader;
    if (!reader.Open(path, reason)) return false;
    char piece[64 * 1024];
    while (const std::size_t read = reader.Read(piece, sizeof piece)) {
        bytes.append(piece, read);
        if (bytes.size() > kMaxPolicyFileBytes) {
            reason = L"文件大于 " + std::to_wstring(kMaxPolicyFileBytes / (1024 * 1024)) + L" MB，不是默认关联文件";
            return false;
        }
    }
    reason = reader.failure();
    return reason.empty();
}

// The name a deployment file gives the type: ".txt", or a scheme without its colon.
std::wstring IdentifierOf(const resolve::Resolution& resolution) {
    return resolution.protocol.empty() ? resolution.extension : resolution.protocol;
}

}  // namespace

PolicyFile ReadPolicyFile(const resolve::DefaultsPolicy& policy, std::chrono::milliseconds bound) {
    PolicyFile result;
    result.policy = policy;
    if (!policy.set) return result;
    auto pending = std::make_shared<PendingRead>();
    try {
        std::thread([pending, path = policy.file] {
            std::string bytes;
            std::wstring reason;
            const bool ok = ReadPolicyBytes(path, bytes, reason);
            const std::lock_guard lock(pending->mutex);
            pending->ok = ok;
            pending->bytes = std::move(bytes);
            pending->reason = std::move(reason);
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        result.state = PolicyFile::State::Unreadable;
        result.reason = L"无法启动读取文件的线程";
        return result;
    }
    std::unique_lock lock(pending->mutex);
    if (!pending->done.wait_for(lock, bound, [&] { return pending->finished; })) {
        result.state = PolicyFile::State::TimedOut;
        result.reason = std::to_wstring(bound.count()) + L" 毫秒内没有读完，文件可能在不应答的网络位置";
        return result;
    }
    if (!pending->ok) {
        result.state = PolicyFile::State::Unreadable;
        result.reason = pending->reason;
        return result;
    }
    InputError error;
    auto associations = ReadDefaultAssociations(pending->bytes, error);
    if (!associations) {
        result.state = PolicyFile::State::NotDeploymentFile;
        result.reason = error.Describe();
        return result;
    }
    result.state = PolicyFile::State::Read;
    result.associations = std::move(*associations);
    return result;
}

std::vector<resolve::StickReason> PolicyReasons(const resolve::Resolution& resolution, const PolicyFile& file) {
    const std::wstring& path = file.policy.file;
    const std::wstring policyText =
        L"策略 " + file.policy.key + L"\\DefaultAssociationsConfiguration 指定的默认关联文件 " + resolve::Quoted(path);
    switch (file.state) {
        case PolicyFile::State::NotSet:
            return {};
        case PolicyFile::State::Read:
            break;
        case PolicyFile::State::NotDeploymentFile:
            return {{resolve::StickReasonKind::Policy, path,
                     policyText + L" 不是有效的默认关联文件（" + file.reason + L"），无法判断它是否设置了 " +
                         resolve::SubjectName(resolution) + L"。"}};
        case PolicyFile::State::Unreadable:
        case PolicyFile::State::TimedOut:
            return {{resolve::StickReasonKind::Policy, path,
                     policyText + L" 无法读取（" + file.reason + L"）：它若列出 " + resolve::SubjectName(resolution) +
                         L"，Windows 每次登录时都会按它重设默认程序。"}};
    }
    std::vector<resolve::StickReason> reasons;
    for (const DefaultAssociation& association : file.associations) {
        if (!win32::SameIgnoringCase(association.identifier, IdentifierOf(resolution))) continue;
        const std::wstring application =
            association.applicationName.empty() ? L"" : L"（" + association.applicationName + L"）";
        reasons.push_back({resolve::StickReasonKind::Policy, path,
                           policyText + L" 第 " + std::to_wstring(association.line) + L" 行把 " +
                               resolve::SubjectName(resolution) + L" 设为 " + resolve::Quoted(association.progId) +
                               application + L"：Windows 每次登录时按它重设，覆盖用户的选择。"});
    }
    return reasons;
}

std::vector<resolve::StickReason> WontStickReasons(const resolve::Resolution& resolution,
                                                   const resolve::RegistryRoots& roots) {
    std::vector<resolve::StickReason> reasons =
        PolicyReasons(resolution, ReadPolicyFile(resolve::ReadDefaultsPolicy(roots)));
    for (resolve::StickReason& reason : resolve::ListStickReasons(resolution, roots))
        reasons.push_back(std::move(reason));
    return reasons;
}

}  // namespace exports
