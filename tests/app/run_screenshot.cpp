// Pictures of a run for a human to look at: the window while a run is in progress, the
// question at its end, and that question with its details open. Runs on a real display
// (scripts/screenshot --run starts one under Xvfb) against the fake services, and writes
// run.png, question.png and details.png into the folder given as its argument.
#include "run_harness.h"

#include "app/application.h"
#include "app/qt_window_shell.h"

#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace lumio;
using namespace lumio::test;

namespace {

bool GrabScreen(const QString& file)
{
    // The window sits at the screen's top-left corner; its frame adds a little.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 640, 500);
    return shot.save(file);
}

// The box's 「詳細を表示...」 button.
QAbstractButton* DetailsButton(QWidget& box)
{
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
        if (button->text().contains(QStringLiteral("詳細")) || button->text().contains(QStringLiteral("Details")))
            return button;
    }
    return nullptr;
}

bool GrabBox(QWidget& box, const QString& file)
{
    const QRect frame = box.frameGeometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(file);
}

} // namespace

int main(int argc, char** argv)
{
    LumioApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: run_screenshot OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    RunHarness run;
    // Every pair reads its places' pages, so that the hold below falls inside the run.
    run.reuseFetched = false;
    run.ServePlaces();
    MainWindow& w = run.Start();
    w.move(0, 0);
    // Three cities of 東京都 and two categories: six pairs; held on the fourth search.
    run.Tick({12}, {1, 2});
    run.AnswerSaveAs(QStringLiteral("places.csv"));
    const int kWaitBeforeFourthPairDetail = 2 + 3 * 5; // home, then 5 waits per pair
    run.gate.HoldAtWait(kWaitBeforeFourthPairDetail);
    run.ClickStart();
    QTest::qWait(500);
    const bool during = GrabScreen(out.filePath(QStringLiteral("run.png")));

    // The end of the run: the question in a real box, photographed, then its details
    // opened and photographed, then answered No.
    bool question = false;
    bool details = false;
    QtWindowShell realBoxes;
    run.window.shell.onMessage = [&](const MessageBoxRequest& request) {
        QTimer::singleShot(800, [&] {
            question = GrabScreen(out.filePath(QStringLiteral("question.png")));
            QWidget* box = QApplication::activeModalWidget();
            if (QAbstractButton* button = box ? DetailsButton(*box) : nullptr)
                button->click();
            QTimer::singleShot(800, [&, box] {
                if (box) {
                    details = GrabBox(*box, out.filePath(QStringLiteral("details.png")));
                    box->close();
                }
            });
        });
        realBoxes.ShowMessage(&w, request);
    };
    run.gate.Release();
    const bool ended = QTest::qWaitFor([&] { return !w.worker_ && w.btnAction->isEnabled(); }, 30000);
    std::printf("run.png %s, question.png %s, details.png %s\n", during ? "written" : "failed",
                question ? "written" : "failed", details ? "written" : "failed");
    return during && question && details && ended ? 0 : 1;
}
