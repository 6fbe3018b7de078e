/*
 * Flattens the category query's rows into the node list of a two-level tree. It also turns a tick
 * per node into the comma-terminated index list of the ticked small categories.
 */
#include "engine/job/categorynodes.h"

#include "common/codepage.h"

namespace lumio {

std::vector<CategoryNode> BuildCategoryNodes(const std::vector<CategoryRow>& rows)
{
    std::vector<CategoryNode> nodes;
    // Each row adds at most two nodes, a middle and a small category, so this is an upper bound.
    nodes.reserve(rows.size() * 2);
    bool haveMiddle = false;
    std::string lastMiddleId;
    int middleIndex = -1;
    for (const CategoryRow& row : rows) {
        if (!haveMiddle || row.Ctgr_M_ID != lastMiddleId) {
            haveMiddle = true;
            lastMiddleId = row.Ctgr_M_ID;
            // Rows M1/S1, M1/S2, M2/S3 give nodes 0 M1, 1 S1 (parent 0), 2 S2 (parent 0), 3 M2, 4
            // S3 (parent 3).
            middleIndex = static_cast<int>(nodes.size());
            nodes.push_back({" " + ToUTF8(row.Ctgr_M_Name), 0, -1});
        }
        nodes.push_back({" " + ToUTF8(row.Ctgr_S_Name), 1, middleIndex});
    }
    return nodes;
}

std::string BuildCategoryIndexList(const std::vector<CategoryNode>& nodes, const std::vector<bool>& ticked)
{
    std::string list;
    for (std::size_t i = 0; i < nodes.size() && i < ticked.size(); ++i) {
        if (nodes[i].level == 1 && ticked[i]) {
            // Every index is followed by a comma, so ticks on nodes 1 and 4 give "1,4,".
            list += std::to_string(i);
            list += ',';
        }
    }
    return list;
}

} // namespace lumio
