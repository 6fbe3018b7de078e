// The category tree's nodes in node index order, built from the category query's rows
// (whose names are code page 932, as the reference database gives them).
#pragma once

#include "refdb/refdb.h"

#include <string>
#include <vector>

namespace lumio {

struct CategoryNode {
    std::string text;     // " " + name, UTF-8
    int level = 0;        // 0 middle category, 1 small category
    int parentIndex = -1; // node index of the middle category; -1 for level 0
};

// Each middle category followed by its small categories; a new middle category starts
// whenever Ctgr_M_ID differs from the previous row's (only consecutive rows group).
std::vector<CategoryNode> BuildCategoryNodes(const std::vector<CategoryRow>& rows);

// The category index list: "i," for every ticked node of level 1, ascending.
// `ticked[i]` is node i's tick; missing positions count as unticked.
std::string BuildCategoryIndexList(const std::vector<CategoryNode>& nodes, const std::vector<bool>& ticked);

} // namespace lumio
