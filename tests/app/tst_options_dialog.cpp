// The 「詳細オプション」 dialog through the window shell of production: what it offers,
// and what it answers for OK and for キャンセル.
#include "run_options_text.h"
#include "window_harness.h"

#include "app/optionsdialog.h"
#include "app/qt_window_shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace lumio;
using namespace lumio::test;

namespace {

const QString kNewOnlyTip =
    QStringLiteral("履歴にある店舗は店舗ページを取得せず、履歴にない店舗だけを書き出します（変更の比較はしません）。");
const QString kHistoryTip = QStringLiteral("取得した店舗を履歴ファイルに記録し、前回の同じ条件の取得と比べた"
                                           "新規・変更・未掲載の CSV を出力ファイルの横に書きます。");
const QString kDeepTip =
    QStringLiteral("検索結果が上限（40 件）に達した組み合わせを、ほかの並び順でもう一度ずつ検索し、"
                   "最初の検索になかった店舗を追加します（組み合わせごとに最大 3 回の追加検索）。"
                   "上限に達しない組み合わせは変わりません。");

// Answers the next modal dialog once it is up: clicks the boxes named in `toggle`, then
// OK or キャンセル. What the dialog showed first is kept in `shown`.
struct DialogAnswer {
    QStringList toggle;
    bool accept = true;
    QStringList shown;
};

void AnswerModalDialog(DialogAnswer& answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &answer] {
        auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->deleteLater();
        poll->stop();
        const QList<QCheckBox*> boxes{dialog->chkNewOnly, dialog->chkHistory, dialog->chkDeep};
        for (const QCheckBox* box : boxes)
            answer.shown << QStringList{box->objectName(), box->text(), QString::number(box->isChecked() ? 1 : 0),
                                        box->toolTip()}
                                .join(QLatin1Char(' '));
        answer.shown << dialog->objectName() + QLatin1Char(' ') + dialog->windowTitle();
        // On the tick itself: a box is as wide as the dialog, its middle may be past its text.
        for (QCheckBox* box : boxes)
            if (answer.toggle.contains(box->objectName()))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QPushButton* button = buttons->button(answer.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        answer.shown << button->text();
        QTest::mouseClick(button, Qt::LeftButton);
    });
    poll->start(0);
}

// Every field of `o` the dialog shows, the town options too, and the town data's problem.
QString AllOptionsText(const RunOptions& o, const QString& problem)
{
    return OptionsText(o)
         + QStringLiteral(" towns %1 postal %2 '%3'").arg(o.townSearch).arg(o.postalLocal).arg(problem);
}

RunOptions TownOptions(bool towns, bool postalLocal)
{
    RunOptions options{true, true, true};
    options.townSearch = towns;
    options.postalLocal = postalLocal;
    return options;
}

const QString kNoTownFile = QStringLiteral("町域データのファイルがありません: /opt/lumiomap/db/towns.db");

} // namespace

class TestOptionsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtShellAsksWithTheDialog_data()
    {
        QTest::addColumn<RunOptions>("given");
        QTest::addColumn<QString>("toggle"); // names of the boxes clicked
        QTest::addColumn<bool>("accept");
        QTest::addColumn<RunOptions>("expected");
        QTest::newRow("new only ticked, OK")
            << RunOptions{} << QStringLiteral("chkNewOnly") << true << RunOptions{true, true, false};
        QTest::newRow("history unticked, OK")
            << RunOptions{true, true, false} << QStringLiteral("chkHistory") << true << RunOptions{true, false, false};
        QTest::newRow("deeper search ticked, OK")
            << RunOptions{} << QStringLiteral("chkDeep") << true << RunOptions{false, true, true};
        QTest::newRow("deeper search unticked, OK")
            << RunOptions{true, false, true} << QStringLiteral("chkDeep") << true << RunOptions{true, false, false};
        QTest::newRow("every box clicked, OK")
            << RunOptions{} << QStringLiteral("chkNewOnly chkHistory chkDeep") << true << RunOptions{true, false, true};
        QTest::newRow("changes cancelled")
            << RunOptions{false, true, true} << QStringLiteral("chkNewOnly chkHistory chkDeep") << false
            << RunOptions{false, true, true};
    }
    void qtShellAsksWithTheDialog()
    {
        QFETCH(RunOptions, given);
        QFETCH(QString, toggle);
        QFETCH(bool, accept);
        QFETCH(RunOptions, expected);
        WindowHarness harness;
        MainWindow& w = harness.Start();
        DialogAnswer answer{toggle.split(QLatin1Char(' ')), accept, {}};
        AnswerModalDialog(answer);
        RunOptions options = given;
        QtWindowShell shell;
        QCOMPARE(shell.EditRunOptions(&w, options, QString()), accept);
        QCOMPARE(answer.shown,
                 QStringList(
                     {QStringLiteral("chkNewOnly 新規のみ（履歴にある店舗は 1 店舗ごとに約 1.3 秒の短縮） %1 ")
                              .arg(given.newOnly)
                          + kNewOnlyTip,
                      QStringLiteral("chkHistory 履歴を記録する（待ち時間は増えません） %1 ").arg(given.recordHistory)
                          + kHistoryTip,
                      QStringLiteral("chkDeep 上限に達した組み合わせを並び順を変えて追加検索"
                                     "（1 組み合わせごとに最大 3 回、1 回約 0.4 秒） %1 ")
                              .arg(given.deepSearch)
                          + kDeepTip,
                      QStringLiteral("dlgOptions 詳細オプション"),
                      accept ? QStringLiteral("OK") : QStringLiteral("キャンセル")}));
        QCOMPARE(OptionsText(options), OptionsText(expected));
    }

    // Each box says in its own text what the option costs or saves; a town search is said
    // to cost the same in the text and in the tip: its fixed wait (0.3 s) and an eighth of
    // the home page's (0.5 s), 0.3625 s.
    void everyBoxNamesItsCost_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("towns") << "chkTowns"
                               << "上限に達した組み合わせを町域ごとに検索（1 町域ごとに約 0.4 秒）";
        QTest::newRow("postal") << "chkPostalLocal"
                                << "郵便番号を内蔵データで引く（1 店舗ごとに約 0.3 秒の短縮）";
        QTest::newRow("contacts") << "chkContacts"
                                  << "店舗サイトから連絡先を取得（1 サイトごとに 1 秒以上の間隔、最大 3 ページ）";
        QTest::newRow("deep")
            << "chkDeep"
            << "上限に達した組み合わせを並び順を変えて追加検索（1 組み合わせごとに最大 3 回、1 回約 0.4 秒）";
    }
    void everyBoxNamesItsCost()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        OptionsDialog dialog(RunOptions{});
        auto* box = dialog.findChild<QCheckBox*>(name);
        QVERIFY(box);
        QCOMPARE(box->text(), text);
        if (name == QStringLiteral("chkTowns"))
            QVERIFY2(box->toolTip().contains(QStringLiteral("1 回ごとに約 0.4 秒")), qPrintable(box->toolTip()));
        // Every text says it, so the dialog is as wide as its longest.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(box->width() >= box->sizeHint().width());
    }

    void dialogSpeaksInTheWindowsFont()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        OptionsDialog dialog(RunOptions{}, &w);
        QCOMPARE(dialog.chkHistory->font(), w.font());
        QVERIFY(dialog.isModal());
    }

    // Each box shows its option and gives it back clicked; without the town data neither
    // can run: the boxes say why, and only a ticked one can be changed (unticked).
    void townBoxesRoundTripThroughOptions_data()
    {
        QTest::addColumn<RunOptions>("given");
        QTest::addColumn<QString>("problem");    // why the town data cannot be read
        QTest::addColumn<RunOptions>("clicked"); // Options() once both boxes were clicked
        QTest::newRow("off") << TownOptions(false, false) << QString() << TownOptions(true, true);
        QTest::newRow("on") << TownOptions(true, true) << QString() << TownOptions(false, false);
        QTest::newRow("towns only") << TownOptions(true, false) << QString() << TownOptions(false, true);
        QTest::newRow("off without the data") << TownOptions(false, false) << kNoTownFile << TownOptions(false, false);
        QTest::newRow("on without the data") << TownOptions(true, true) << kNoTownFile << TownOptions(false, false);
    }
    void townBoxesRoundTripThroughOptions()
    {
        QFETCH(RunOptions, given);
        QFETCH(QString, problem);
        QFETCH(RunOptions, clicked);
        OptionsDialog dialog(given, problem);
        const QList<QCheckBox*> boxes{dialog.chkTowns, dialog.chkPostalLocal};
        QCOMPARE(dialog.findChildren<QCheckBox*>(QStringLiteral("chkTowns")), QList<QCheckBox*>{boxes[0]});
        QCOMPARE(dialog.findChildren<QCheckBox*>(QStringLiteral("chkPostalLocal")), QList<QCheckBox*>{boxes[1]});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(AllOptionsText(dialog.Options(), problem), AllOptionsText(given, problem));
        for (QCheckBox* box : boxes) {
            QCOMPARE(box->isChecked(), box == boxes[0] ? given.townSearch : given.postalLocal);
            // Without the data only a ticked box is open, to be unticked.
            QCOMPARE(box->isEnabled(), problem.isEmpty() || box->isChecked());
            if (problem.isEmpty())
                QVERIFY(!box->toolTip().isEmpty());
            else
                QCOMPARE(box->toolTip(), problem);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
        QCOMPARE(AllOptionsText(dialog.Options(), problem), AllOptionsText(clicked, problem));
    }

    void captionNamesTheTownOptionsOnlyWhenOnAndTheDataIsThere_data()
    {
        QTest::addColumn<RunOptions>("options");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("caption");
        const QString others = QStringLiteral("オプション: 新規のみ・履歴を記録・追加検索");
        QTest::newRow("towns") << TownOptions(true, false) << QString() << others + QStringLiteral("・町域ごとに検索");
        QTest::newRow("postal") << TownOptions(false, true) << QString()
                                << others + QStringLiteral("・郵便番号は内蔵データ");
        QTest::newRow("both") << TownOptions(true, true) << QString()
                              << others + QStringLiteral("・町域ごとに検索・郵便番号は内蔵データ");
        QTest::newRow("both without the data") << TownOptions(true, true) << kNoTownFile << others;
    }
    void captionNamesTheTownOptionsOnlyWhenOnAndTheDataIsThere()
    {
        QFETCH(RunOptions, options);
        QFETCH(QString, problem);
        QFETCH(QString, caption);
        QCOMPARE(RunOptionsCaption(options, problem), caption);
    }
};

QTEST_MAIN(TestOptionsDialog)
#include "tst_options_dialog.moc"
