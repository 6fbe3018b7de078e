/*
 * Keeps a one-line record beside the settings file that names the input of the last contact pass,
 * using the shared last-record helpers with the ".lastcontacts" suffix. A recorded pass counts as
 * interrupted only while its journal file still exists beside its output.
 */
#include "engine/contactpass/lastcontactpass.h"

#include "engine/contactpass/contactjournal.h"
#include "engine/journal/lastrecord.h"
#include "engine/output/contactoutput.h"

namespace lumio {

std::filesystem::path LastContactPassRecordFor(const std::filesystem::path& settingsFile)
{
    return LastRecordFor(settingsFile, ".lastcontacts");
}

bool RecordLastContactPass(const std::filesystem::path& settingsFile, const std::filesystem::path& input)
{
    return WriteLastRecord(LastContactPassRecordFor(settingsFile), input);
}

std::optional<std::filesystem::path> InterruptedLastContactPass(const std::filesystem::path& settingsFile)
{
    const std::optional<std::filesystem::path> input = ReadLastRecord(LastContactPassRecordFor(settingsFile));
    if (!input)
        return std::nullopt;
    std::error_code error;
    // The journal path is derived from the output path of the input. A missing journal, or an
    // error from the check, gives none.
    if (!std::filesystem::is_regular_file(ContactJournalPath(ContactOutputPath(input->string())), error))
        return std::nullopt;
    return input;
}

bool ForgetLastContactPass(const std::filesystem::path& settingsFile)
{
    return ForgetLastRecord(LastContactPassRecordFor(settingsFile));
}

} // namespace lumio
