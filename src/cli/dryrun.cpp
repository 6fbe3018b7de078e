#include "dryrun.h"

#include "common/codepage.h"
#include "engine/arealist.h"
#include "engine/pairplan.h"

namespace lumio {

void PrintDryRun(const HarvestJob& job, RefDatabase& database, std::ostream& out, std::ostream& err)
{
    const PairPlan plan = PlanPairs(BuildAreaLines(job.area, database), job);
    const PairSlice slice = SliceOfJob(plan.pairs.size(), job);
    for (std::size_t k = slice.first; k < slice.end; ++k)
        out << k + 1 << '\t' << ToUTF8(plan.pairs[k].cityText) << '\t' << ToUTF8(plan.pairs[k].categoryText) << '\n';
    out << std::flush;
    err << "組み合わせ数: " << slice.end - slice.first;
    if (job.shardCount > 1)
        err << "（全体 " << plan.pairs.size() << " のうち " << job.shardNumber << "/" << job.shardCount << "）";
    err << '\n';
}

} // namespace lumio
