#include "app/detailsbox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace lumio {
namespace {

// Full-width characters the details pane is wide enough for, and the lines it shows
// before it scrolls; the user can make it larger.
constexpr int kDetailColumns = 60;
constexpr int kDetailLines = 14;

QStyle::StandardPixmap IconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MsgIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MsgIcon::Information:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

QString DetailsCaption(bool shown)
{
    return shown ? QStringLiteral("詳細を隠す...") : QStringLiteral("詳細を表示...");
}

} // namespace

DetailsBox::DetailsBox(const MessageBoxRequest& request, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgDetails"));
    setWindowTitle(request.caption);
    setAttribute(Qt::WA_WindowPropagation);
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, request.topmost);
    setSizeGripEnabled(true);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(IconOf(request.icon), nullptr, this).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* text = new QLabel(request.text, this);
    text->setObjectName(QStringLiteral("lblText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    buttons = new QDialogButtonBox(this);
    if (request.buttons == MsgButtons::YesNo) {
        QPushButton* yes = buttons->addButton(QStringLiteral("はい(&Y)"), QDialogButtonBox::YesRole);
        QPushButton* no = buttons->addButton(QStringLiteral("いいえ(&N)"), QDialogButtonBox::NoRole);
        connect(yes, &QPushButton::clicked, this, [this] {
            answer_ = MsgAnswer::Yes;
            accept();
        });
        connect(no, &QPushButton::clicked, this, [this] {
            answer_ = MsgAnswer::No;
            reject();
        });
        (request.defaultNo ? no : yes)->setDefault(true);
        (request.defaultNo ? no : yes)->setFocus();
    } else {
        answer_ = MsgAnswer::Ok;
        QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        ok->setDefault(true);
    }
    // Actions do their work and leave the box open: the question is still to be answered.
    for (const MessageAction& action : request.actions) {
        QPushButton* button = buttons->addButton(action.caption, QDialogButtonBox::ActionRole);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [run = action.run] {
            if (run)
                run();
        });
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1);
    layout->addWidget(text, 0, 1);
    layout->setColumnStretch(1, 1);
    if (!request.detailedText.isEmpty()) {
        btnDetails = new QPushButton(DetailsCaption(false), this);
        btnDetails->setObjectName(QStringLiteral("btnDetails"));
        btnDetails->setCheckable(true);
        btnDetails->setAutoDefault(false);
        buttons->addButton(btnDetails, QDialogButtonBox::ActionRole);
        connect(btnDetails, &QPushButton::toggled, this, &DetailsBox::ShowDetails);

        details = new QPlainTextEdit(request.detailedText, this);
        details->setObjectName(QStringLiteral("txtDetails"));
        details->setReadOnly(true);
        details->setLineWrapMode(QPlainTextEdit::NoWrap);
        details->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        details->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        details->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const QFontMetrics metrics = details->fontMetrics();
        const int chrome = 2 * details->frameWidth() + 2 * static_cast<int>(details->document()->documentMargin())
                         + details->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QSize screen = (parent ? parent->screen() : QApplication::primaryScreen())->availableGeometry().size();
        details->setMinimumWidth(std::min(metrics.horizontalAdvance(QString(kDetailColumns, QChar(0x3000))) + chrome,
                                          screen.width() * 9 / 10));
        const int lines = std::min(static_cast<int>(request.detailedText.count(QLatin1Char('\n'))) + 1, kDetailLines);
        details->setMinimumHeight(std::min(lines * metrics.lineSpacing() + chrome, screen.height() / 2));
        details->hide();
        layout->addWidget(buttons, 1, 1);
        layout->addWidget(details, 2, 0, 1, 2);
        layout->setRowStretch(2, 1);
    } else {
        layout->addWidget(buttons, 1, 1);
    }
}

void DetailsBox::ShowDetails(bool shown)
{
    btnDetails->setText(DetailsCaption(shown));
    details->setVisible(shown);
    adjustSize();
}

} // namespace lumio
