// The vxr verbs on game files, registered and run together so that main only
// wires them in.
#pragma once

#include "cli/DemoCommand.h"
#include "cli/ExportAllCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/SheetCommand.h"
#include "cli/Wldface4Command.h"

struct BinCommands {
    ExportOptions exportOptions;
    ImportOptions importOptions;
    ExportAllOptions exportAllOptions;
    Wldface4Options wldface4Options;
    DemoOptions demoOptions;
    SheetOptions sheetOptions;
    CLI::App* exportCommand = nullptr;
    CLI::App* importCommand = nullptr;
    CLI::App* exportAllCommand = nullptr;
    CLI::App* wldface4Command = nullptr;
    CLI::App* demoCommand = nullptr;
    CLI::App* sheetCommand = nullptr;
};

void AddBinCommands(CLI::App& app, BinCommands& commands);
// Runs the BIN verb the command line chose; false when it chose another verb.
bool RunBinCommand(const BinCommands& commands);
