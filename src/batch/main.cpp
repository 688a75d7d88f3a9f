// plexo-batch: the workbench's commands from the command line.
#include "batch/BatchRunner.h"
#include "batch/BatchTerminal.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    // A redirected log shows each line as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Ctrl+C and, on a terminal, the progress line.
    BatchTerminal terminal;
    return RunBatchTool(args, std::cout, std::cerr);
}
