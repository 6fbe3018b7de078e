#include "window_harness.h"
#include "event_timeout.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumio::test {

WindowHarness::WindowHarness(bool withDatabase)
{
    if (!dir.isValid())
        throw std::runtime_error("no temporary directory");
    if (withDatabase)
        CreateFixtureDatabase(ProgramDir());
    else
        std::filesystem::create_directories(ProgramDir() / "db");
}

WindowHarness::~WindowHarness() = default;

std::filesystem::path WindowHarness::ProgramDir() const
{
    return std::filesystem::path(dir.path().toStdString()) / "program";
}

std::filesystem::path WindowHarness::SettingsFile() const
{
    return ProgramDir() / "db" / "lmp.ini";
}

void WindowHarness::WriteSettings(const std::string& content) const
{
    std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
    out << content;
}

std::string WindowHarness::ReadSettings() const
{
    std::ifstream in(SettingsFile(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

MainWindow& WindowHarness::Start(const std::function<void(MainWindow&)>& prepare)
{
    window_.reset();
    window_ = std::make_unique<MainWindow>(shell, ProgramDir());
    if (prepare)
        prepare(*window_);
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get(), kEventTimeoutMs))
        throw std::runtime_error("window not exposed");
    QCoreApplication::sendPostedEvents(window_.get(), WM_AFTERSHOW);
    return *window_;
}

namespace {

QStyleOptionViewItem ItemOption(QAbstractItemView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(view->font());
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.checkState = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    return option;
}

} // namespace

QPoint CheckBoxCenter(QAbstractItemView* view, const QModelIndex& index)
{
    const QStyleOptionViewItem option = ItemOption(view, index);
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
}

QPoint TextPoint(QAbstractItemView* view, const QModelIndex& index)
{
    const QStyleOptionViewItem option = ItemOption(view, index);
    const QRect text = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    return QPoint(text.left() + 8, text.center().y());
}

void ClickNodeBox(MainWindow& window, int nodeIndex)
{
    QTreeWidget* tree = window.TreeView;
    const QModelIndex index = tree->indexFromItem(window.Node(nodeIndex));
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CheckBoxCenter(tree, index));
}

void ClickAreaBox(MainWindow& window, int row)
{
    QListWidget* list = window.lstArea;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxCenter(list, index));
}

std::string NodeTicks(const MainWindow& window)
{
    std::string ticks;
    for (int k = 0; k < window.NodeCount(); ++k)
        ticks += window.GetNodeChecked(window.Node(k)) ? '1' : '0';
    return ticks;
}

std::string AreaTicks(const MainWindow& window)
{
    std::string ticks;
    for (int k = 0; k < window.AreaCount(); ++k)
        ticks += window.IsAreaChecked(k) ? '1' : '0';
    return ticks;
}

} // namespace lumio::test
