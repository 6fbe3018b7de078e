#include "runneroptions.h"

#include "operandcheck.h"
#include "optionvalues.h"

#include <functional>
#include <set>

namespace lumio {
namespace {

using ApplyFn = std::function<void(RunnerOptions&, const std::string&)>;

struct OptionEntry {
    OptionDescription text;
    ApplyFn apply;
};

// A command line names at most one command: a second one would silently win.
void SetCommand(RunnerOptions& options, RunnerCommand command)
{
    if (options.command != RunnerCommand::Harvest)
        Refuse("--merge、--list-prefectures、--list-cities、--list-categories、--version、--help は"
               "どれか 1 つだけ指定してください。");
    options.command = command;
}

// --new-only and --all-places say opposite things: only one of them may be given.
void SetNewOnly(RunnerOptions& options, bool newOnly)
{
    if (options.newOnly)
        Refuse("--new-only と --all-places は同時に指定できません。");
    options.newOnly = newOnly;
}

void SetDeep(RunnerOptions& options, bool deep)
{
    if (options.deepSearch)
        Refuse("--deep と --no-deep は同時に指定できません。");
    options.deepSearch = deep;
}

ApplyFn Command(RunnerCommand command)
{
    return [command](RunnerOptions& options, const std::string&) { SetCommand(options, command); };
}

const std::vector<OptionEntry>& OptionEntries()
{
    static const std::vector<OptionEntry> kEntries = {
        {{"--prefectures", "LIST",
          "これらの都道府県のすべての市区町村（画面の都道府県一覧）。LIST はカンマ区切りの名前"},
         [](RunnerOptions& o, const std::string& v) { o.prefectures = NonEmptyList("--prefectures", v); }},
        {{"--cities", "PREF:LIST",
          "ひとつの都道府県のこれらの市区町村（画面の市区町村一覧）。例: 東京都:千代田区,新宿区"},
         ApplyCities},
        {{"--categories", "LIST", "小分類の名前。中分類の名前はその小分類すべて。同名のときは 中分類/小分類"},
         [](RunnerOptions& o, const std::string& v) { o.categories = NonEmptyList("--categories", v); }},
        {{"--sort", "N", "並び順 0～3（画面の並び順の一覧の位置）"}, ApplySort},
        {{"--paypay", "", "PayPay 支払いのできる店舗だけ"},
         [](RunnerOptions& o, const std::string&) { o.paypayOnly = true; }},
        {{"--unique", "", "同じ店舗は 1 行だけ"}, [](RunnerOptions& o, const std::string&) { o.uniqueRows = true; }},
        {{"--new-only", "", "履歴にない店舗だけを取得する（保存された Option3 より優先）"},
         [](RunnerOptions& o, const std::string&) { SetNewOnly(o, true); }},
        {{"--all-places", "", "履歴にある店舗も取得する（--new-only の逆）"},
         [](RunnerOptions& o, const std::string&) { SetNewOnly(o, false); }},
        {{"--deep", "", "上限（40 件）に達した組み合わせをほかの並び順でも検索する（保存された Option4 より優先）"},
         [](RunnerOptions& o, const std::string&) { SetDeep(o, true); }},
        {{"--no-deep", "", "上限に達した組み合わせを追加検索しない（--deep の逆）"},
         [](RunnerOptions& o, const std::string&) { SetDeep(o, false); }},
        {{"--history", "FILE", "店舗の履歴を既定の履歴ファイルの代わりに FILE に記録する"},
         [](RunnerOptions& o, const std::string& v) {
             if (o.noHistory || v.empty())
                 Refuse(v.empty() ? "--history には履歴ファイルを指定してください。"
                                  : "--history と --no-history は同時に指定できません。");
             o.historyFile = v;
         }},
        {{"--no-history", "", "店舗の履歴を読まず、記録もしない（保存された History より優先）"},
         [](RunnerOptions& o, const std::string&) {
             if (o.historyFile)
                 Refuse("--history と --no-history は同時に指定できません。");
             o.noHistory = true;
         }},
        {{"--no-report-page", "", "出力ファイルの横にレポート（名前_レポート.html）を書かない"},
         [](RunnerOptions& o, const std::string&) { o.noReportPage = true; }},
        {{"--settings", "FILE", "[Service]（と保存された選択）を lmp.ini の代わりに FILE から読む"},
         [](RunnerOptions& o, const std::string& v) { o.settingsFile = v; }},
        {{"--resume", "", "OUTPUT.csv の中断した実行の続きを取得する"},
         [](RunnerOptions& o, const std::string&) { o.resume = true; }},
        {{"--report", "FILE.json", "実行の記録を FILE.json に書き込む"},
         [](RunnerOptions& o, const std::string& v) { o.reportFile = v; }},
        {{"--shard", "K/N", "組み合わせの一覧を N 個に分けた K 番目（1 から）だけを取得する"}, ApplyShard},
        {{"--progress", "auto|bar|lines|json", "進行状況の表示（auto: 端末なら bar、そうでなければ lines）"},
         ApplyProgress},
        {{"--dry-run", "", "組み合わせを取得順に一覧し、その数を表示する（通信もファイルもなし）"},
         [](RunnerOptions& o, const std::string&) { o.dryRun = true; }},
        {{"--list-prefectures", "", "都道府県の名前を一覧する"}, Command(RunnerCommand::ListPrefectures)},
        {{"--list-cities", "PREF", "都道府県 PREF の市区町村の名前を一覧する"},
         [](RunnerOptions& o, const std::string& v) {
             SetCommand(o, RunnerCommand::ListCities);
             o.listedPrefecture = std::string(TrimName(v));
         }},
        {{"--list-categories", "", "業種の分類を木の形で一覧する"}, Command(RunnerCommand::ListCategories)},
        {{"--merge", "", "OUTPUT.csv PART.csv... : 分けて取得した CSV を部分の番号順につなげる"},
         Command(RunnerCommand::Merge)},
        {{"--version", "", "版数を表示する"}, Command(RunnerCommand::Version)},
        {{"--help", "", "この説明を表示する"}, Command(RunnerCommand::Help)},
    };
    return kEntries;
}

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
    return "同じオプションは 1 回だけ、--merge・--list-*・--version・--help はどれか 1 つだけ指定できます（それ以外は引数の誤りとして終了コード 3 で終わります）。";
}

} // namespace lumio
