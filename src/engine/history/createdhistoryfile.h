// A history file a run creates and then cannot use (a full disk, say) goes again, with
// the files SQLite keeps beside it: the run leaves nothing behind that it could not use.
#pragma once

#include <filesystem>

namespace lumio {

class CreatedHistoryFile {
public:
    // Notes whether `file` is there before the run opens it.
    explicit CreatedHistoryFile(std::filesystem::path file);
    // Removes the file and SQLite's files beside it when the run made them.
    void RemoveUnused() const;

private:
    std::filesystem::path file_;
    bool existed_ = true;
};

} // namespace lumio
