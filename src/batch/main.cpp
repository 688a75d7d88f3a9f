// plexo-batch: the workbench's commands from the command line.
#include "batch/BatchRunner.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunBatchTool(args, std::cout, std::cerr);
}
