#include "cli/runneroptions.h"

#include "cli/operandcheck.h"
#include "cli/optionvalues.h"
#include "cli/runneroptions_p.h"

#include <functional>
#include <set>

namespace lumio {
namespace {

const OptionEntry* FindEntry(std::string_view name)
{
    if (name == "-h")
        name = "--help";
    for (const OptionEntry& entry : OptionEntries()) {
        if (entry.text.name == name)
            return &entry;
    }
    return nullptr;
}

// The one reading of the words of a command line: "--name=value", "--name value", a
// switch, "--" and the operands; `problem` gets what cannot be read (and may throw).
void WalkArguments(const std::vector<std::string>& args,
                   const std::function<void(const OptionEntry&, const std::string&)>& option,
                   const std::function<void(const std::string&)>& operand,
                   const std::function<void(const std::string&)>& problem)
{
    bool optionsEnded = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            operand(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionEntry* entry = FindEntry(name);
        if (!entry) {
            problem("知らないオプションです: " + name);
            continue;
        }
        const bool takesValue = !entry->text.valueName.empty();
        std::string value;
        if (equals != std::string::npos) {
            if (!takesValue) {
                problem(name + " は値をとりません。");
                continue;
            }
            value = arg.substr(equals + 1);
        } else if (takesValue) {
            if (k + 1 >= args.size()) {
                problem(name + " には " + std::string(entry->text.valueName) + " を指定してください。");
                continue;
            }
            value = args[++k];
        }
        option(*entry, value);
    }
}

} // namespace

std::vector<OptionDescription> RunnerOptionTable()
{
    std::vector<OptionDescription> table;
    for (const OptionEntry& entry : OptionEntries())
        table.push_back(entry.text);
    return table;
}

RunnerOptions ParseRunnerOptions(const std::vector<std::string>& args)
{
    RunnerOptions options;
    std::vector<std::string> operands;
    // A second value would silently replace the first: the walk would not be the one meant.
    std::set<std::string_view> given;
    WalkArguments(
        args,
        [&](const OptionEntry& entry, const std::string& value) {
            if (!given.insert(entry.text.name).second)
                Refuse(std::string(entry.text.name)
                       + " が 2 回以上指定されています。オプションは 1 回だけ指定してください。");
            entry.apply(options, value);
        },
        [&](const std::string& operand) { operands.push_back(operand); }, Refuse);
    CheckOperands(options, operands);
    return options;
}

ProgressMode ProgressModeGiven(const std::vector<std::string>& args)
{
    RunnerOptions options;
    WalkArguments(
        args,
        [&](const OptionEntry& entry, const std::string& value) {
            if (entry.text.name != "--progress")
                return;
            try {
                entry.apply(options, value);
            } catch (const RunnerUsageError&) {
                // A mode that cannot be read asks for no JSON.
            }
        },
        [](const std::string&) {}, [](const std::string&) {});
    return options.progress;
}

std::string_view RepeatedOptionRule()
{
    return "同じオプションは 1 回だけ、--merge・--contacts・--list-*・--version・--help はどれか 1 つだけ指定できます（それ以外は引数の誤りとして終了コード 3 で終わります）。";
}

} // namespace lumio
