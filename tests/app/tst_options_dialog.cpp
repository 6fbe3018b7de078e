// The 「詳細オプション」 dialog through the window shell of production: what it offers,
// and what it answers for OK and for キャンセル.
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

// Answers the next modal dialog once it is up: ticks as told, then OK or キャンセル.
// What the dialog showed first is kept in `shown`.
struct DialogAnswer {
    bool toggleNewOnly = false;
    bool toggleHistory = false;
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
        for (const QCheckBox* box : {dialog->chkNewOnly, dialog->chkHistory})
            answer.shown << QStringList{box->objectName(), box->text(), QString::number(box->isChecked() ? 1 : 0),
                                        box->toolTip()}
                                .join(QLatin1Char(' '));
        answer.shown << dialog->objectName() + QLatin1Char(' ') + dialog->windowTitle();
        // On the tick itself: a box is as wide as the dialog, its middle may be past its text.
        for (QCheckBox* box :
             {answer.toggleNewOnly ? dialog->chkNewOnly : nullptr, answer.toggleHistory ? dialog->chkHistory : nullptr})
            if (box)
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
        QTest::addColumn<bool>("givenNewOnly");
        QTest::addColumn<bool>("givenHistory");
        QTest::addColumn<bool>("toggleNewOnly");
        QTest::addColumn<bool>("toggleHistory");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("expectedNewOnly");
        QTest::addColumn<bool>("expectedHistory");
        QTest::newRow("both ticked, OK") << false << true << true << false << true << true << true;
        QTest::newRow("history unticked, OK") << true << true << false << true << true << true << false;
        QTest::newRow("changes cancelled") << false << true << true << true << false << false << true;
    }
    void qtShellAsksWithTheDialog()
    {
        QFETCH(bool, givenNewOnly);
        QFETCH(bool, givenHistory);
        QFETCH(bool, toggleNewOnly);
        QFETCH(bool, toggleHistory);
        QFETCH(bool, accept);
        QFETCH(bool, expectedNewOnly);
        QFETCH(bool, expectedHistory);
        WindowHarness harness;
        MainWindow& w = harness.Start();
        DialogAnswer answer{toggleNewOnly, toggleHistory, accept, {}};
        AnswerModalDialog(answer);
        RunOptions options{givenNewOnly, givenHistory};
        QtWindowShell shell;
        QCOMPARE(shell.EditRunOptions(&w, options), accept);
        QCOMPARE(answer.shown,
                 QStringList({QStringLiteral("chkNewOnly 新規のみ %1 ").arg(givenNewOnly ? 1 : 0) + kNewOnlyTip,
                              QStringLiteral("chkHistory 履歴を記録する %1 ").arg(givenHistory ? 1 : 0) + kHistoryTip,
                              QStringLiteral("dlgOptions 詳細オプション"),
                              accept ? QStringLiteral("OK") : QStringLiteral("キャンセル")}));
        QCOMPARE(options.newOnly, expectedNewOnly);
        QCOMPARE(options.recordHistory, expectedHistory);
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
