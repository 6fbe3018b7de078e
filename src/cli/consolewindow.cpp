#include "consolewindow.h"

#include "common/codepage.h"
#include "engine/arealist.h"

namespace lumio {

std::vector<std::string> ConsoleWindow::LoadAreaList(const AreaSelection& selection)
{
    return BuildAreaLines(selection, database_);
}

void ConsoleWindow::InitProgress(int maximum)
{
    pairsTotal_ = maximum;
    pairsStarted_ = 0;
}

void ConsoleWindow::StepProgress()
{
    ++pairsStarted_;
}

void ConsoleWindow::ShowStatus(const std::string& caption)
{
    log_ << '[' << pairsStarted_ << '/' << pairsTotal_ << "] " << ToUTF8(caption) << '\n' << std::flush;
}

void ConsoleWindow::NotifyDone(const RunOutcome& outcome)
{
    outcome_ = outcome;
    done_.store(true);
}

} // namespace lumio
