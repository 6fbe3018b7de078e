// Before a start: the pairs the ticked selection makes and the least time they take, from
// the reference database alone (no request), kept up to date as the ticks change.
#include "app/mainwindow.h"

#include "common/codepage.h"
#include "engine/job/arealist.h"
#include "engine/job/pairplan.h"
#include "engine/run/leasttime.h"
#include "refdb/refdb.h"

#include <QLabel>

namespace lumio {
namespace {

constexpr int kPairsRight = 584;
constexpr int kPairsTop = 423;

} // namespace

void MainWindow::UpdatePairEstimate()
{
    QString text;
    if (referenceDataFound && !ending_) {
        const HarvestJob job = BuildJob();
        int pairs = 0;
        if (!job.area.ticked.empty() && !job.categoryIndexList.empty()) {
            try {
                pairs = static_cast<int>(PlanPairs(BuildAreaLines(job.area, Database()), job).pairs.size());
            } catch (const RefDbError&) {
                // The start reports the database; the line just stays away.
                pairs = -1;
            }
        }
        if (pairs >= 0)
            text = QString::fromStdString(PairsAndLeastTimeText(pairs));
    }
    lblPairs->setText(text);
    lblPairs->setToolTip(text.isEmpty() ? QString()
                                        : QStringLiteral("検索 1 回ごとの固定の待ち時間から見積もった最短の時間です。"
                                                         "店舗ページを読む店舗 1 件ごとに約 %1 秒が加わります。")
                                              .arg(QString::fromStdString(SecondsText(NewPlaceWaitMs()))));
    lblPairs->adjustSize();
    lblPairs->move(kPairsRight - lblPairs->width(), kPairsTop);
}

} // namespace lumio
