#include "app/application.h"

#include "app/qt_window_shell.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

namespace lumio {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("lumiomap"));
    // No display name: Qt would append it to every caption, "Error" boxes included.
    setDesktopFileName(QStringLiteral("lumiomap"));
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    setFont(font);
    InstallJapaneseTranslation(*this);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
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
