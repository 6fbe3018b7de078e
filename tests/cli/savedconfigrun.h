// A runner's command line over a settings file of the test's folder: the folder holds
// lmp.ini with the given [Config] lines, and "FILE" in the arguments stands for
// chosen.db in it; the output operand out.csv is added.
#pragma once

#include "cli/runneroptions.h"
#include "tempdir.h"

#include <string>
#include <vector>

namespace lumio::test {

inline RunnerOptions ParseOverSavedConfig(const TempDir& dir, const char* savedConfig, std::vector<std::string> args)
{
    WriteFileBytes(dir / "lmp.ini", std::string("[Config]\r\n") + savedConfig);
    for (std::string& arg : args) {
        if (arg == "FILE")
            arg = (dir / "chosen.db").string();
    }
    args.push_back("out.csv");
    return ParseRunnerOptions(args);
}

} // namespace lumio::test
