#include "cli/ImportCommand.h"

#include "cli/BinSupport.h"
#include "editors/BitmapImport.h"
#include "editors/CharacterPicture.h"
#include "editors/FileWrite.h"
#include "editors/RiffPalette.h"
#include "qvdib/QvDIB.h"

namespace {

void ImportBitmap(TBinFile& file, int character, int slot, const std::string& path)
{
    TQvDIB shown(false); // the character as the window would show it: the size a bitmap must have
    MakePagePicture(shown, *file.Layout);
    DecodeCharacter(*file.Layout, file.Bytes, character, slot, shown);
    ShellBoxes boxes;
    TQvDIB bitmap(false);
    if (LoadBitmapChecked(boxes, path, bitmap, shown) < 0)
        boxes.Refuse();
    StoreCharacterPicture(*file.Layout, file.Bytes, character, slot, bitmap);
}

void ImportPalette(TBinFile& file, int character, int slot, const std::string& path)
{
    ShellBoxes boxes;
    TQvDIB palette(false);
    palette.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    palette.SetPaletteSize(16);
    if (ReadRiffPalette(boxes, palette, path) < 0)
        boxes.Refuse();
    file.Layout->StorePalette(palette, file.Bytes, character, slot);
}

} // namespace

CLI::App* AddImportCommand(CLI::App& app, ImportOptions& options)
{
    CLI::App* command = app.add_subcommand("import", "Import a BMP and/or RIFF palette into one character of a game file");
    command->footer("Does to the file what the window's \"Import BMP...\" and \"Import PAL...\" do (the\n"
                    "bitmap first when both are given) and saves it, over BIN unless --output names\n"
                    "another file. A bitmap must have 16 colours and the character's size; it brings\n"
                    "its colours into the chosen palette too. Colours are rounded to the game's 32\n"
                    "steps. A refused file changes nothing; the output is replaced only when complete.\n"
                    "Example: vxr import UNIT.BIN --char 0x1A --palette 1 --bmp UNIT-1A-0.bmp");
    AddCharacterOptions(*command, options.bin, options.character, options.palette);
    CLI::Option_group* sources = command->add_option_group("sources", "What to import (at least one)");
    sources->add_option("--bmp", options.bmp, "A 16-colour BMP file of the character's size")->type_name("IN.bmp");
    sources->add_option("--pal", options.pal, "A RIFF palette file of at least 16 colours")->type_name("IN.pal");
    sources->require_option(1, 2);
    command->add_option("--output", options.output, "Save here instead of over BIN")->type_name("OUT.BIN");
    return command;
}

void RunImport(const ImportOptions& options)
{
    TBinFile file = ReadBinFile(options.bin);
    const int character = ParseCharacter(options.character);
    const int slot = RequireOffered(*file.Layout, character, options.palette);
    if (!options.bmp.empty())
        ImportBitmap(file, character, slot, options.bmp);
    if (!options.pal.empty())
        ImportPalette(file, character, slot, options.pal);
    const std::string& output = options.output.empty() ? options.bin : options.output;
    GuardSaveTarget(output);
    ReplaceFile(output, file.Bytes);
}
