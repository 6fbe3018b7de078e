// The window's controls: captions, items, initial states, pixel geometry, tab order, and
// which of them a run leaves enabled.
#include "app/mainwindow.h"

#include "app/prefectures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace lumio {
namespace {

// The window has this fixed client size, and the progress bar runs along its bottom edge: its top
// is 452 - 16 = 436, across all 592 pixels.
constexpr int kClientWidth = 592;
constexpr int kClientHeight = 452;
// The status line's right edge is x 584, the tree's right edge (269 + 315), with its top at y 423
// in the row under the buttons.
constexpr int kStatusRight = 584;
constexpr int kStatusTop = 423;
constexpr int kProgressHeight = 16;

// Sizes are set in pixels, not points, and the families are tried in the order given.
QFont GothicFont(int pixelSize)
{
    QFont font;
    // Proportional Gothic first, the fixed-pitch one as fallback.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(pixelSize);
    return font;
}

// Each control is created as a child of `parent`, so Qt deletes it with the window, and it gets
// the given object name.
template <class W>
W* Make(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A flat button that never takes the focus, so SetTabOrder leaves it out; `tag` is stored in the
// dynamic property "Tag".
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const char* caption, int tag)
{
    auto* button = Make<QToolButton>(parent, name);
    button->setText(QString::fromLatin1(caption));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(GothicFont(20));
    button->setProperty("Tag", tag);
    return button;
}

// A drop-down list below the box showing at most `rows` entries, whatever the style's
// own habit (some styles open a list as tall as the screen over the box).
void MakeDropDownList(QComboBox* combo, int rows)
{
    // With combobox-popup set to 0, Qt shows a plain list below the box, where setMaxVisibleItems
    // takes effect.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    combo->setMaxVisibleItems(rows);
}

} // namespace

void MainWindow::CreateControls()
{
    setWindowTitle(QStringLiteral("Lumioマップ情報取得ソフト"));
    // There is no maximize hint, and setFixedSize below keeps the window from being resized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(GothicFont(12));

    chkArea = Make<QCheckBox>(this, "chkArea");
    chkArea->setText(QStringLiteral(" エリア選択"));

    cmbArea = Make<QComboBox>(this, "cmbArea");
    MakeDropDownList(cmbArea, 20);
    // Entry 0 is the all-prefectures item, so prefecture i in kPrefectureNames sits at combo index
    // i + 1.
    cmbArea->addItem(QStringLiteral("（全都道府県）"));
    for (const char* name : kPrefectureNames)
        cmbArea->addItem(QString::fromUtf8(name));
    cmbArea->setCurrentIndex(0);

    lstArea = Make<QListWidget>(this, "lstArea");
    lstArea->setFont(GothicFont(13));
    lstArea->setAttribute(Qt::WA_InputMethodEnabled, false);
    lstArea->setUniformItemSizes(true);
    {
        // The guard raises programTicking_ by one for this block and restores the old value when
        // the block ends, even if AppendAreaItem throws; because it is a counter, such blocks can
        // nest.
        const QScopedValueRollback guard(programTicking_, programTicking_ + 1);
        for (const char* name : kPrefectureNames)
            AppendAreaItem(QString::fromUtf8(name));
    }

    lblSort = Make<QLabel>(this, "lblSort");
    lblSort->setText(QStringLiteral("出力 : "));

    cmbSort = Make<QComboBox>(this, "cmbSort");
    MakeDropDownList(cmbSort, 20);
    cmbSort->setAttribute(Qt::WA_InputMethodEnabled, false);
    cmbSort->addItems({QStringLiteral("オススメ順"), QStringLiteral("評価の高い順"), QStringLiteral("口コミの多い順"),
                       QStringLiteral("近い順")});
    cmbSort->setCurrentIndex(0);

    payPayOnlyBox = Make<QCheckBox>(this, "chkOpt1");
    payPayOnlyBox->setText(QStringLiteral("PayPay可のみ"));
    uniqueRowsBox = Make<QCheckBox>(this, "chkOpt2");
    uniqueRowsBox->setText(QStringLiteral("重複を除く"));
    btnOptions = Make<QToolButton>(this, "btnOptions");
    btnOptions->setText(QStringLiteral("詳細オプション…"));
    btnLastReportPage = Make<QToolButton>(this, "btnLastReportPage");
    btnLastReportPage->setText(QStringLiteral("前回のレポート"));
    btnLastReportPage->setEnabled(false);
    lblOptions = Make<QLabel>(this, "lblOptions");
    lblPairs = Make<QLabel>(this, "lblPairs");
    // This must come after lblOptions is created, because SetRunOptions writes the options caption
    // into that label.
    SetRunOptions(runOptions_);

    btnAction = Make<QPushButton>(this, "btnAction");
    btnAction->setText(QStringLiteral("取得開始 (&R)"));
    btnClear = Make<QPushButton>(this, "btnClear");
    btnClear->setText(QStringLiteral("クリア (&N)"));
    btnCancel = Make<QPushButton>(this, "btnCancel");
    btnCancel->setText(QStringLiteral("キャンセル (&C)"));
    btnCancel->setEnabled(false);
    // With auto-default off, none of the three buttons becomes the default one that Enter presses.
    for (QPushButton* button : {btnAction, btnClear, btnCancel})
        button->setAutoDefault(false);

    chkItem = Make<QCheckBox>(this, "chkItem");
    chkItem->setText(QStringLiteral(" 業種選択"));

    // The "+" button carries tag 2 and the "-" button tag 1, both read back through the "Tag"
    // property.
    collapseAllButton = MakeSpeedButton(this, "spbCollapse", "+", 2);
    expandAllButton = MakeSpeedButton(this, "spbExpand", "-", 1);

    TreeView = Make<QTreeWidget>(this, "TreeView");
    TreeView->setFont(GothicFont(13));
    TreeView->setHeaderHidden(true);
    TreeView->setColumnCount(1);
    TreeView->setIndentation(15);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The single column grows to its longest text instead of stretching, so long names get a
    // horizontal scroll bar rather than being cut.
    TreeView->header()->setStretchLastSection(false);
    TreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    {
        // The selected node stays marked while another control has the focus.
        QPalette palette = TreeView->palette();
        // The Active colours are copied into the Inactive group, so the highlight looks the same
        // whether or not the tree has the focus.
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
        TreeView->setPalette(palette);
    }

    lblStatus = Make<QLabel>(this, "lblStatus");
    lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    prgBar = Make<QProgressBar>(this, "prgBar");
    prgBar->setTextVisible(false);
    // The range 0 to 100 makes every value set on the bar a percentage.
    prgBar->setRange(0, 100);
    prgBar->setValue(0);

    // Placement has to come first: SetStatusText positions the label from its own width, and two
    // ideographic spaces give it a width before any status exists.
    PlaceControls();
    SetStatusText(QStringLiteral("\u3000\u3000"));
    SetTabOrder();
}

void MainWindow::PlaceControls()
{
    chkArea->setGeometry(11, 13, 86, 14);
    cmbArea->setGeometry(138, 9, 125, 20);
    // The list gives one row to the two options, stacked beside the order.
    lstArea->setGeometry(8, 32, 255, 292);
    lblSort->adjustSize();
    lblSort->move(12, 339);
    cmbSort->setGeometry(48, 335, 105, 20);
    payPayOnlyBox->setGeometry(165, 327, 100, 17);
    uniqueRowsBox->setGeometry(165, 345, 100, 17);
    btnAction->setGeometry(8, 366, 128, 27);
    btnClear->setGeometry(136, 366, 127, 27);
    btnCancel->setGeometry(8, 393, 255, 27);
    // The row under the buttons, which the status line has to itself during a run.
    btnOptions->setGeometry(8, 420, 104, 15);
    // The button is at least 90 px wide, or wider if its caption needs it; lblOptions then starts
    // 7 px past its right edge, so the caption follows the button.
    btnLastReportPage->setGeometry(114, 420, std::max(btnLastReportPage->sizeHint().width(), 90), 15);
    lblOptions->move(btnLastReportPage->geometry().right() + 7, 421);
    chkItem->setGeometry(272, 13, 80, 14);
    collapseAllButton->setGeometry(553, 15, 15, 15);
    expandAllButton->setGeometry(569, 15, 15, 15);
    TreeView->setGeometry(269, 32, 315, 388);
    // The bar spans the full client width along the bottom: y 436, height 16.
    prgBar->setGeometry(0, kClientHeight - kProgressHeight, kClientWidth, kProgressHeight);
}

void MainWindow::SetStatusText(const QString& text)
{
    lblStatus->setText(text);
    lblStatus->adjustSize();
    // The label is fitted to its text and then right-aligned by position; a label 100 px wide
    // lands at x 484, ending at 584.
    lblStatus->move(kStatusRight - lblStatus->width(), kStatusTop);
}

void MainWindow::SetInputControlsEnabled(bool enabled)
{
    // Cancel is always the opposite of Start: it is enabled only while input is disabled.
    btnAction->setEnabled(enabled);
    btnCancel->setEnabled(!enabled);
    // btnLastReportPage is missing from this list: during a run it is hidden instead, so the
    // enabled state set by UpdateLastReportPageButton survives the run.
    for (QWidget* control : std::initializer_list<QWidget*>{btnClear, lblSort, cmbArea, cmbSort, chkArea, chkItem,
                                                            payPayOnlyBox, uniqueRowsBox, lstArea, TreeView,
                                                            collapseAllButton, expandAllButton, btnOptions})
        control->setEnabled(enabled);
    // A run's status, long as it may be, has the row under the buttons to itself.
    for (QWidget* control : std::initializer_list<QWidget*>{btnOptions, btnLastReportPage, lblOptions, lblPairs})
        control->setVisible(enabled);
}

void MainWindow::SetTabOrder()
{
    // Focus order of the layout; labels, speed buttons and the bar take no focus.
    QWidget* order[] = {chkArea,  cmbArea,   lstArea,       cmbSort,       chkItem,    TreeView,         btnAction,
                        btnClear, btnCancel, payPayOnlyBox, uniqueRowsBox, btnOptions, btnLastReportPage};
    // Each neighbouring pair is linked in turn, so 13 widgets take 12 setTabOrder calls.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The bar is kept out of the focus chain as well.
    prgBar->setFocusPolicy(Qt::NoFocus);
}

} // namespace lumio
