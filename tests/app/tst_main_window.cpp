// The main window's layout and start-up with and without the reference database
// (closing during a run: tst_run_control).
#include "event_timeout.h"
#include "window_harness.h"

#include "app/application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>

using namespace lumio;
using namespace lumio::test;

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlsSitWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("chkArea") << "chkArea" << QRect(11, 13, 86, 14) << " エリア選択" << true;
        QTest::newRow("cmbArea") << "cmbArea" << QRect(138, 9, 125, 20) << "（全都道府県）" << true;
        QTest::newRow("lstArea") << "lstArea" << QRect(8, 32, 255, 292) << "" << true;
        QTest::newRow("cmbSort") << "cmbSort" << QRect(48, 335, 105, 20) << "オススメ順" << true;
        QTest::newRow("chkOpt1") << "chkOpt1" << QRect(165, 327, 100, 17) << "PayPay可のみ" << true;
        QTest::newRow("chkOpt2") << "chkOpt2" << QRect(165, 345, 100, 17) << "重複を除く" << true;
        QTest::newRow("btnAction") << "btnAction" << QRect(8, 366, 128, 27) << "取得開始 (&R)" << true;
        QTest::newRow("btnClear") << "btnClear" << QRect(136, 366, 127, 27) << "クリア (&N)" << true;
        QTest::newRow("btnCancel") << "btnCancel" << QRect(8, 393, 255, 27) << "キャンセル (&C)" << false;
        QTest::newRow("chkItem") << "chkItem" << QRect(272, 13, 80, 14) << " 業種選択" << true;
        QTest::newRow("spbCollapse") << "spbCollapse" << QRect(553, 15, 15, 15) << "+" << true;
        QTest::newRow("spbExpand") << "spbExpand" << QRect(569, 15, 15, 15) << "-" << true;
        QTest::newRow("TreeView") << "TreeView" << QRect(269, 32, 315, 388) << "" << true;
        QTest::newRow("prgBar") << "prgBar" << QRect(0, 436, 592, 16) << "" << true;
    }

    void controlsSitWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        WindowHarness harness;
        MainWindow& w = harness.Start();
        auto* control = w.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->isEnabled(), enabled);
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            text = combo->currentText();
        QCOMPARE(text, caption);
    }

    void windowFrameAndLabels()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        QCOMPARE(w.windowTitle(), QStringLiteral("Lumioマップ情報取得ソフト"));
        QCOMPARE(w.size(), QSize(592, 452));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w.font().pixelSize(), 12);
        QCOMPARE(w.lblSort->text(), QStringLiteral("出力 : "));
        QCOMPARE(w.lblSort->pos(), QPoint(12, 339));
        QCOMPARE(w.lblStatus->text(), QStringLiteral("\u3000\u3000"));
        QCOMPARE(w.lblStatus->geometry().right() + 1, 584);
        w.SetStatusText(QStringLiteral("ページ情報を取得中です。しばらくお待ちください。"));
        QCOMPARE(w.lblStatus->geometry().right() + 1, 584);
        QCOMPARE(w.lblStatus->y(), 423);
        QCOMPARE(w.cmbArea->count(), 48);
        QCOMPARE(w.cmbArea->itemText(13), QStringLiteral("東京都"));
        QCOMPARE(w.cmbArea->itemText(47), QStringLiteral("沖縄県"));
        QCOMPARE(w.cmbSort->count(), 4);
        QCOMPARE(w.cmbSort->itemText(2), QStringLiteral("口コミの多い順"));
        QCOMPARE(w.expandAllButton->property("Tag").toInt(), 1);
        QCOMPARE(w.collapseAllButton->property("Tag").toInt(), 2);
        QCOMPARE(w.prgBar->value(), 0);
        QVERIFY(!w.chkArea->isChecked() && !w.chkItem->isChecked() && !w.payPayOnlyBox->isChecked());
    }

    void dropDownListsShowAtMostTwentyRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::newRow("cmbArea: 48 entries, 20 in view") << "cmbArea" << 20;
        QTest::newRow("cmbSort: all 4 entries") << "cmbSort" << 4;
    }

    void dropDownListsShowAtMostTwentyRows()
    {
        QFETCH(QString, name);
        QFETCH(int, rows);
        WindowHarness harness;
        MainWindow& w = harness.Start();
        auto* combo = w.findChild<QComboBox*>(name);
        QVERIFY(combo);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), lumio::test::kEventTimeoutMs);
        const int rowHeight = view->sizeHintForRow(0);
        QVERIFY(rowHeight > 0);
        QCOMPARE(view->viewport()->height() / rowHeight, rows);
        combo->hidePopup();
    }

    void areaRowsAreSixteenPixelsHigh()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        for (int row : {0, 1, 46})
            QCOMPARE(w.lstArea->visualItemRect(w.lstArea->item(row)).height(), 16);
        QCOMPARE(w.lstArea->visualItemRect(w.lstArea->item(1)).top(), 16);
    }

    void tabKeyFollowsTheLayoutOrder()
    {
        WindowHarness harness;
        MainWindow& w = harness.Start();
        QVERIFY(QTest::qWaitForWindowActive(&w, lumio::test::kEventTimeoutMs));
        w.chkArea->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        // btnCancel is disabled while idle and takes no focus.
        QCOMPARE(visited.join(QLatin1Char(',')),
                 QStringLiteral("chkArea,cmbArea,lstArea,cmbSort,chkItem,TreeView,btnAction,btnClear,chkOpt1,chkOpt2"));
    }

    void qtDialogsSpeakJapanese()
    {
        QVERIFY(InstallJapaneseTranslation(*qApp));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
    }

    void programIconHasEverySizeTheDocksDraw()
    {
        const QIcon icon = ProgramIcon();
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QImage picture = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(picture.size(), QSize(size, size));
            // The picture's centre is drawn, not transparent.
            QVERIFY2(qAlpha(picture.pixel(size / 2, size / 2)) == 255, qPrintable(QString::number(size)));
        }
    }

    void missingDatabaseIsReportedAndEndsWithoutSettings()
    {
        WindowHarness harness(false);
        MainWindow& w = harness.Start();
        QVERIFY(!w.referenceDataFound);
        QCOMPARE(harness.shell.messages.size(), std::size_t(1));
        const MessageBoxRequest& box = harness.shell.messages.front();
        QCOMPARE(box.text, QStringLiteral("DBファイルの設定が正しくありません。\n管理者に確認してください。"));
        QCOMPARE(box.caption, QStringLiteral("設定エラー"));
        QVERIFY(box.buttons == MsgButtons::Ok && box.icon == MsgIcon::Information && box.topmost);
        QCOMPARE(harness.shell.endRequests, 1);
        QVERIFY(w.close());
        QVERIFY(!std::filesystem::exists(harness.SettingsFile()));
    }

    void unreadableDatabaseIsShownAndStartUpGoesOn()
    {
        WindowHarness harness(false);
        std::ofstream(harness.ProgramDir() / "db" / "lmp_data.db") << "not a database at all";
        MainWindow& w = harness.Start();
        QVERIFY(w.referenceDataFound);
        QCOMPARE(harness.shell.errors.size(), std::size_t(1));
        QVERIFY(!harness.shell.errors.front().isEmpty());
        QCOMPARE(w.NodeCount(), 0);
        QCOMPARE(harness.shell.endRequests, 0);
        QCOMPARE(w.lstArea->currentRow(), 0); // the settings step ran
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
