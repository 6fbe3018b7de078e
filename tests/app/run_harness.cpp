#include "run_harness.h"
#include "event_timeout.h"

#include "tempdir.h"

#include "engine/run/harvestworker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace lumio::test {

void WaitGate::HoldAtWait(int index)
{
    {
        const std::lock_guard lock(mutex_);
        holdAt_ = index;
    }
    // A worker held at another wait goes on.
    changed_.notify_all();
}

void WaitGate::Release()
{
    {
        const std::lock_guard lock(mutex_);
        holdAt_ = -1;
    }
    changed_.notify_all();
}

bool WaitGate::Holding()
{
    const std::lock_guard lock(mutex_);
    return holding_;
}

std::vector<int> WaitGate::Waits()
{
    const std::lock_guard lock(mutex_);
    return waits_;
}

void WaitGate::Wait(int milliseconds)
{
    std::unique_lock lock(mutex_);
    waits_.push_back(milliseconds);
    const int index = static_cast<int>(waits_.size()) - 1;
    if (index != holdAt_)
        return;
    holding_ = true;
    changed_.wait(lock, [&] { return holdAt_ != index; });
    holding_ = false;
}

RunHarness::RunHarness()
{
    window.shell.saveAnswer.reset();
}

RunHarness::~RunHarness()
{
    // A held worker must be able to finish when the window goes.
    gate.Release();
}

void RunHarness::ServePlaces()
{
    service.Serve("/", FakeReply::Text(Fixture("home.html")));
    service.Serve("/proxy/search", FakeReply::Text(Fixture("search_two.json")));
    service.Serve("/v3/place/G1", FakeReply::Text(Fixture("detail_full.html")));
    service.Serve("/v3/place/G2", FakeReply::Text(Fixture("detail_small.html")));
    service.Serve("/PostanWs.aspx", FakeReply::Text(Fixture("postal_first_line.xml")));
}

void RunHarness::ServeNothing()
{
    service.Serve("/", FakeReply::Text(Fixture("home.html")));
    service.Serve("/proxy/search", FakeReply::Text(Fixture("search_empty.json")));
}

MainWindow& RunHarness::Start(const std::string& origin, const std::string& missingKey)
{
    std::string settings = "[Service]\r\n";
    for (const char* key : {"WebHost", "PlaceHost", "LocalSearchHost", "PostalHost"}) {
        if (missingKey != key)
            settings += std::string(key) + "=" + origin + "\r\n";
    }
    if (outageMinutes)
        settings += "OutageMinutes=" + std::to_string(*outageMinutes) + "\r\n";
    settings += "[Config]\r\nSort=0\r\nOption1=0\r\nArea=0\r\nSelArea=" + std::string(47, '0')
              + "\r\nCategory=" + std::string(kFixtureNodeCount, '0') + "\r\n";
    window.WriteSettings(settings);
    // Set before the window is shown: a run continued at start-up uses it too.
    return window.Start([this](MainWindow& w) {
        w.SetEngineDepsFactory([this](const ServiceOrigins& origins, const std::filesystem::path& scratchFile) {
            EngineDeps deps = ProductionEngineDeps(origins, scratchFile, 10000);
            deps.wait = [this](int milliseconds) { gate.Wait(milliseconds); };
            if (instantPauses)
                deps.pause = [this](int milliseconds, const std::atomic<bool>&) { pausedMs += milliseconds; };
            deps.today = [] { return std::string("20240131"); };
            deps.reuseFetched = reuseFetched;
            return deps;
        });
    });
}

void RunHarness::Tick(std::initializer_list<int> areaRows, std::initializer_list<int> nodes)
{
    MainWindow& w = window.Window();
    for (int row : areaRows)
        ClickAreaBox(w, row);
    if (nodes.size() > 0)
        w.TreeView->expandAll();
    for (int node : nodes)
        ClickNodeBox(w, node);
}

QString RunHarness::AnswerSaveAs(const QString& name)
{
    const QString path = window.dir.filePath(name);
    window.shell.saveAnswer = path;
    return path;
}

void RunHarness::ClickStart()
{
    MainWindow& w = window.Window();
    QTest::mouseClick(w.btnAction, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(gate.Holding() || !w.worker_, kEventTimeoutMs);
}

QString RunHarness::StartHeldAtFirstPlace(const QString& name)
{
    ServePlaces();
    Start();
    Tick({kHokkaido}, {kRamen});
    const QString path = AnswerSaveAs(name);
    gate.HoldAtWait(kWaitBeforeFirstPlaceDetail);
    ClickStart();
    return path;
}

bool RunHarness::WaitForRunEnd()
{
    MainWindow& w = window.Window();
    return QTest::qWaitFor([&] { return !w.worker_ && w.btnAction->isEnabled(); }, kEventTimeoutMs);
}

std::string RunHarness::EnabledStates()
{
    const MainWindow& w = window.Window();
    std::string states;
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             w.btnAction, w.btnCancel, w.btnClear, w.lblSort, w.cmbArea, w.cmbSort, w.chkArea, w.chkItem,
             w.payPayOnlyBox, w.uniqueRowsBox, w.lstArea, w.TreeView, w.collapseAllButton, w.expandAllButton})
        states += control->isEnabled() ? '1' : '0';
    return states;
}

QStringList RunHarness::MessageTexts() const
{
    QStringList texts;
    for (const MessageBoxRequest& message : window.shell.messages)
        texts << message.text;
    return texts;
}

} // namespace lumio::test
