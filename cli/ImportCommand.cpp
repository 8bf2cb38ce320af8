/*
 * Runs vxr import. The game file is read for change and its bytes copied, then the character and
 * slot are checked. The --bmp picture, the --picture new art and the --pal palette are imported
 * into the copy in that order, each through Note, which raises on a refusal. Only after all pass
 * is the file saved with its backup and the written files listed. The collected rounding and
 * matching notes follow on the report stream.
 */
#include "cli/ImportCommand.h"

#include "cli/BinSupport.h"
#include "cli/FileError.h"
#include "cli/Messages.h"
#include "cli/PictureConversion.h"
#include "cli/WrittenFiles.h"
#include "editors/art/NewArt.h"
#include "editors/operations/FileRouting.h"
#include "editors/operations/ImportSequence.h"
#include "pictures/PictureFile.h"
#include "pictures/PngFile.h"
#include "qvdib/QvDIB.h"

#include <iostream>

namespace {

// Each imported file's rounding report, for the lines printed at the end.
using Reports = std::vector<std::string>;

// A refused file raises its refusal; a stored one notes its rounding report
// and what the window's status would add (", colours matched; ...").
void Note(Reports& reports, const std::string& path, const TImportDone& done)
{
    // A refusal raises here, inside the caller's ForFile, so it comes out naming this file and
    // nothing is saved.
    if (!done.Check.Passed())
        Refuse(done.Check);
    if (!done.Warning.empty())
        std::cerr << FileWarning(path, done.Warning) << "\n";
    if (!done.RoundingReport.empty())
        reports.push_back(path + ": " + done.RoundingReport);
    // How and Notes are joined and stripped of their leading commas, semicolons and spaces, so ",
    // colours matched" is reported as "colours matched".
    const std::string notes = done.How + done.Notes;
    if (!notes.empty())
        reports.push_back(path + ": " + notes.substr(notes.find_first_not_of(",; ")));
}

// The palette order question answered from the command line; without an
// answer the import is refused with the question's reason.
TOrderChoice OrderChoice(const ImportOptions& options, const std::string& question)
{
    // --remap is checked before --as-is, so when both are given the pixels are renumbered.
    if (options.remap)
        return TOrderChoice::Renumber;
    if (options.asIs)
        return TOrderChoice::AsIs;
    // Only the question's text before its first carriage return becomes the reason; a question
    // without one is kept whole.
    const std::string reason = question.substr(0, question.find('\r'));
    throw ERefused(reason + " (--remap keeps the palette's order and renumbers the pixels; --as-is imports the "
                            "picture as it is, which gives the pixels other colours in the character's other palettes)");
}

// A file given to --bmp or --pal, told by its content as a file dropped on
// the window is; one of no known kind goes to the import its option names.
TImportDone ImportSource(const TImportTarget& target, const std::string& path, TImportKind option,
                         const ImportOptions& options)
{
    // --match-palette forces matching, while Auto leaves the choice to the import. The order
    // question reaches OrderChoice only when the import asks it.
    const TBitmapChoices choices{options.matchPalette ? TBitmapFit::Matched : TBitmapFit::Auto,
                                 [&options](const std::string& question) { return OrderChoice(options, question); },
                                 options.transparentIndex0};
    TSourceFile source = OpenSourceFile(path);
    TPictureRead read;
    // read receives what the picture reader found, which here gives the count of pixels that were
    // not opaque.
    const TImportDone done = ImportFileInto(target, source, option, choices, &read);
    // The warning goes to standard error and does not stop the import.
    if (read.NonOpaquePixels > 0)
        std::cerr << FileWarning(path, NonOpaqueWarning(read.NonOpaquePixels)) << "\n";
    return done;
}

TNewArtOptions NewArtOptions(const ImportOptions& options)
{
    TNewArtOptions art;
    art.Colours = options.colours;
    art.Diffuse = options.dither;
    // --index0 takes "transparent" or a hex colour. An empty value, or one ParseHexColour rejects,
    // leaves IndexZero as TNewArtOptions sets it.
    if (options.index0 == "transparent")
        art.IndexZero = TIndexZero::Transparent;
    else if (!options.index0.empty() && ParseHexColour(options.index0, art.IndexZeroColour))
        art.IndexZero = TIndexZero::Colour;
    return art;
}

// New art of the character's size, reduced to a palette of the game's colours.
TImportDone ImportNewArt(const TImportTarget& target, const ImportOptions& options, Reports& reports)
{
    TSourceFile file = OpenSourceFile(options.picture);
    const TArtSource source = ReadArtSource(target, file);
    // A refused source returns its check with every other part empty, and Note then raises that
    // refusal.
    if (!source.Check.Passed())
        return {source.Check, {}, {}, {}, {}};
    const TNewArt art = ReduceNewArtFor(target, source.Picture, NewArtOptions(options));
    // This report is pushed before Note runs for the same file, so it comes ahead of Note's own
    // lines.
    reports.push_back(options.picture + ": a new palette of " + std::to_string(options.colours) + " colours, " +
                      PsnrText(art.Psnr) + " as the game shows it; " + KeptIndicesText(art));
    return ImportNewArtInto(target, art);
}

} // namespace

const char* const kImportFooter =
    "Does to the file what the window's \"Import BMP...\" and \"Import PAL...\" do (the\n"
    "--bmp file first when both are given) and saves it, over BIN unless --output\n"
    "names another file. Each file is told by its content, as in the window: a BMP or\n"
    "PNG picture, or a palette. A picture must have the character's size. With 16\n"
    "colours (4 bits, or 8 with a table of 16; RLE too) it brings its indices and its\n"
    "colours into the chosen palette; any other picture is matched to the chosen\n"
    "palette, which stays as it is: every pixel's colour must be one of its colours.\n"
    "--match-palette matches a 16-colour picture too (\"Import BMP (match palette)\").\n"
    "A 16-colour picture whose colours are the palette's in another order (as some\n"
    "paint programs sort them) is refused unless --remap (keep the palette's order and\n"
    "renumber the pixels) or --as-is (take it as it is) says which. With matching,\n"
    "--transparent-index0 gives a PNG's fully transparent pixels index 0. Colours are\n"
    "rounded to the game's 32 steps; when that changes an imported colour, standard\n"
    "error says how many and by how much. An indexed PNG keeps its palette's colours\n"
    "whatever their alpha; in any other PNG, pixels that were not opaque become black,\n"
    "with a warning.\n"
    "A palette file is told by its content: RIFF, JASC-PAL, GIMP (.gpl) or an Adobe\n"
    "colour table (.act, 768 or 772 bytes). One of more than 16 colours gives its\n"
    "first 16, with a warning (a RIFF file without one); one of fewer is refused.\n"
    "--picture takes new art of the character's size, BMP or PNG in any depth, with\n"
    "or without alpha, and reduces it to a new palette of colours the game shows\n"
    "(\"Import Picture (new palette)...\"): the pixels and the chosen palette change,\n"
    "every colour the palette already has keeping its index, so the character's\n"
    "other palettes colour those parts as before. --index0 keeps index 0\n"
    "as a colour or for the pixels less than half opaque (transparent); --colours\n"
    "uses fewer than 16; --dither diffuses the error. Standard error gives the PSNR.\n"
    "A refused file changes nothing; the output is replaced only when complete.\n"
    "Before a change replaces BIN itself, BIN as it was is kept beside it as BIN.bak,\n"
    "which no later change replaces while it exists (the original survives until\n"
    "you remove it); --backup numbered keeps every step as BIN.~1~, BIN.~2~, ...;\n"
    "--no-backup keeps none.\n"
    "Examples: vxr import UNIT.BIN --char 0x1A --palette 1 --bmp UNIT-1A-0.bmp\n"
    "          vxr import UNIT.BIN --char 0x1A --palette 1 --bmp painted.bmp --match-palette\n"
    "          vxr import UNIT.BIN --char 0x1A --palette 1 --picture art.png --index0 transparent";

void RunImport(const ImportOptions& options, std::ostream& out, std::ostream& report)
{
    // Held even when --output names another file: the BIN is read either way.
    TGameFile file = ReadBinFileForChange(options.bin, std::cerr);
    // The imports change this copy, not file.Bytes. A refusal midway leaves the file as read, and
    // nothing is saved.
    std::vector<std::uint8_t> bytes = file.Bytes;
    const int character = ParseCharacter(options.character);
    const int slot = ForFile(options.bin, [&] { return RequireOffered(*file.Layout, character, options.palette); });
    const TImportTarget target{*file.Layout, bytes, character, slot};
    Reports reports;
    // The order is --bmp, then --picture, then --pal, each working on the same bytes, so a palette
    // import sees the pixels the earlier imports left.
    if (!options.bmp.empty())
        ForFile(options.bmp, [&] {
            Note(reports, options.bmp, ImportSource(target, options.bmp, TImportKind::Bitmap, options));
        });
    if (!options.picture.empty())
        ForFile(options.picture, [&] { Note(reports, options.picture, ImportNewArt(target, options, reports)); });
    if (!options.pal.empty())
        ForFile(options.pal, [&] {
            Note(reports, options.pal, ImportSource(target, options.pal, TImportKind::Palette, options));
        });
    const TBackupMode backup = BackupModeOf(options.noBackup, options.backup);
    // Saving comes only after every import passed. It returns the backup's path when a backup was
    // kept.
    const std::optional<std::string> kept = SaveBinFile(file, bytes, options.output, backup);
    TWrittenFiles written(out, options.quiet);
    if (kept)
        written.Written(*kept, options.bin + " as it was before");
    // The line names --output when it is given, else BIN itself.
    written.Written(options.output.empty() ? options.bin : options.output, CharacterAndPalette(character, slot));
    // The reports come after the file list, on report rather than on the listing stream.
    for (const std::string& line : reports)
        report << line << "\n";
}
