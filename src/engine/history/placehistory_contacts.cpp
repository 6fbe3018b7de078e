// The contacts a contact pass found, kept by place so that a later pass takes up what is
// recent instead of visiting the site again.
#include "engine/history/placehistory.h"

#include "engine/history/placehistory_p.h"
#include "refdb/refdb.h"

#include <sstream>

namespace lumio {
namespace {

using history::ResetOnExit;

// Addresses and profile URLs never hold a blank: one blank joins them.
std::string Joined(const std::vector<std::string>& texts)
{
    // With the list {"a", "b"} this gives "a b"; an empty list gives an empty text.
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : " ") + text;
    return joined;
}

// Splits on any run of whitespace, so the empty text gives an empty list. For entries without
// blanks, this is the inverse of Joined.
std::vector<std::string> Split(const std::string& joined)
{
    std::vector<std::string> texts;
    std::istringstream in(joined);
    for (std::string text; in >> text;)
        texts.push_back(text);
    return texts;
}

} // namespace

// All places are written in one write transaction. If any upsert throws, the transaction is never
// committed and its guard rolls it back, so none of them is kept. A place already kept has every
// field overwritten. A place given twice ends with its later entry.
void PlaceHistory::RecordContacts(const std::vector<std::pair<std::string, KnownContacts>>& places)
{
    try {
        history::Transaction transaction(*store_, true);
        SqliteStatement& upsert = store_->Statement(
            "INSERT INTO place_contacts (place_id, site, checked_on, inquiry_form, emails, sns, refusal, state)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (place_id) DO UPDATE SET site = excluded.site,"
            " checked_on = excluded.checked_on, inquiry_form = excluded.inquiry_form, emails = excluded.emails,"
            " sns = excluded.sns, refusal = excluded.refusal, state = excluded.state");
        for (const auto& [placeId, contacts] : places) {
            // Resetting at the end of each pass lets the next place bind into a fresh statement.
            ResetOnExit reset(upsert);
            upsert.BindText(1, placeId);
            upsert.BindText(2, contacts.site);
            upsert.BindText(3, contacts.checkedOn);
            upsert.BindText(4, contacts.inquiryForm);
            upsert.BindText(5, Joined(contacts.emails));
            upsert.BindText(6, Joined(contacts.sns));
            // refusal is stored as 0 or 1; ContactsOf reads any nonzero value as true.
            upsert.BindInt64(7, contacts.refusal ? 1 : 0);
            upsert.BindText(8, contacts.state);
            upsert.Step();
        }
        transaction.Commit();
    } catch (const RefDbError& error) {
        store_->Fail("連絡先の記録", error);
    }
}

std::optional<KnownContacts> PlaceHistory::ContactsOf(const std::string& placeId)
{
    try {
        SqliteStatement& select = store_->Statement("SELECT site, checked_on, inquiry_form, emails, sns, refusal,"
                                                    " state FROM place_contacts WHERE place_id = ?1");
        ResetOnExit reset(select);
        select.BindText(1, placeId);
        // No row means no contact pass has recorded this place.
        if (!select.Step())
            return std::nullopt;
        KnownContacts known;
        known.site = select.ColumnText(0);
        known.checkedOn = select.ColumnText(1);
        known.inquiryForm = select.ColumnText(2);
        // emails and sns were stored as Joined texts and are split again on whitespace.
        known.emails = Split(select.ColumnText(3));
        known.sns = Split(select.ColumnText(4));
        known.refusal = select.ColumnInt64(5) != 0;
        known.state = select.ColumnText(6);
        return known;
    } catch (const RefDbError& error) {
        store_->Fail("連絡先の読み込み", error);
    }
}

} // namespace lumio
