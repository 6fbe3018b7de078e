// The application object: title, Japanese translation of Qt's own texts, the Gothic
// font, and the error box for errors that escape an event handler.
#pragma once

#include <QApplication>
#include <QIcon>

namespace lumio {

class LumioApplication final : public QApplication {
public:
    LumioApplication(int& argc, char** argv);

    // An error escaping an event handler is shown in the standard error box and the
    // message loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program's icon in every size it is drawn at (title bar, task switcher, dock).
QIcon ProgramIcon();

// Loads qtbase_ja from Qt's translations folder; false when it is not installed.
bool InstallJapaneseTranslation(QApplication& app);

} // namespace lumio
