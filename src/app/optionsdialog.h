// The 「詳細オプション」 dialog: one tick box per run option, OK and キャンセル.
#pragma once

#include "app/window_shell.h"

#include <QDialog>

class QCheckBox;

namespace lumio {

class OptionsDialog final : public QDialog {
    Q_OBJECT

public:
    // Shows `options`; the window's font when `parent` is the window. With a
    // `townDataProblem` the town options cannot run: their boxes say why and keep their tick.
    OptionsDialog(const RunOptions& options, const QString& townDataProblem, QWidget* parent = nullptr);
    explicit OptionsDialog(const RunOptions& options, QWidget* parent = nullptr);

    // The options as given, with those of the tick boxes as they show them now.
    RunOptions Options() const;

    // Object names equal these names.
    QCheckBox* chkNewOnly = nullptr;
    QCheckBox* chkHistory = nullptr;
    QCheckBox* chkDeep = nullptr;
    QCheckBox* chkTowns = nullptr;
    QCheckBox* chkPostalLocal = nullptr;
    QCheckBox* chkContacts = nullptr;

private:
    RunOptions given_;
};

// What an option costs or saves in time, said in its tick box's own text.
enum class OptionCostOf { NewOnly, History, Deep, Towns, PostalLocal, Contacts };
QString OptionCost(OptionCostOf option);
// `name` (UTF-8) followed by its cost in brackets: the text of the option's tick box.
QString OptionLabel(const char* name, OptionCostOf option);

// The one line under the window's buttons that names `options`; the town options only
// when the town data can be read (no `townDataProblem`).
QString RunOptionsCaption(const RunOptions& options, const QString& townDataProblem = {});

} // namespace lumio
