// The runner's options: their names, what they take, their help line and what each one
// sets. One table, read by the parser, the help text and the manual page's test.
#include "cli/optionvalues.h"
#include "cli/runneroptions_p.h"

namespace lumio {
namespace {

// A command line names at most one command: a second one would silently win.
void SetCommand(RunnerOptions& options, RunnerCommand command)
{
    // Harvest is the default, so any other value means a command option already ran; repeating the
    // same command, such as --help --help, is refused too.
    if (options.command != RunnerCommand::Harvest)
        Refuse("--merge、--contacts、--list-prefectures、--list-cities、--list-categories、--version、--help は"
               "どれか 1 つだけ指定してください。");
    options.command = command;
}

// A switch and its opposite (--deep and --no-deep) say opposite things: only one of them
// may be given.
ApplyFn Either(std::optional<bool> RunnerOptions::*member, bool value, std::string_view on, std::string_view off)
{
    // Member pointer, value and both names are captured by value; the names are views of literals
    // in the table.
    return [=](RunnerOptions& options, const std::string&) {
        // The test is whether the optional already holds a value, so giving the same switch twice,
        // such as --deep --deep, is refused as well as giving the opposite pair.
        if (options.*member)
            Refuse(std::string(on) + " と " + std::string(off) + " は同時に指定できません。");
        options.*member = value;
    };
}

void ApplyContactsMaxAge(RunnerOptions& options, const std::string& value)
{
    // -1 marks every failure, so one range check covers both parse errors and out-of-range days.
    int days = -1;
    try {
        std::size_t used = 0;
        // std::stoi skips leading blanks and takes a sign, and it throws on no digits or on
        // overflow; both are caught below.
        days = std::stoi(value, &used);
        // Trailing text such as "30d" leaves used short of the size and is refused.
        if (used != value.size())
            days = -1;
    } catch (const std::exception&) {
        days = -1;
    }
    // "0" to "3650" pass; "-1" and "4000" are refused.
    if (days < 0 || days > 3650)
        Refuse("--contacts-max-age には 0～3650 の日数を指定してください: " + value);
    options.contactsMaxAge = days;
}

ApplyFn Command(RunnerCommand command)
{
    // The value is ignored, since a command option takes none.
    return [command](RunnerOptions& options, const std::string&) { SetCommand(options, command); };
}

} // namespace

const std::vector<OptionEntry>& OptionEntries()
{
    // Built once, on the first call. Each entry pairs {name, value name, help line} with the
    // function that applies it. A repeated --prefectures or --categories replaces the earlier
    // list, and NonEmptyList refuses one that holds no names.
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
         Either(&RunnerOptions::newOnly, true, "--new-only", "--all-places")},
        {{"--all-places", "", "履歴にある店舗も取得する（--new-only の逆）"},
         Either(&RunnerOptions::newOnly, false, "--new-only", "--all-places")},
        {{"--deep", "", "上限（40 件）に達した組み合わせをほかの並び順でも検索する（保存された Option4 より優先）"},
         Either(&RunnerOptions::deepSearch, true, "--deep", "--no-deep")},
        {{"--no-deep", "", "上限に達した組み合わせを追加検索しない（--deep の逆）"},
         Either(&RunnerOptions::deepSearch, false, "--deep", "--no-deep")},
        {{"--towns", "", "上限に達した組み合わせを町域（大字・町丁目）ごとに検索する（保存された Option5 より優先）"},
         Either(&RunnerOptions::townSearch, true, "--towns", "--no-towns")},
        {{"--no-towns", "", "町域ごとに検索しない（--towns の逆）"},
         Either(&RunnerOptions::townSearch, false, "--towns", "--no-towns")},
        {{"--postal-local", "",
          "郵便番号を内蔵の町域データで引き、引けないときだけ問い合わせる（保存された Option6 より優先）"},
         Either(&RunnerOptions::postalLocal, true, "--postal-local", "--no-postal-local")},
        {{"--no-postal-local", "", "郵便番号をいつも問い合わせる（--postal-local の逆）"},
         Either(&RunnerOptions::postalLocal, false, "--postal-local", "--no-postal-local")},
        {{"--history", "FILE", "店舗の履歴を既定の履歴ファイルの代わりに FILE に記録する"},
         [](RunnerOptions& o, const std::string& v) {
             // An empty file name is refused, as is an earlier --no-history; a second --history
             // simply replaces the first.
             if (o.noHistory || v.empty())
                 Refuse(v.empty() ? "--history には履歴ファイルを指定してください。"
                                  : "--history と --no-history は同時に指定できません。");
             o.historyFile = v;
         }},
        {{"--no-history", "", "店舗の履歴を読まず、記録もしない（保存された History より優先）"},
         [](RunnerOptions& o, const std::string&) {
             // The mirror of the check in --history, so the conflict is caught in either order.
             if (o.historyFile)
                 Refuse("--history と --no-history は同時に指定できません。");
             o.noHistory = true;
         }},
        {{"--with-contacts", "",
          "取得が最後まで終わったら、店舗サイトから連絡先を取得する（保存された Option7 より優先）"},
         Either(&RunnerOptions::withContacts, true, "--with-contacts", "--no-contacts")},
        {{"--no-contacts", "", "連絡先を取得しない（--with-contacts の逆）"},
         Either(&RunnerOptions::withContacts, false, "--with-contacts", "--no-contacts")},
        {{"--contacts-max-age", "DAYS",
          "履歴にある連絡先のうち DAYS 日より新しいものはサイトを訪ねずに使う（既定 30）"},
         ApplyContactsMaxAge},
        {{"--no-report-page", "", "出力ファイルの横にレポート（名前_レポート.html）を書かない"},
         [](RunnerOptions& o, const std::string&) { o.noReportPage = true; }},
        {{"--settings", "FILE", "[Service]（と保存された選択）を lmp.ini の代わりに FILE から読む"},
         [](RunnerOptions& o, const std::string& v) { o.settingsFile = v; }},
        {{"--resume", "", "OUTPUT.csv の中断した実行の続きを取得する"},
         [](RunnerOptions& o, const std::string&) { o.resume = true; }},
        {{"--report", "FILE.json", "実行の記録を FILE.json に書き込む"},
         [](RunnerOptions& o, const std::string& v) { o.accountFile = v; }},
        {{"--shard", "K/N", "組み合わせの一覧を N 個に分けた K 番目（1 から）だけを取得する"}, ApplyShard},
        {{"--progress", "auto|bar|lines|json", "進行状況の表示（auto: 端末なら bar、そうでなければ lines）"},
         ApplyProgress},
        {{"--dry-run", "", "組み合わせを取得順に一覧し、その数を表示する（通信もファイルもなし）"},
         [](RunnerOptions& o, const std::string&) { o.dryRun = true; }},
        {{"--list-prefectures", "", "都道府県の名前を一覧する"}, Command(RunnerCommand::ListPrefectures)},
        {{"--list-cities", "PREF", "都道府県 PREF の市区町村の名前を一覧する"},
         [](RunnerOptions& o, const std::string& v) {
             SetCommand(o, RunnerCommand::ListCities);
             // Only blanks are trimmed here; whether the prefecture exists is checked when the
             // list is printed.
             o.listedPrefecture = std::string(TrimName(v));
         }},
        {{"--list-categories", "", "業種の分類を木の形で一覧する"}, Command(RunnerCommand::ListCategories)},
        {{"--merge", "", "OUTPUT.csv PART.csv... : 分けて取得した CSV を部分の番号順につなげる"},
         Command(RunnerCommand::Merge)},
        {{"--contacts", "FILE.csv", "取得済みの CSV の店舗サイトから連絡先を取得する（名前_連絡先.csv に書く）"},
         [](RunnerOptions& o, const std::string& v) {
             // SetCommand runs first, so a second command is refused before the value is looked
             // at.
             SetCommand(o, RunnerCommand::Contacts);
             if (v.empty())
                 Refuse("--contacts には取得済みの CSV ファイルを指定してください。");
             o.contactsInput = v;
         }},
        {{"--version", "", "版数を表示する"}, Command(RunnerCommand::Version)},
        {{"--help", "", "この説明を表示する"}, Command(RunnerCommand::Help)},
    };
    return kEntries;
}

} // namespace lumio
