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
        QCOMPARE(shell.EditRunOptions(&w, options), accept);
        QCOMPARE(answer.shown,
                 QStringList({QStringLiteral("chkNewOnly 新規のみ %1 ").arg(given.newOnly) + kNewOnlyTip,
                              QStringLiteral("chkHistory 履歴を記録する %1 ").arg(given.recordHistory) + kHistoryTip,
                              QStringLiteral("chkDeep 上限に達した組は並び順を変えて追加検索 %1 ").arg(given.deepSearch)
                                  + kDeepTip,
                              QStringLiteral("dlgOptions 詳細オプション"),
                              accept ? QStringLiteral("OK") : QStringLiteral("キャンセル")}));
        QCOMPARE(OptionsText(options), OptionsText(expected));
    }

    void dialogSpeaksInTheWindowsFont()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        OptionsDialog dialog(RunOptions{}, &w);
        QCOMPARE(dialog.chkHistory->font(), w.font());
        QVERIFY(dialog.isModal());
    }
};

QTEST_MAIN(TestOptionsDialog)
#include "tst_options_dialog.moc"
