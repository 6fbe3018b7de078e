/*
 * Checks the positional operands against the command the options chose and stores them in the
 * options. Every refusal throws through Refuse, so the options are never left half filled for a
 * caller that goes on.
 */
#include "cli/operandcheck.h"

#include "cli/optionvalues.h"

namespace lumio {

void CheckOperands(RunnerOptions& options, const std::vector<std::string>& operands)
{
    // Every command except Harvest returns inside the switch; only Harvest reaches the checks
    // below.
    switch (options.command) {
    case RunnerCommand::Help:
    case RunnerCommand::Version:
        return;
    case RunnerCommand::ListPrefectures:
    case RunnerCommand::ListCities:
    case RunnerCommand::ListCategories:
        if (!operands.empty())
            Refuse("一覧の表示には出力ファイルを指定しません: " + operands.front());
        return;
    case RunnerCommand::Merge:
        if (operands.size() < 2)
            Refuse("--merge には出力ファイルと 1 つ以上の CSV ファイルを指定してください。");
        // The first operand is the output, and the rest are the parts; the size check guarantees
        // at least one part.
        options.outputFile = operands.front();
        options.mergeParts.assign(operands.begin() + 1, operands.end());
        return;
    case RunnerCommand::Contacts:
        if (!operands.empty())
            Refuse("--contacts には出力ファイルを指定しません（名前_連絡先.csv に書きます）: " + operands.front());
        return;
    case RunnerCommand::Harvest:
        break;
    }
    // An empty operand ("") is refused the same as a missing one.
    if (operands.size() != 1 || operands.front().empty())
        Refuse("出力ファイルを 1 つ指定してください。");
    options.outputFile = operands.front();
    if (!options.prefectures.empty() && options.cities)
        Refuse("--prefectures と --cities は同時に指定できません。");
    // Areas and categories must come both or neither; with neither, no selection was typed.
    const bool areas = !options.prefectures.empty() || options.cities.has_value();
    // For example, --prefectures without --categories is refused with the message asking for
    // categories.
    if (areas != !options.categories.empty())
        Refuse(areas ? "--categories で業種を指定してください（地域と業種の両方が必要です）。"
                     : "--prefectures か --cities で地域を指定してください（地域と業種の両方が必要です）。");
}

} // namespace lumio
