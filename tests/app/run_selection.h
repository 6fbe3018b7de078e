// A whole selection of the window set in one step, what the controls show of it, and a
// run stopped part way, for tests of runs that are continued.
#pragma once

#include "run_harness.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace lumio::test {

struct Selection {
    int areaIndex = 0; // of the prefecture combo
    QList<int> areas;  // ticked rows of the area list
    QList<int> nodes;  // ticked small categories
    int sort = 0;
    bool payPay = false;
    bool oneRowPerPlace = false;
};

// Sets the selection in the harness's window as a user would.
void Select(RunHarness& run, const Selection& selection);

// What the controls show of the selection, as one line.
QString SelectionShown(const MainWindow& window);

// The question at start-up that offers to continue the run of the file `output`.
QString OfferText(const QString& output, int pairsDone, int pairsTotal, int rows);

// Starts a run to `name` in the test folder and cancels it (answered Yes) at wait
// `holdAt` of the run; true once that run is over.
bool RunAndCancelAt(RunHarness& run, const QString& name, int holdAt);

} // namespace lumio::test

Q_DECLARE_METATYPE(lumio::test::Selection)
