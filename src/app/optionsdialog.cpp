#include "app/optionsdialog.h"

#include "engine/run/enginedeps.h"
#include "engine/run/leasttime.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumio {
namespace {

// Seconds as the dialog says them: "0.4" for 362.5 ms. The one figure of every text.
QString Seconds(double ms)
{
    return QString::fromStdString(SecondsText(ms));
}

} // namespace

QString OptionCost(OptionCostOf option)
{
    switch (option) {
    case OptionCostOf::NewOnly:
        return QStringLiteral("履歴にある店舗は 1 店舗ごとに約 %1 秒の短縮").arg(Seconds(NewPlaceWaitMs()));
    case OptionCostOf::History:
        return QStringLiteral("待ち時間は増えません");
    case OptionCostOf::Deep:
        return QStringLiteral("1 組み合わせごとに最大 3 回、1 回約 %1 秒").arg(Seconds(SearchWaitMs()));
    case OptionCostOf::Towns:
        return QStringLiteral("1 町域ごとに約 %1 秒").arg(Seconds(SearchWaitMs()));
    case OptionCostOf::PostalLocal:
        return QStringLiteral("1 店舗ごとに約 %1 秒の短縮").arg(Seconds(kWaitAfterPostalMs));
    case OptionCostOf::Contacts:
        break;
    }
    return QStringLiteral("1 サイトごとに 1 秒以上の間隔、最大 3 ページ");
}

QString OptionLabel(const char* name, OptionCostOf option)
{
    return QString::fromUtf8(name) + QStringLiteral("（") + OptionCost(option) + QStringLiteral("）");
}

OptionsDialog::OptionsDialog(const RunOptions& options, QWidget* parent) : OptionsDialog(options, QString(), parent)
{
}

OptionsDialog::OptionsDialog(const RunOptions& options, const QString& townDataProblem, QWidget* parent)
    : QDialog(parent), given_(options)
{
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(QStringLiteral("詳細オプション"));
    // A window does not take its parent's font by itself; the dialog speaks in the window's.
    setAttribute(Qt::WA_WindowPropagation);
    setModal(true);

    chkNewOnly = new QCheckBox(OptionLabel("新規のみ", OptionCostOf::NewOnly), this);
    chkNewOnly->setObjectName(QStringLiteral("chkNewOnly"));
    chkNewOnly->setToolTip(QStringLiteral("履歴にある店舗は店舗ページを取得せず、履歴にない店舗だけを書き出します"
                                          "（変更の比較はしません）。"));
    chkNewOnly->setChecked(options.newOnly);

    chkHistory = new QCheckBox(OptionLabel("履歴を記録する", OptionCostOf::History), this);
    chkHistory->setObjectName(QStringLiteral("chkHistory"));
    chkHistory->setToolTip(QStringLiteral("取得した店舗を履歴ファイルに記録し、前回の同じ条件の取得と比べた"
                                          "新規・変更・未掲載の CSV を出力ファイルの横に書きます。"));
    chkHistory->setChecked(options.recordHistory);

    chkDeep = new QCheckBox(OptionLabel("上限に達した組み合わせを並び順を変えて追加検索", OptionCostOf::Deep), this);
    chkDeep->setObjectName(QStringLiteral("chkDeep"));
    chkDeep->setToolTip(QStringLiteral("検索結果が上限（40 件）に達した組み合わせを、ほかの並び順でもう一度ずつ検索し、"
                                       "最初の検索になかった店舗を追加します（組み合わせごとに最大 3 回の追加検索）。"
                                       "上限に達しない組み合わせは変わりません。"));
    chkDeep->setChecked(options.deepSearch);

    chkTowns = new QCheckBox(OptionLabel("上限に達した組み合わせを町域ごとに検索", OptionCostOf::Towns), this);
    chkTowns->setObjectName(QStringLiteral("chkTowns"));
    chkTowns->setChecked(options.townSearch);
    chkPostalLocal = new QCheckBox(OptionLabel("郵便番号を内蔵データで引く", OptionCostOf::PostalLocal), this);
    chkPostalLocal->setObjectName(QStringLiteral("chkPostalLocal"));
    chkPostalLocal->setChecked(options.postalLocal);
    if (townDataProblem.isEmpty()) {
        chkTowns->setToolTip(
            QStringLiteral("なお上限（40 件）に達した組み合わせを、市区町村の町域（大字・町丁目）ごとにもう一度"
                           "検索し、上限に達した町域は丁目ごとに検索します（新宿区なら最大 174 回の検索）。"
                           "町域の検索は 1 回ごとに約 %1 秒の待ち時間がかかります。")
                .arg(Seconds(SearchWaitMs())));
        chkPostalLocal->setToolTip(
            QStringLiteral("郵便番号を内蔵の町域データで引き、ひとつに決まるときは問い合わせません"
                           "（1 店舗あたり %1 秒の短縮）。町域の郵便番号で、ビルの個別番号ではありません。")
                .arg(Seconds(kWaitAfterPostalMs)));
    } else {
        // Without the data neither can run: say why instead of a tick box that does nothing.
        // A box ticked before stays open until it is unticked, for a start with it is refused.
        for (QCheckBox* box : {chkTowns, chkPostalLocal}) {
            box->setEnabled(box->isChecked());
            box->setToolTip(townDataProblem);
            connect(box, &QCheckBox::toggled, box, [box](bool ticked) {
                if (!ticked)
                    box->setEnabled(false);
            });
        }
    }

    chkContacts = new QCheckBox(OptionLabel("店舗サイトから連絡先を取得", OptionCostOf::Contacts), this);
    chkContacts->setObjectName(QStringLiteral("chkContacts"));
    chkContacts->setToolTip(
        QStringLiteral("取得が最後まで終わったあと、ホームページのある店舗の自社サイトを訪ね、問い合わせフォーム・"
                       "メールアドレス・SNS・営業お断りの記載を調べて「名前_連絡先.csv」を出力ファイルの横に書きます。"
                       "サイトには控えめにアクセスします（robots.txt に従い、同じサイトへは 1 秒以上の間隔を空け、"
                       "1 サイトあたり最大 3 ページ）。店舗数に応じて時間がかかります。"));
    chkContacts->setChecked(options.contacts);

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
    layout->addWidget(chkTowns);
    layout->addWidget(chkPostalLocal);
    layout->addWidget(chkContacts);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

RunOptions OptionsDialog::Options() const
{
    RunOptions options = given_;
    options.newOnly = chkNewOnly->isChecked();
    options.recordHistory = chkHistory->isChecked();
    options.deepSearch = chkDeep->isChecked();
    options.townSearch = chkTowns->isChecked();
    options.postalLocal = chkPostalLocal->isChecked();
    options.contacts = chkContacts->isChecked();
    return options;
}

QString RunOptionsCaption(const RunOptions& options, const QString& townDataProblem)
{
    QStringList named;
    if (options.newOnly)
        named << QStringLiteral("新規のみ");
    named << (options.recordHistory ? QStringLiteral("履歴を記録") : QStringLiteral("履歴を記録しない"));
    if (options.deepSearch)
        named << QStringLiteral("追加検索");
    if (townDataProblem.isEmpty() && options.townSearch)
        named << QStringLiteral("町域ごとに検索");
    if (townDataProblem.isEmpty() && options.postalLocal)
        named << QStringLiteral("郵便番号は内蔵データ");
    if (options.contacts)
        named << QStringLiteral("連絡先を取得");
    return QStringLiteral("オプション: ") + named.join(QStringLiteral("・"));
}

} // namespace lumio
