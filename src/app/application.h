// The application object: title, Japanese translation of Qt's own texts, the Gothic
// font, and the error box for errors that escape an event handler.
#pragma once

#include <QApplication>

namespace lumio {

class TApplication final : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // An error escaping an event handler is shown in the standard error box and the
    // message loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Loads qtbase_ja from Qt's translations folder; false when it is not installed.
bool InstallJapaneseTranslation(QApplication& app);

} // namespace lumio
