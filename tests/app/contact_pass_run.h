// A run through the window whose first place links to a shop's own site on 127.0.0.1, for the
// tests of the contact pass: the site, the run with the option set, and what the pass wrote.
#pragma once

#include "run_harness.h"

#include <QStringList>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace lumio::test {

// The caption of the pass's end message.
inline const QString kPassCaption = QStringLiteral("連絡先の取得");

// The shop's own site: robots.txt, a home page with an e-mail address and a link to the
// contact page, which holds an inquiry form. A stalled home page answers nothing until the
// pass gives up on it.
class ShopSite {
public:
    explicit ShopSite(bool stallHome = false) { Serve(stallHome); }
    void Serve(bool stallHome);
    // The paths asked for, in order.
    QStringList Paths() const;

    FakeService service;
};

// A run over 北海道 and ラーメン whose first place links to the shop's site.
struct PassRun {
    explicit PassRun(bool stallHome = false) : site(stallHome) {}

    // A fresh window with the option set to `contacts` through the options dialog and sites
    // on private addresses allowed; 北海道 and ラーメン ticked, the save dialog answering
    // shops.csv.
    MainWindow& Prepare(bool contacts);

    std::string ContactCsv() const;
    std::string Journal() const;
    std::filesystem::path Settings() const { return run.window.SettingsFile(); }
    const MessageBoxRequest& LastMessage() const { return run.window.shell.messages.back(); }
    // The rows of the contact CSV (UTF-8), header first; empty when there is none.
    QStringList CsvLines() const;
    // The contact CSV of the run: the shop with a site found, the one without none.
    QStringList ExpectedCsvLines() const;

    RunHarness run;
    ShopSite site;
    std::string output;
};

QStringList Texts(std::initializer_list<const char*> texts);
bool Exists(const std::string& path);
// The captions of `messages` from index `from` on.
QStringList Captions(const std::vector<MessageBoxRequest>& messages, std::size_t from = 0);

} // namespace lumio::test
