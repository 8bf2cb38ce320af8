/*
 * Registers the six game-file verbs on one parser and, once it has parsed, runs whichever of them
 * it chose, with that verb's options struct as the parser filled it.
 */
#include "cli/BinCommands.h"

#include <iostream>

// Call this before parsing. Each returned subcommand pointer is kept so that RunBinCommand can ask
// it whether it was parsed.
void AddBinCommands(CLI::App& app, BinCommands& commands)
{
    commands.exportCommand = AddExportCommand(app, commands.exportOptions);
    commands.importCommand = AddImportCommand(app, commands.importOptions);
    commands.exportAllCommand = AddExportAllCommand(app, commands.exportAllOptions);
    commands.wldface4Command = AddWldface4Command(app, commands.wldface4Options);
    commands.demoCommand = AddDemoCommand(app, commands.demoOptions);
    commands.sheetCommand = AddSheetCommand(app, commands.sheetOptions);
}

bool RunBinCommand(const BinCommands& commands)
{
    // At most one branch runs, tried in registration order.
    if (commands.exportCommand->parsed())
        RunExport(commands.exportOptions);
    else if (commands.importCommand->parsed())
        RunImport(commands.importOptions, std::cerr);
    else if (commands.exportAllCommand->parsed())
        RunExportAll(commands.exportAllOptions);
    else if (commands.wldface4Command->parsed())
        RunWldface4(commands.wldface4Options);
    else if (commands.demoCommand->parsed())
        RunDemo(commands.demoOptions);
    else if (commands.sheetCommand->parsed())
        RunSheet(commands.sheetOptions);
    else
        return false;
    return true;
}
