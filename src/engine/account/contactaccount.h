// The account of a contact pass: what was visited and found, shown by the window, printed
// by the runner and written as the JSON object "contacts" (its keys are a published interface).
#pragma once

#include <string>

namespace lumio {

struct ContactAccount {
    std::string input;      // the harvest CSV (UTF-8)
    std::string output;     // <name>_連絡先.csv (UTF-8)
    int shops = 0;          // rows of the output: one per place of the input
    int sites = 0;          // shops with a site of their own (not サイトなし)
    int visited = 0;        // sites whose home page this pass asked for
    int forms = 0;          // shops with an inquiry form
    int addresses = 0;      // shops with at least one e-mail address
    int refusals = 0;       // shops whose pages refuse sales contacts
    int robotsDenied = 0;   // robots.txtで不可
    int noAnswer = 0;       // 応答なし
    int notAllowed = 0;     // 対象外のアドレス
    int reused = 0;         // shops taken from the history instead of a visit
    bool resumed = false;   // the pass continued an interrupted one
    bool complete = false;  // every shop done and the output written
    bool resumable = false; // a journal is kept: running the pass again continues it
    double elapsedSeconds = 0;
};

// The account as lines of Japanese text (UTF-8), each ending in a line feed.
std::string ContactAccountText(const ContactAccount& account);

// {"sites":…,"visited":…,…}: the object "contacts" of the JSON account (UTF-8, one line).
std::string ContactAccountJson(const ContactAccount& account);

} // namespace lumio
