#include "cli/cli.h"

#include <algorithm>
#include <exception>
#include <new>
#include <sstream>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "export/utf8.h"

namespace cli {
namespace {

using exports::FromUtf8;
using exports::ToUtf8;

const char* const kProgram = "brisvane-cli";

const char* const kExitCodesFooter =
    "退出码：\n"
    "  0  成功，没有问题或不同\n"
    "  1  diff 发现不同；check 或 compare-defaults 发现问题或不一致\n"
    "  2  用法错误：未知的命令或选项，缺少或无效的参数\n"
    "  3  扩展名或链接协议未注册（show、explain、backup、fix）；没有这个已登记的程序（app）；没有设置默认关联策略"
    "（compare-defaults --policy）\n"
    "  4  文件无法读取（策略指定的文件 2 秒内读不到也算），或输出文件无法写入\n"
    "  5  JSON 或 XML 文件格式错误（给出行和列）\n"
    "  6  意外的内部错误";

// Everything the parsed command line says.
struct Request {
    std::string extension;
    std::string explainFormat = "text";
    std::string exportFormat = "json";
    std::string exportPath;
    std::string diffBefore, diffAfter;
    std::string diffFormat = "text";
    std::string defaultsPath;
    bool defaultsPolicy = false;
    std::string defaultsOutputPath;
    std::string backupPath;
    bool backupAll = false;
    std::string fixPath;
    bool fixAll = false;
    bool fixMachine = false;
    bool listProtocols = false;
    std::string appName;
    std::string appsFormat = "text";
    std::string handlersFormat = "text";
    bool allHandlers = false;
};

struct Commands {
    CLI::App* list;
    CLI::App* show;
    CLI::App* explain;
    CLI::App* exportAll;
    CLI::App* diff;
    CLI::App* check;
    CLI::App* compareDefaults;
    CLI::App* apps;
    CLI::App* app;
    CLI::App* exportDefaults;
    CLI::App* backup;
    CLI::App* fix;
    CLI::App* handlers;
};

Commands AddCommands(CLI::App& app, Request& request) {
    Commands commands{};
    commands.list = app.add_subcommand("list", "每个扩展名一行：扩展名、类型名称、类、打开它的程序（以制表符分隔）");
    commands.list->add_flag("--protocols", request.listProtocols,
                            "列出链接协议（如 mailto:）：协议、名称、打开它的 ProgID 和程序");
    commands.show = app.add_subcommand("show", "一个扩展名的详细信息和动作，以及实际打开它的程序");
    commands.show->add_option("extension", request.extension, "扩展名，如 .txt；或链接协议，如 mailto:")->required();
    commands.explain = app.add_subcommand("explain", "一个扩展名的解析链：逐层说明由谁打开、为什么，以及问题");
    commands.explain->add_option("extension", request.extension, "扩展名，如 .txt；或链接协议，如 mailto:")->required();
    commands.explain->add_option("--format", request.explainFormat, "text 或 json")
        ->check(CLI::IsMember({"text", "json"}));
    commands.exportAll = app.add_subcommand("export", "导出每个扩展名的注册信息（JSON、CSV 或 JSON Lines）");
    commands.exportAll
        ->add_option("--format", request.exportFormat,
                     "json、csv 或 jsonl（默认 json；jsonl 每行一个扩展名或链接协议，各带计算机、用户和时间）")
        ->check(CLI::IsMember({"json", "csv", "jsonl"}));
    commands.exportAll->add_option("-o,--output", request.exportPath, "写入此文件，而不是标准输出");
    commands.diff = app.add_subcommand("diff", "比较两份导出：新增、移除的扩展名和逐字段的更改");
    commands.diff->add_option("A", request.diffBefore, "之前的导出（JSON）")->required();
    commands.diff->add_option("B", request.diffAfter, "之后的导出（JSON）")->required();
    commands.diff->add_option("--format", request.diffFormat, "text 或 json")->check(CLI::IsMember({"text", "json"}));
    commands.check = app.add_subcommand("check", "列出每个扩展名的问题；有问题时退出码为 1");
    commands.compareDefaults =
        app.add_subcommand("compare-defaults", "将默认关联 XML 文件与实际生效的关联比较，列出不一致之处");
    CLI::Option* defaultsFile = commands.compareDefaults->add_option("FILE", request.defaultsPath, "默认关联 XML 文件");
    CLI::Option* defaultsPolicy = commands.compareDefaults->add_flag(
        "--policy", request.defaultsPolicy,
        "改为比较策略 DefaultAssociationsConfiguration 指定的文件（最多等 2 秒，网络位置读不到时退出码为 4）");
    defaultsFile->excludes(defaultsPolicy);
    commands.apps = app.add_subcommand("apps",
                                       "为“默认应用”登记的程序（RegisteredApplications），每个一行：名称、登记名、所在"
                                       "的根、声明的类型数、现为默认的数目、问题数");
    commands.apps->add_option("--format", request.appsFormat, "text 或 json")->check(CLI::IsMember({"text", "json"}));
    commands.app = app.add_subcommand("app", "一个已登记的程序：它声明的类型和协议，每个现在由谁打开、为什么");
    commands.app->add_option("NAME", request.appName, "登记名或显示的名称")->required();
    commands.app->add_option("--format", request.appsFormat, "text 或 json")->check(CLI::IsMember({"text", "json"}));
    commands.exportDefaults = app.add_subcommand(
        "export-defaults", "将实际生效的关联写成默认关联 XML 文件（每个扩展名和链接协议的 ProgID 和程序名称）");
    commands.exportDefaults->add_option("-o,--output", request.defaultsOutputPath, "写入此文件，而不是标准输出");
    commands.backup = app.add_subcommand(
        "backup", "将解析一个扩展名或链接协议时读取的每个键和值备份为 .reg 文件，可用 reg import 写回");
    CLI::Option* backupSubject =
        commands.backup->add_option("extension", request.extension, "扩展名，如 .txt；或链接协议，如 mailto:");
    CLI::Option* backupAll = commands.backup->add_flag("--all", request.backupAll, "备份每个扩展名和链接协议");
    backupSubject->excludes(backupAll);
    commands.backup->add_option("-o,--output", request.backupPath, "写入此文件（UTF-16 的 .reg 文件），而不是标准输出");
    commands.fix = app.add_subcommand(
        "fix", "为可以安全修复的问题写出修复文件（.reg）和同名的 .undo.reg 撤销文件，用 reg import 导入");
    CLI::Option* fixSubject = commands.fix->add_option("extension", request.extension, "扩展名，如 .txt");
    CLI::Option* fixAll = commands.fix->add_flag("--all", request.fixAll, "每个扩展名");
    fixSubject->excludes(fixAll);
    commands.fix->add_flag("--machine", request.fixMachine, "也修复 HKEY_LOCAL_MACHINE 下的问题（导入需要管理员权限）");
    commands.fix->add_option("-o,--output", request.fixPath, "修复文件；撤销文件写在它旁边")->required();
    commands.handlers = app.add_subcommand(
        "handlers", "一个扩展名或链接协议的外壳扩展（右键菜单、属性页、缩略图、预览……）：CLSID、DLL 和问题");
    CLI::Option* handlersSubject =
        commands.handlers->add_option("extension", request.extension, "扩展名，如 .txt；或链接协议，如 mailto:");
    CLI::Option* allHandlers = commands.handlers->add_flag(
        "--all", request.allHandlers, "类根中注册的全部外壳扩展，以及覆盖图标标识符（按加载顺序）");
    handlersSubject->excludes(allHandlers);
    commands.handlers->add_option("--format", request.handlersFormat, "text 或 json")
        ->check(CLI::IsMember({"text", "json"}));
    return commands;
}

Format FormatNamed(const std::string& name) {
    if (name == "json") return Format::Json;
    if (name == "csv") return Format::Csv;
    if (name == "jsonl") return Format::JsonLines;
    return Format::Text;
}

int Usage(Output& err, const std::wstring& message) {
    err.Write(std::wstring(L"brisvane-cli：") + message + L"\n运行 brisvane-cli --help 查看用法。\n");
    return kExitUsage;
}

int Dispatch(const Commands& commands, const Request& request, const CommandContext& context) {
    const std::wstring extension = FromUtf8(request.extension);
    if (commands.list->parsed()) return ListCommand(context, request.listProtocols);
    if (commands.show->parsed()) return ShowCommand(context, extension);
    if (commands.explain->parsed()) return ExplainCommand(context, extension, FormatNamed(request.explainFormat));
    if (commands.exportAll->parsed())
        return ExportCommand(context, FormatNamed(request.exportFormat), FromUtf8(request.exportPath));
    if (commands.diff->parsed())
        return DiffCommand(context, FromUtf8(request.diffBefore), FromUtf8(request.diffAfter),
                           FormatNamed(request.diffFormat));
    if (commands.check->parsed()) return CheckCommand(context);
    if (commands.apps->parsed()) return AppsCommand(context, FormatNamed(request.appsFormat));
    if (commands.app->parsed()) return AppCommand(context, FromUtf8(request.appName), FormatNamed(request.appsFormat));
    if (commands.exportDefaults->parsed()) return ExportDefaultsCommand(context, FromUtf8(request.defaultsOutputPath));
    if (commands.backup->parsed() && request.extension.empty() && !request.backupAll)
        return Usage(context.err, L"backup 需要一个扩展名或链接协议，或 --all");
    if (commands.fix->parsed() && request.extension.empty() && !request.fixAll)
        return Usage(context.err, L"fix 需要一个扩展名，或 --all");
    if (commands.fix->parsed())
        return FixCommand(context, extension, request.fixAll, request.fixMachine, FromUtf8(request.fixPath));
    if (commands.backup->parsed())
        return BackupCommand(context, extension, request.backupAll, FromUtf8(request.backupPath));
    if (commands.handlers->parsed())
        return HandlersCommand(context, extension, request.allHandlers, FormatNamed(request.handlersFormat));
    if (request.defaultsPolicy) return ComparePolicyDefaultsCommand(context);
    if (request.defaultsPath.empty()) return Usage(context.err, L"compare-defaults 需要一个文件，或 --policy");
    return CompareDefaultsCommand(context, FromUtf8(request.defaultsPath));
}

// The usage fault in Chinese, with the library's own words after it.
std::wstring UsageFault(const CLI::ParseError& fault) {
    std::wstring kind = L"命令行有误";
    if (dynamic_cast<const CLI::ExtrasError*>(&fault) != nullptr) kind = L"无法识别的参数或选项";
    if (dynamic_cast<const CLI::RequiredError*>(&fault) != nullptr) kind = L"缺少必需的命令或参数";
    if (dynamic_cast<const CLI::ValidationError*>(&fault) != nullptr) kind = L"参数的值无效";
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&fault) != nullptr) kind = L"参数的个数不对";
    return kind + L"（" + FromUtf8(fault.what()) + L"）";
}

bool IsCommandName(const CLI::App& app, const std::string& name) {
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == name) return true;
    return false;
}

int Run(const std::vector<std::wstring>& args, const resolve::RegistryRoots& roots, Output& out, Output& err) {
    CLI::App app{"brisvane-cli：列出、解释、导出和比较本机的文件关联。只读取注册表，不写入，也不访问网络。", kProgram};
    app.footer(kExitCodesFooter);
    app.require_subcommand(1);
    Request request;
    const Commands commands = AddCommands(app, request);

    if (!args.empty() && !args.front().empty() && args.front().front() != L'-' &&
        !IsCommandName(app, ToUtf8(args.front())))
        return Usage(err, L"未知的命令：" + args.front());

    // The library takes the arguments last first.
    std::vector<std::string> reversed;
    for (auto arg = args.rbegin(); arg != args.rend(); ++arg) reversed.push_back(ToUtf8(*arg));
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& help) {
        std::ostringstream helpText, ignored;
        app.exit(help, helpText, ignored);
        out.Write(FromUtf8(helpText.str()));
        return kExitOk;
    } catch (const CLI::ParseError& fault) {
        if (args.empty())
            return Usage(err,
                         L"请给出一个命令：list、show、explain、handlers、export、diff、check、compare-defaults、"
                         L"export-defaults、backup、fix、apps 或 app");
        return Usage(err, UsageFault(fault));
    }
    if (commands.handlers->parsed() && request.extension.empty() && !request.allHandlers)
        return Usage(err, L"handlers 需要一个扩展名、一个链接协议或 --all");
    return Dispatch(commands, request, CommandContext{roots, out, err});
}

}  // namespace

// The last word of a failing run. Memory may be short: a message that
// cannot be written is given up rather than let end the program.
void Tell(Output& err, const wchar_t* message, const char* detail = nullptr) noexcept {
    try {
        std::wstring text = L"brisvane-cli：";
        text += message;
        if (detail != nullptr) text += L"（" + FromUtf8(detail) + L"）";
        err.Write(text + L"\n");
    } catch (...) {}
}

int RunCli(const std::vector<std::wstring>& args, const resolve::RegistryRoots& roots, Output& out, Output& err) {
    int exitCode = kExitInternal;
    try {
        exitCode = Run(args, roots, out, err);
    } catch (const std::bad_alloc&) {
        Tell(err, L"内存不足，命令没有完成");
        return kExitInternal;
    } catch (const std::exception& fault) {
        Tell(err, L"内部错误", fault.what());
        return kExitInternal;
    } catch (...) {
        Tell(err, L"内部错误");
        return kExitInternal;
    }
    // A full disk or a closed pipe behind the standard output loses the
    // answer: that is a failed write, whatever the command found.
    if (out.Failed()) {
        try {
            Tell(err, (L"无法写入标准输出：" + out.FailureReason()).c_str());
        } catch (...) {}
        return kExitFileError;
    }
    return exitCode;
}

}  // namespace cli
