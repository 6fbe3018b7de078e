// The selection the window keeps in "[Config]" of the settings file, read and written
// by one set of rules for the window and the runner alike.
#pragma once

#include "engine/job/runoptions.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace lumio {

// The order list's entries: オススメ順, 評価の高い順, 口コミの多い順, 距離の近い順.
inline constexpr int kSortOrderCount = 4;

// The selection and the run's options as the window left them. PayPay-only belongs to the
// selection, beside the order: it decides which places a search lists, and so it is part
// of the key by which runs of one selection are compared (engine/job/jobkeys.h).
struct SavedSelection : RunOptions {
    // The settings file was there (a first start has none and restores nothing).
    bool stored = false;
    int sortIndex = 0;         // Sort, read by SortOrderOf
    bool payPayOnly = false;   // Option1
    int areaIndex = 0;         // Area as stored; see AreaComboIndex
    std::string areaTicks;     // SelArea; empty ticks every entry
    std::string categoryTicks; // Category; empty ticks none

    // The ticks of the `count` entries of the area list (SelArea).
    std::vector<bool> AreaTicks(std::size_t count) const;
    // The ticks of the `count` nodes of the category tree (Category).
    std::vector<bool> CategoryTicks(std::size_t count) const;
};

// A stored order outside the list is the first entry, the order its request sends anyway.
int SortOrderOf(int stored);

// The prefecture combo's index for a stored Area: 0 (every prefecture) … `prefectureCount`;
// any other value leaves nothing selected (-1).
int AreaComboIndex(int stored, std::size_t prefectureCount);

// Character k of a tick string is "1" when entry k is ticked; anything else, or no
// character, is unticked.
bool TickAt(const std::string& ticks, std::size_t k);
std::string TickString(const std::vector<bool>& ticks);

// "[Config]" of `settingsFile`; the defaults when the file or a key is missing. Every key
// is read and written by one table (savedselection.cpp); the history file and the report
// page are not kept there and stay as a RunOptions starts.
SavedSelection ReadSavedSelection(const std::filesystem::path& settingsFile);

// Writes the selection's keys into "[Config]", other sections and keys kept. The order of
// a new file: Sort, Option1, Option2, Area, SelArea, Category, Option3, History, Option4,
// Option5, Option6, Option7. A refused write throws and leaves the remaining keys unwritten.
void WriteSavedSelection(const std::filesystem::path& settingsFile, const SavedSelection& selection);

} // namespace lumio
