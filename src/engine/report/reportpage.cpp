// The page's frame: head with the one style sheet, the header, then the sections.
#include "engine/report/reportpage.h"

#include "engine/report/reportpage_p.h"

#include "engine/files/besidefiles.h"

#include <cmath>

namespace lumio {
namespace report {

// Works byte by byte, so UTF-8 multibyte sequences pass through untouched: all their bytes are at
// or above 0x80 and match no case. It escapes both quote kinds, so its output fits element text
// and quoted attribute values alike (the history section's href relies on this).
void AppendEscaped(std::string& page, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            page += "&amp;";
            break;
        case '<':
            page += "&lt;";
            break;
        case '>':
            page += "&gt;";
            break;
        case '"':
            page += "&quot;";
            break;
        case '\'':
            page += "&#39;";
            break;
        default:
            page += c;
        }
    }
}

// Rounds to the nearest tenth and drops a zero tenth. For example, 3.14 gives llround(31.4) = 31,
// written "3.1"; 2.0 gives 20, written "2"; -0.26 gives -3, written "-0.3". The sign is taken off
// first because / and % truncate toward zero and would give a negative digit. A value that rounds
// to zero, such as -0.04, prints "0" with no sign.
void AppendTenths(std::string& page, double value)
{
    // Integer arithmetic: fast for ten thousand circles and free of the locale's comma.
    long long tenths = std::llround(value * 10);
    if (tenths < 0) {
        page += '-';
        tenths = -tenths;
    }
    page += std::to_string(tenths / 10);
    // A zero tenth is left out, so whole numbers print with no ".0".
    if (tenths % 10 != 0) {
        page += '.';
        page += static_cast<char>('0' + tenths % 10);
    }
}

} // namespace report

namespace {

// Every class the sections emit gets its look only from here: warn, state ok/stopped, cap, capall,
// split, zero, sum, pref and the plot's new/chg/gone. A class renamed in a section must be renamed
// here too.
constexpr std::string_view kStyle = R"(body{font-family:"IPAPGothic","IPAGothic","Noto Sans CJK JP",sans-serif;
margin:1.5em;color:#222;line-height:1.5}
h1{font-size:1.5em;margin:0 0 .2em}h2{font-size:1.2em;border-bottom:2px solid #ccc;margin-top:1.6em}
h3{font-size:1em;margin:1.2em 0 .3em}
table{border-collapse:collapse;margin:.4em 0}th,td{border:1px solid #ccc;padding:.15em .5em}
th{background:#f2f2f2;text-align:left;font-weight:normal}
table.account th{white-space:nowrap}
tr.warn td,tr.warn th,p.warn{background:#fde2e1;color:#8a1c1c;font-weight:bold}
p.state{font-weight:bold}p.state.ok{color:#1d6b2f}p.state.stopped{color:#8a4b00}
p.when{color:#666;margin:0}
table.coverage td{text-align:right;min-width:3.5em}
table.coverage th,table.coverage td{white-space:nowrap}table.coverage td small{white-space:normal}
table.coverage tbody th,table.coverage tfoot th{position:sticky;left:0}
table.coverage tr.pref th{background:#e3e8ef;font-weight:bold}
table.coverage td.sum,table.coverage tfoot td{background:#f7f7f7;font-weight:bold}
td.cap,span.cap{background:#ffe08a}td.capall,span.capall{background:#f4a259;font-weight:bold}
td.split,span.split{background:#c9ecd0}td.zero{color:#999}
.scroll{overflow-x:auto}
ul.legend{list-style:none;padding:0;margin:.3em 0}ul.legend li{display:inline-block;margin:0 1.2em .2em 0}
span.sw{display:inline-block;width:.9em;height:.9em;border:1px solid #777;margin-right:.3em;vertical-align:-.1em}
svg.plot{display:block;width:100%;max-width:960px;height:auto;max-height:960px;border:1px solid #ccc;background:#fafaf7}
svg.plot circle{fill-opacity:.8}
svg.plot circle.new,svg.mark circle.new{stroke:#111;stroke-width:1.6}
svg.plot circle.chg,svg.mark circle.chg{stroke:#d40000;stroke-width:1.6}
svg.mark circle{fill:#bbb}
svg.plot g.gone circle,svg.mark circle.gone{fill:none;stroke:#555;stroke-width:1.2;stroke-dasharray:2 1.5}
svg.mark{vertical-align:-.15em;margin-right:.3em}
svg.plot g.scale path{fill:none;stroke:#222;stroke-width:2}
svg.plot text{font-size:16px;fill:#222;stroke:#fff;stroke-width:3px;paint-order:stroke;text-anchor:middle}
svg.plot rect.centre{fill:#222}
p.note{color:#555;font-size:.9em}
)";

// Checks run in a set order: complete first, then journalUnavailable before resumable. So a
// stopped run whose journal could not be written never reads as resumable, whatever resumable
// holds.
void AppendState(std::string& page, const RunAccount& account)
{
    page += account.complete ? "<p class=\"state ok\">" : "<p class=\"state stopped\">";
    if (account.complete)
        page += account.journalUnavailable ? "取得は最後まで終わりました（途中経過は記録できませんでした）。"
                                           : "取得は最後まで終わりました。";
    else if (account.journalUnavailable)
        page += "取得は途中で止まりました。途中経過を記録できなかったため、再開できません。";
    else if (account.resumable)
        page += "取得は途中で止まりました。続きから再開できます。";
    else
        page += "取得は途中で止まりました。再開はできません。";
    page += "</p>\n";
}

} // namespace

// ReportPageHead supplies the page start, and this function closes the head after title and style.
// The sections then follow in a fixed order: account, coverage, history, plot. The output name is
// escaped separately for the title and for the heading.
std::string ReportPageHtml(const ReportInput& input)
{
    using report::AppendEscaped;
    std::string page;
    // About 40 bytes a circle, the rest a few tens of kilobytes.
    page.reserve(32 * 1024 + input.places.size() * 48);
    page += ReportPageHead();
    page += "<title>";
    AppendEscaped(page, input.outputName);
    page += " のレポート</title>\n<style>\n";
    page += kStyle;
    // The category colours come after kStyle in the same sheet, so at equal specificity their
    // rules win.
    page += report::CategoryColourStyle();
    page += "</style>\n</head>\n<body>\n<header>\n<h1>";
    AppendEscaped(page, input.outputName);
    page += " のレポート</h1>\n<p class=\"when\">作成: ";
    AppendEscaped(page, input.generatedAt);
    page += "</p>\n";
    AppendState(page, input.account);
    page += "</header>\n";
    report::AppendAccount(page, input.account);
    report::AppendCoverage(page, input.account);
    report::AppendHistory(page, input);
    report::AppendPlot(page, input);
    page += "</body>\n</html>\n";
    return page;
}

} // namespace lumio
