/*
 * Builds the runner's help text, its version line and its exit-code table. RunnerHelpText joins a
 * fixed usage preamble, one entry for each row of RunnerOptionTable, the RepeatedOptionRule line,
 * fixed notes on progress, resuming, sharding and merging, and then the rows of
 * RunnerExitCodeTable. The option list and the exit codes therefore come from tables that other
 * code also reads, not from text written twice.
 */
#include "cli/helptext.h"

#include "cli/runneroptions.h"
#include "lumio/version.h"

namespace lumio {

std::vector<std::pair<int, std::string_view>> RunnerExitCodeTable()
{
    // Codes are listed in ascending order and help prints them in this order; the meanings are
    // views of string literals, so they stay valid after the vector is returned.
    return {
        {0, "1 行以上書き込んだ（一覧・--dry-run・--merge は成功）"},
        {1, "該当する情報が見つからなかった"},
        {2, "中断した"},
        {3,
         "設定エラー（データベースがない、何も選択されていない、知らない名前、接続先がない、引数の誤り、つなげられない CSV、同じ出力ファイルに別の取得が書き込み中、同じ CSV の連絡先を別の処理が取得中、出力ファイルをロックできない、続きから再開できない記録）"},
        {4, "出力ファイル（またはそのフォルダ、--report のファイル、作業ファイル）に書き込めない"},
        {9,
         "サイトへアクセスできなかった（接続できない時間が OutageMinutes を超えたときも。--contacts では、訪ねられる店舗サイトのどれからも応答がなかった。対象外のアドレスの店舗は数えない）"},
    };
}

std::string RunnerVersionText()
{
    // The std::string comes first so that + appends LUMIO_VERSION to a string rather than
    // combining two character pointers.
    return std::string("lumiomap-harvest ") + LUMIO_VERSION;
}

std::string RunnerHelpText()
{
    std::string text =
        "使い方: lumiomap-harvest [オプション] 出力ファイル.csv\n"
        "        lumiomap-harvest --list-prefectures | --list-cities 都道府県 | --list-categories\n"
        "        lumiomap-harvest [--unique] --merge 出力ファイル.csv 分割ファイル.csv...\n"
        "        lumiomap-harvest [--report FILE.json] [--contacts-max-age DAYS] --contacts 取得済み.csv\n"
        "        lumiomap-harvest --version | --help\n"
        "\n"
        "選択した地域と業種の情報を取得し、画面から実行したときと同じ CSV（コードページ 932、\n"
        "CR LF）を出力ファイルに書き込みます。--prefectures, --cities, --categories の\n"
        "どれも指定しないときは、lumiomap の画面で最後に保存した選択（設定ファイル lmp.ini の\n"
        "[Config]）で取得します。どれかを指定したときはコマンドラインだけが選択で、地域と\n"
        "業種の両方が必要です（ほかのオプションは指定しなければ off / 0。設定ファイルには\n"
        "何も書き込みません）。名前は UTF-8 で、前後の空白を除いて完全に一致するものを\n"
        "選びます。取得の順番は画面と同じ（地域は一覧の順、業種は分類の木の順）です。\n"
        "接続先は lmp.ini の [Service]（WebHost, PlaceHost, LocalSearchHost, PostalHost,\n"
        "OutageMinutes）、参照データは実行ファイルのフォルダの db/lmp_data.db です。\n"
        "lmp.ini は、実行ファイルのフォルダの db/ に書き込めるときはその中に、書き込めない\n"
        "とき（インストールした場合）は $XDG_CONFIG_HOME/lumiomap/（既定は\n"
        "~/.config/lumiomap/）にあります。\n"
        "\n"
        "オプション:\n";
    // Each option becomes two lines: its name with any value name, such as "  --sort N", then its
    // description indented by six spaces; an option with an empty valueName shows its name alone.
    for (const OptionDescription& option : RunnerOptionTable()) {
        std::string head = "  " + std::string(option.name);
        if (!option.valueName.empty())
            head += " " + std::string(option.valueName);
        text += head + "\n      " + std::string(option.description) + "\n";
    }
    // The rule on repeated options comes from RepeatedOptionRule, so the help states the same
    // sentence that function supplies elsewhere.
    text += "\n" + std::string(RepeatedOptionRule()) + "\n";
    text += "\n"
            "進行状況は標準エラー出力に UTF-8 で表示します。lines は処理済み/全体の組み合わせ\n"
            "数と画面と同じ状況表示を 1 行ずつ、bar は書き換わる 1 行（終わった組み合わせ数、割合、行数、\n"
            "残り時間の目安、取得中の市区町村と業種）、json は 1 行に 1 つの JSON オブジェクト\n"
            "（event, pair, pairs, place, places, rows, status, eta_seconds）です。json では、取得を\n"
            "始める前に見つかった誤り（終了コード 3, 4）も event が end の 1 行になります。\n"
            "最後に書き込んだ行数と経過時間を表示します。\n"
            "SIGINT（Ctrl+C）または SIGTERM で中断します。取得中の店舗を書き込み、それまでの\n"
            "行を残して終了します。\n"
            "\n"
            "取得中は出力ファイルの横に途中経過の記録（出力ファイル.csv.journal）を置きます。\n"
            "中断、強制終了、停電などで終わった取得は --resume で続きから再開でき、中断の\n"
            "なかった取得と同じファイルになります。サイトに接続できなくなったときは 10 秒、\n"
            "30 秒、60 秒、120 秒、以後 300 秒ごとに再試行し、合計が OutageMinutes 分（既定 30）\n"
            "を超えると中断して終了コード 9 で終わります（--resume で再開できます）。\n"
            "続きの取得に参照データは使いませんが、接続先のために設定ファイルの [Service] は必要です。\n"
            "--dry-run --resume は、まだ終わっていない組み合わせとその数だけを表示します。\n"
            "最後に実行の記録（組み合わせ数、行数、リクエスト数など）を表示します。--report には\n"
            "出力ファイル、その途中経過の記録、設定ファイルと同じファイルは指定できません。\n"
            "\n"
            "--shard K/N で分けた部分は、それぞれ別のマシンで実行してください（同じアドレスから\n"
            "同時に実行するとサイトへの負荷が何倍にもなります）。--merge でつなげると、全体を\n"
            "1 回で取得したときと同じファイルになります。分割ファイルはどの順に指定しても、\n"
            "部分の番号（1 から N）の順につなげます。各部分の CSV の横の分割ファイルの記録\n"
            "（分割ファイル.csv.shard）も一緒にコピーしてください。同じ取得の 1 から N の部分が\n"
            "1 つずつそろっていない、取得が最後まで終わっていない、取得の後で書き換えられた、\n"
            "通常のファイルでない分割ファイルはつなげず、理由を表示して何も書き込みません。\n"
            "出力ファイルに別の取得が書き込み中のとき、中断した取得の途中経過の記録\n"
            "（出力ファイル.csv.journal）があるときも、何も書き込みません（終了コード 3）。\n"
            "\n"
            "終了コード:\n";
    // One line per code, two spaces, the code, two spaces and its meaning; code 2, for example,
    // prints as "  2  " followed by its text.
    for (const auto& [code, meaning] : RunnerExitCodeTable())
        text += "  " + std::to_string(code) + "  " + std::string(meaning) + "\n";
    return text;
}

} // namespace lumio
