// The box that tells the end of a run as production shows it: every line of the account
// can be brought into view (the pane scrolls, the box can be made larger), the action
// buttons do their work and leave the question open, and the answer is the button pressed.
#include "app/detailsbox.h"
#include "app/qt_window_shell.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace lumio;

namespace {

// An account longer than any pane shows at once, its last line the one to find.
QString LongAccount()
{
    QStringList lines;
    for (int k = 1; k <= 40; ++k)
        lines << QStringLiteral("行 %1: 見つかった店舗 %1 件").arg(k);
    lines << QStringLiteral("レポート: /tmp/一覧_レポート.html");
    return lines.join(QLatin1Char('\n'));
}

MessageBoxRequest EndQuestion(std::vector<MessageAction> actions = {})
{
    MessageBoxRequest request{QStringLiteral("情報の取得が完了しました。\n保存したファイルを開きますか？"),
                              QStringLiteral("処理確認"), MsgButtons::YesNo, MsgIcon::Question, true};
    request.defaultNo = true;
    request.detailedText = LongAccount();
    request.actions = std::move(actions);
    return request;
}

QPushButton* ButtonNamed(const DetailsBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons->buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// Whether the last line of `pane` lies inside what the pane shows.
bool LastLineShown(QPlainTextEdit& pane)
{
    QTextCursor end(pane.document());
    end.movePosition(QTextCursor::End);
    const QRect line = pane.cursorRect(end);
    return pane.viewport()->rect().contains(line);
}

} // namespace

class TestDetailsBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detailsShowEveryLine()
    {
        DetailsBox box(EndQuestion());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.details && !box.details->isVisible());
        QCOMPARE(box.details->toPlainText(), LongAccount());

        box.btnDetails->click();
        QVERIFY(box.details->isVisible());
        QCOMPARE(box.btnDetails->text(), QStringLiteral("詳細を隠す..."));
        // More lines than fit: the pane scrolls, and scrolled to its end it shows the last one.
        QScrollBar* bar = box.details->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QVERIFY(!LastLineShown(*box.details));
        bar->setValue(bar->maximum());
        QVERIFY(LastLineShown(*box.details));
        // Lines are not broken: the longest is whole on one line.
        QCOMPARE(box.details->document()->blockCount(), 41);
        QCOMPARE(box.details->lineWrapMode(), QPlainTextEdit::NoWrap);

        // The box can be made larger, and the pane grows with it until every line shows.
        QVERIFY(box.isSizeGripEnabled());
        QVERIFY(box.maximumHeight() > box.height());
        const int allLines = 42 * box.details->fontMetrics().lineSpacing();
        box.resize(box.width() + 100, box.height() + allLines);
        QTRY_COMPARE(bar->maximum(), 0);
        QVERIFY(LastLineShown(*box.details));
    }

    void actionsLeaveTheQuestionOpen()
    {
        QStringList done;
        DetailsBox box(EndQuestion({{QStringLiteral("レポートを開く"), [&] { done << QStringLiteral("report"); }},
                                    {QStringLiteral("フォルダーを開く"), [&] { done << QStringLiteral("folder"); }}}));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QPushButton* report = ButtonNamed(box, QStringLiteral("レポートを開く"));
        QPushButton* folder = ButtonNamed(box, QStringLiteral("フォルダーを開く"));
        QVERIFY(report && folder);
        QVERIFY(!report->isDefault() && !folder->isDefault());
        // No is the default: Enter does not open the file by accident.
        QVERIFY(ButtonNamed(box, QStringLiteral("いいえ(&N)"))->isDefault());

        QTest::mouseClick(report, Qt::LeftButton);
        QTest::mouseClick(folder, Qt::LeftButton);
        QCOMPARE(done, (QStringList{QStringLiteral("report"), QStringLiteral("folder")}));
        QVERIFY(box.isVisible());
        QCOMPARE(box.result(), 0);
    }

    void answerIsTheButtonPressed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("はい") << QStringLiteral("はい(&Y)") << static_cast<int>(MsgAnswer::Yes);
        QTest::newRow("いいえ") << QStringLiteral("いいえ(&N)") << static_cast<int>(MsgAnswer::No);
        QTest::newRow("closed") << QString() << static_cast<int>(MsgAnswer::No);
    }
    void answerIsTheButtonPressed()
    {
        QFETCH(QString, button);
        QFETCH(int, answer);
        // Through the shell of production, as the window asks.
        QTimer::singleShot(0, [button] {
            auto* box = qobject_cast<DetailsBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            if (button.isEmpty())
                box->reject();
            else
                ButtonNamed(*box, button)->click();
        });
        QtWindowShell shell;
        QCOMPARE(static_cast<int>(shell.ShowMessage(nullptr, EndQuestion())), answer);
    }

    void noticeAnswersOk()
    {
        MessageBoxRequest notice{QStringLiteral("該当する情報は見つかりませんでした。"), QStringLiteral("検索終了")};
        notice.detailedText = QStringLiteral("見つかった店舗: 0 件");
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<DetailsBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->buttons->buttons().size(), 2); // OK and the details
            ButtonNamed(*box, QStringLiteral("OK"))->click();
        });
        QtWindowShell shell;
        QCOMPARE(static_cast<int>(shell.ShowMessage(nullptr, notice)), static_cast<int>(MsgAnswer::Ok));
    }
};

QTEST_MAIN(TestDetailsBox)
#include "tst_details_box.moc"
