#include "app/application.h"

#include "app/qt_window_shell.h"

#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

// The resource of a static library is registered by hand; outside any namespace, as Qt asks.
static void RegisterIconResource()
{
    Q_INIT_RESOURCE(lumiomap);
}

namespace lumio {

QIcon ProgramIcon()
{
    RegisterIconResource();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/lumiomap-%1.png").arg(size), QSize(size, size));
    return icon;
}

LumioApplication::LumioApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("lumiomap"));
    // No display name: Qt would append it to every caption, error boxes included.
    setDesktopFileName(QStringLiteral("lumiomap"));
    // The same picture as the installed theme icon the desktop file names.
    setWindowIcon(ProgramIcon());
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    setFont(font);
    InstallJapaneseTranslation(*this);
}

bool LumioApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowStandardErrorBox(nullptr, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowStandardErrorBox(nullptr, QString());
    }
    return false;
}

bool InstallJapaneseTranslation(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

} // namespace lumio
