#include "app/optionsdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumio {

OptionsDialog::OptionsDialog(const RunOptions& options, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(QStringLiteral("詳細オプション"));
    // A window does not take its parent's font by itself; the dialog speaks in the window's.
    setAttribute(Qt::WA_WindowPropagation);
    setModal(true);

    chkNewOnly = new QCheckBox(QStringLiteral("新規のみ"), this);
    chkNewOnly->setObjectName(QStringLiteral("chkNewOnly"));
    chkNewOnly->setToolTip(QStringLiteral("履歴にある店舗は店舗ページを取得せず、履歴にない店舗だけを書き出します"
                                          "（変更の比較はしません）。"));
    chkNewOnly->setChecked(options.newOnly);

    chkHistory = new QCheckBox(QStringLiteral("履歴を記録する"), this);
    chkHistory->setObjectName(QStringLiteral("chkHistory"));
    chkHistory->setToolTip(QStringLiteral("取得した店舗を履歴ファイルに記録し、前回の同じ条件の取得と比べた"
                                          "新規・変更・未掲載の CSV を出力ファイルの横に書きます。"));
    chkHistory->setChecked(options.recordHistory);

    chkDeep = new QCheckBox(QStringLiteral("上限に達した組は並び順を変えて追加検索"), this);
    chkDeep->setObjectName(QStringLiteral("chkDeep"));
    chkDeep->setToolTip(QStringLiteral("検索結果が上限（40 件）に達した組み合わせを、ほかの並び順でもう一度ずつ検索し、"
                                       "最初の検索になかった店舗を追加します（組み合わせごとに最大 3 回の追加検索）。"
                                       "上限に達しない組み合わせは変わりません。"));
    chkDeep->setChecked(options.deepSearch);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Named here, not by the loaded translation, so that they read the same everywhere.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkNewOnly);
    layout->addWidget(chkHistory);
    layout->addWidget(chkDeep);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

RunOptions OptionsDialog::Options() const
{
    return {chkNewOnly->isChecked(), chkHistory->isChecked(), chkDeep->isChecked()};
}

QString RunOptionsCaption(const RunOptions& options)
{
    QStringList named;
    if (options.newOnly)
        named << QStringLiteral("新規のみ");
    named << (options.recordHistory ? QStringLiteral("履歴を記録") : QStringLiteral("履歴を記録しない"));
    if (options.deepSearch)
        named << QStringLiteral("追加検索");
    return QStringLiteral("オプション: ") + named.join(QStringLiteral("・"));
}

} // namespace lumio
