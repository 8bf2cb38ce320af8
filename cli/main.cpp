// vxr: the command-line side of VXR - UNIT/WLDFACE. Each verb lives in its own
// source pair; cli/CommandLine.cpp parses the command line and runs the verb.
#include "cli/CommandLine.h"

int main(int argc, char** argv)
{
    return RunVxr(argc, argv);
}
