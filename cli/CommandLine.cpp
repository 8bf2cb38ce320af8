// The whole command line of vxr: every verb's arguments, options, checks and
// help, the answers to mistakes, and the dispatch to the verbs' Run functions.
// They are in one file because the parser's header takes seconds to compile:
// this way it is compiled once. Each verb's own source pair keeps its options,
// its help footer and its work, free of the parser.
#include "cli/CommandLine.h"

#include "cli/BinSupport.h"
#include "cli/ConvertCommand.h"
#include "cli/ConvertEnds.h"
#include "cli/DemoCommand.h"
#include "cli/ExitCodes.h"
#include "cli/ExportAllCommand.h"
#include "cli/ExportCommand.h"
#include "cli/FileError.h"
#include "cli/ImportCommand.h"
#include "cli/InfoCommand.h"
#include "cli/PaletteCommand.h"
#include "cli/PictureConversion.h"
#include "pictures/PictureFile.h"
#include "cli/RenderCommand.h"
#include "cli/SheetCommand.h"
#include "cli/Suggest.h"
#include "cli/Wldface4Command.h"
#include "editors/game/ContactSheet.h"
#include "platform/Exceptions.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <iostream>

namespace {

// vxr's own help, above its list of verbs.
const char* const kAbout =
    "vxr: look at, convert and render BMP and PNG files for VXR - UNIT/WLDFACE, and export\n"
    "and import the characters of its UNIT.BIN and WLDFACE.BIN files.";
// Below the list of verbs.
const char* const kAboutFooter =
    "Options: --help shows this text, --version the version.\n"
    "Exit codes: 0 done, 1 input refused or file error (the message is on stderr), "
    "2 wrong command line.\n"
    "'vxr help VERB' explains a verb.\n";

// For options that name a picture file to write: the name must end in .bmp,
// .dib or .png, so that a name like x.jpg never silently gets BMP bytes.
const CLI::Validator kPictureName(
    [](std::string& name) {
        // For a CLI11 validator, an empty string means the value passes; any other text is the
        // error message shown.
        return FormatForName(name) ? std::string()
                                   : "must end in .bmp, .dib or .png, which say how the picture is written";
    },
    "");

// --char as ParseCharacter reads it: hexadecimal digits, 0x before them allowed.
const CLI::Validator kCharacterNumber(
    [](std::string& text) { return TryParseCharacter(text) ? std::string() : kNotACharacterNumber; }, "");

// The empty description keeps the validator's own range text out of the option's help line.
const CLI::Validator kPaletteNumber = CLI::Validator(CLI::Range(1, 3)).description("");

// The colour is parsed into a throwaway variable: only whether the text parses matters here.
const CLI::Validator kHexColour(
    [](std::string& text) {
        TColor colour;
        return ParseHexColour(text, colour) ? std::string() : "must be a colour RRGGBB or #RRGGBB, such as FFFFFF";
    },
    "");

// --index0: a colour as --mono-color takes it, or "transparent".
const CLI::Validator kIndexZero(
    [](std::string& text) {
        // "transparent" must be written exactly so, in lower case; any other text must parse as a
        // colour.
        TColor colour;
        return text == "transparent" || ParseHexColour(text, colour)
                   ? std::string()
                   : "must be a colour RRGGBB or #RRGGBB, or transparent";
    },
    "");

// The name "WxH" is the validator's description. The size itself is parsed again, by the verb,
// from the stored text.
const CLI::Validator kSize(
    [](std::string& text) {
        return ParseRenderSize(text) ? std::string()
                                     : "must be WIDTHxHEIGHT in pixels, each from 1 to " +
                                           std::to_string(kMaxRenderSide) + ", such as 96x96";
    },
    "WxH");

// The BIN argument and the --char and --palette options of the verbs on one
// character.
void AddCharacterOptions(CLI::App& command, std::string& bin, std::string& character, int& palette)
{
    // BIN and both options are required, so a missing one is a parse error, with exit code 2,
    // before any file is read.
    command.add_option("BIN", bin, "The game file, UNIT.BIN or WLDFACE.BIN (told apart by size)")->required();
    command.add_option("--char", character, "Character number in hexadecimal, as the window shows it (1A or 0x1A)")
        ->required()
        ->check(kCharacterNumber)
        ->type_name("N");
    // --palette is stored as the number typed, 1 to 3; RequireOffered turns it into a slot later.
    command.add_option("--palette", palette, "Palette 1 to 3, as the window numbers them")
        ->required()
        ->check(kPaletteNumber)
        ->type_name("S");
}

// --quiet of the verbs that write files: no line per file written.
void AddQuietFlag(CLI::App& command, bool& quiet)
{
    // Both --quiet and -q set the same flag.
    command.add_flag("--quiet,-q", quiet, "Print nothing for each file written");
}

// Where the verbs that change a BIN save it, and which backup of BIN is kept.
void AddSaveOptions(CLI::App& command, std::string& output, bool& noBackup, std::string& backup)
{
    command.add_option("--output", output, "Save here instead of over BIN")->type_name("OUT.BIN");
    // The flag's pointer is kept so that --backup can exclude it; giving both is a parse error.
    CLI::Option* none = command.add_flag("--no-backup", noBackup, "Replace BIN without keeping any backup of it");
    command
        .add_option("--backup", backup,
                    "original (the default): keep BIN as it was before the first change in BIN.bak, never "
                    "replaced while it exists; numbered: keep BIN as it was before each change in BIN.~1~, BIN.~2~, ...")
        ->check(CLI::IsMember({"original", "numbered"}))
        ->type_name("original|numbered")
        ->excludes(none);
}

// One function per verb: its arguments, options, checks and help.

CLI::App* AddInfoCommand(CLI::App& app, InfoOptions& options)
{
    CLI::App* command = app.add_subcommand("info", "Show what BMP, PNG and game files hold");
    command->footer(kInfoFooter);
    // One or more files are required; the empty type name keeps the usage line short.
    command->add_option("FILE", options.files, "The files to look at")->required()->type_name("");
    command->add_flag("--json", options.json, "One JSON object per file and line");
    // PositiveNumber refuses zero and negative counts.
    command->add_option("--max-pixels", options.maxPixels, "Refuse pictures of more pixels (default 268435456)")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    return command;
}

// The count of positionals and the options that only go together.
void CheckCombination(const ConvertOptions& options)
{
    // Without --output-dir exactly two files are needed: "vxr convert a.bmp" is refused here. With
    // --output-dir, any number of files, at least one, is accepted.
    if (options.outputDir.empty() && options.files.size() != 2)
        throw CLI::ValidationError("IN OUT", "give IN and OUT, or --output-dir DIR and the files to convert");
    // files[1] exists here, because the test above has already refused any count but two.
    if (options.outputDir.empty() && !OutputFormat(options.files[1]))
        throw CLI::ValidationError("OUT", options.files[1] + ": " + kOutputNameRule);
    // --exact is refused with any other format, or with no format given.
    if (options.exact && !ExactFormat(options.format))
        throw CLI::ValidationError("--exact", "needs --format 1, 4 or 8");
}

CLI::App* AddConvertCommand(CLI::App& app, ConvertOptions& options)
{
    CLI::App* command =
        app.add_subcommand("convert", "Read a BMP or PNG file and write it again, optionally in another pixel format");
    command->footer(kConvertFooter);
    command->add_option("FILE", options.files, "IN and OUT (- for standard input or output), or with --output-dir the files to convert")
        ->required()
        ->type_name("");
    command->add_option("--output-dir", options.outputDir, "Convert every FILE into this folder under its own name")
        ->type_name("DIR");
    // Format names match in any case, so 8RLE is accepted like 8rle.
    command->add_option("--format", options.format, "Pixel format to write: 1, 4, 4rle, 8, 8rle, 24, halftone, halftone-bw")
        ->check(CLI::IsMember(FormatNames(), CLI::ignore_case))
        ->type_name("F");
    command->add_flag("--exact", options.exact, "With --format 1, 4 or 8: keep every pixel's colour, or refuse");
    command->add_option("--quality", options.quality, "Colour reduction from true colour: fast (default) or high")
        ->check(CLI::IsMember(QualityNames(), CLI::ignore_case))
        ->type_name("Q");
    command->add_option("--mono-color", options.monoColor, "Colour that becomes white with --format 1 (default FFFFFF)")
        ->check(kHexColour)
        ->type_name("[#]RRGGBB");
    command->add_option("--max-pixels", options.maxPixels, "Refuse pictures of more pixels (default 268435456)")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    command->add_flag("--force", options.force, "Replace OUT even when it is read-only");
    // An unknown option is named by ParseCommandLine, with a suggestion,
    // before the arguments it put out of place are judged.
    command->parse_complete_callback([&options, command] {
        // remaining() holds whatever allow_extras let through. When anything is left, these checks
        // wait so that the unknown argument is reported first.
        if (command->remaining().empty())
            CheckCombination(options);
    });
    return command;
}

CLI::App* AddRenderCommand(CLI::App& app, RenderOptions& options)
{
    CLI::App* command = app.add_subcommand("render", "Draw a BMP or PNG picture stretched to a new size and write it as 24-bit BMP or PNG");
    command->footer(kRenderFooter);
    command->add_option("IN", options.input, "The BMP or PNG file to draw")->required();
    // kPictureName refuses an OUT name without a known picture ending before anything is read.
    command->add_option("OUT", options.output, "The 24-bit BMP file (or RGB PNG, for a name ending in .png) to write")
        ->required()
        ->check(kPictureName);
    command->add_option("--size", options.size, "Width and height of OUT in pixels")->required()->check(kSize);
    // "colour" and "color" are both accepted, in any case.
    command->add_option("--halftone", options.halftone, "none (default), colour or bw")
        ->check(CLI::IsMember({"none", "colour", "color", "bw"}, CLI::ignore_case))
        ->type_name("MODE");
    command->add_flag("--mirror", options.mirror, "Mirror the picture left to right");
    command->add_option("--max-pixels", options.maxPixels, "Refuse pictures of more pixels, IN or OUT (default 268435456)")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    return command;
}

CLI::App* AddExportCommand(CLI::App& app, ExportOptions& options)
{
    CLI::App* command = app.add_subcommand("export", "Export one character of a UNIT.BIN or WLDFACE.BIN as BMP and RIFF palette");
    command->footer(kExportFooter);
    AddCharacterOptions(*command, options.bin, options.character, options.palette);
    // The option pointers are kept so that --png can exclude both of them.
    CLI::Option* bmp = command->add_option("--bmp", options.bmp, "Write the picture to this file: PNG when it ends in .png, else BMP")
                           ->check(kPictureName)
                           ->type_name("OUT.bmp");
    CLI::Option* pal =
        command->add_option("--pal", options.pal, "Write the palette to this file: GIMP for .gpl, Adobe for .act, else RIFF")
            ->type_name("OUT.pal");
    // --png writes under proposed names, so it cannot be combined with an explicit --bmp or --pal.
    command->add_flag("--png", options.png, "Write both under the proposed names, the picture as PNG")->excludes(bmp)->excludes(pal);
    command->add_option("--pal-format", options.palFormat, "Palette format of a .pal name: riff (default), jasc, gpl or act")
        ->check(CLI::IsMember({"riff", "jasc", "gpl", "act"}, CLI::ignore_case))
        ->type_name("F");
    // PaletteFormatConflict returns a message when --pal-format disagrees with the --pal name; it
    // becomes the option's validation error.
    command->parse_complete_callback([&options] {
        if (const std::optional<std::string> conflict = PaletteFormatConflict(options))
            throw CLI::ValidationError("--pal-format", *conflict);
    });
    AddQuietFlag(*command, options.quiet);
    return command;
}

CLI::App* AddImportCommand(CLI::App& app, ImportOptions& options)
{
    CLI::App* command = app.add_subcommand("import", "Import a picture, a palette or new art into one character of a game file");
    command->footer(kImportFooter);
    AddCharacterOptions(*command, options.bin, options.character, options.palette);
    // The --bmp pointer is used by the later needs() calls and by --picture's exclusion.
    CLI::Option* bmp =
        command->add_option("--bmp", options.bmp, "A BMP or PNG picture of the character's size")->type_name("IN.bmp");
    command->add_option("--pal", options.pal, "A palette file of at least 16 colours: RIFF, JASC, GIMP or Adobe .act")
        ->type_name("IN.pal");
    CLI::Option* picture =
        command->add_option("--picture", options.picture, "New art of the character's size, BMP or PNG, reduced to a new palette")
            ->type_name("ART.png")
            ->excludes(bmp);
    // Checked here rather than by an option group, whose help and message
    // read as the parser's and not as ours.
    command->parse_complete_callback([&options, command] {
        // While unknown arguments remain, ParseCommandLine reports them instead of these checks.
        if (!command->remaining().empty())
            return;
        // At least one of the three inputs must be given; --bmp and --picture cannot both be
        // given, which --picture's exclusion enforces.
        if (options.bmp.empty() && options.pal.empty() && options.picture.empty())
            throw CLI::ValidationError("give --bmp, --pal or --picture: what to import");
        // --index0 takes one colour of the new palette, so at least one more colour must be left
        // for the picture.
        if (!options.index0.empty() && options.colours < 2)
            throw CLI::ValidationError("--colours", "must be at least 2 with --index0, which takes one of them");
    });
    // The matching flags all need --bmp, so each is refused on its own or with only --pal or
    // --picture.
    command->add_flag("--match-palette", options.matchPalette,
                      "Take the --bmp file in any colour depth by matching its colours to the chosen palette")
        ->needs(bmp);
    // The --remap pointer is kept so that --as-is can exclude it: the two flags answer the same
    // reordering in opposite ways.
    CLI::Option* remap = command->add_flag(
        "--remap", options.remap, "When the picture's 16 colours are the palette's in another order, renumber its pixels");
    remap->needs(bmp);
    command->add_flag("--as-is", options.asIs, "When the picture's 16 colours are the palette's in another order, take it as it is")
        ->excludes(remap)
        ->needs(bmp);
    command->add_flag("--transparent-index0", options.transparentIndex0,
                      "With matching, give a PNG's fully transparent pixels index 0")
        ->needs(bmp);
    // The --index0 and --colours options need --picture, so neither is accepted with --bmp alone.
    command->add_option("--index0", options.index0, "With --picture: keep index 0 as this colour, or for transparent pixels")
        ->check(kIndexZero)
        ->needs(picture)
        ->type_name("#RRGGBB|transparent");
    // Range refuses 0 and anything above 16; the empty description again keeps the help line
    // plain.
    command->add_option("--colours", options.colours, "With --picture: colours of the new palette, 1 to 16 (default 16)")
        ->check(CLI::Range(1, 16).description(""))
        ->needs(picture)
        ->type_name("N");
    command->add_flag("--dither", options.dither, "With --picture: diffuse the error onto the new palette")->needs(picture);
    AddSaveOptions(*command, options.output, options.noBackup, options.backup);
    AddQuietFlag(*command, options.quiet);
    return command;
}

CLI::App* AddPaletteCommand(CLI::App& app, PaletteOptions& options)
{
    CLI::App* command = app.add_subcommand("palette", "Print or change one palette of a character of a game file");
    command->footer(kPaletteFooter);
    AddCharacterOptions(*command, options.bin, options.character, options.palette);
    command->add_flag("--json", options.json, "Print one JSON object instead of lines");
    // --set may repeat. allow_extra_args(false) makes each --set take exactly one value, so a word
    // after it is not swallowed as a second entry.
    command->add_option("--set", options.set, "Store an entry, snapped to the game's steps (repeatable)")
                           ->check(CLI::Validator(
                               [](std::string& text) {
                                   return TryParsePaletteSetting(text) ? std::string() : kPaletteSettingRule;
                               },
                               ""))
                           ->type_name("I=#RRGGBB|I=r,g,b")
                           ->allow_extra_args(false);
    // Each --swap value must parse as two indices separated by a comma.
    command->add_option("--swap", options.swap, "Swap two indices in the pixels and every palette")
            ->check(CLI::Validator(
                [](std::string& text) { return TryParseIndexPair(text) ? std::string() : kIndexPairRule; }, ""))
            ->type_name("A,B");
    AddSaveOptions(*command, options.output, options.noBackup, options.backup);
    // --output is only refused when nothing would change; --set or --swap alone saves over BIN.
    command->parse_complete_callback([&options] {
        if (!options.output.empty() && options.set.empty() && options.swap.empty())
            throw CLI::ValidationError("--output", "needs --set or --swap: there is nothing to save");
    });
    return command;
}

CLI::App* AddExportAllCommand(CLI::App& app, ExportAllOptions& options)
{
    CLI::App* command = app.add_subcommand("export-all", "Export every character in every palette it offers");
    command->footer(kExportAllFooter);
    // The verb's kind comes from the file's size, as ReadBinFile decides it, not from the name.
    command->add_option("BIN", options.bin, "The game file, UNIT.BIN or WLDFACE.BIN (told apart by size)")->required();
    command->add_option("DIR", options.folder, "The folder to write into")->required();
    command->add_flag("--png", options.png, "Write the pictures as PNG instead of BMP");
    AddQuietFlag(*command, options.quiet);
    return command;
}

CLI::App* AddWldface4Command(CLI::App& app, Wldface4Options& options)
{
    CLI::App* command = app.add_subcommand("wldface4", "Write the WLDFACE4.BIN part of a WLDFACE.BIN");
    command->footer(kWldface4Footer);
    // The help text states the size WLDFACE.BIN must have, 131,072 bytes.
    command->add_option("WLDFACE.BIN", options.bin, "The WLDFACE.BIN file (131,072 bytes)")->required();
    command->add_option("OUT.BIN", options.output, "The file to write")->required();
    AddQuietFlag(*command, options.quiet);
    return command;
}

CLI::App* AddDemoCommand(CLI::App& app, DemoOptions& options)
{
    CLI::App* command = app.add_subcommand("demo", "Write a UNIT.BIN and a WLDFACE.BIN of our own drawing");
    command->footer(kDemoFooter);
    command->add_option("DIR", options.folder, "The folder to write into")->required();
    // Without --force, an existing game file in DIR is left to the verb to refuse.
    command->add_flag("--force", options.force, "Replace a UNIT.BIN or WLDFACE.BIN already in DIR");
    AddQuietFlag(*command, options.quiet);
    return command;
}

CLI::App* AddSheetCommand(CLI::App& app, SheetOptions& options)
{
    CLI::App* command = app.add_subcommand("sheet", "Draw every character of a UNIT.BIN or WLDFACE.BIN on one 24-bit BMP");
    command->footer(kSheetFooter);
    command->add_option("BIN", options.bin, "The game file, UNIT.BIN or WLDFACE.BIN (told apart by size)")->required();
    command->add_option("OUT", options.output, "The file to write: BMP, or PNG when it ends in .png")
        ->required()
        ->check(kPictureName)
        ->type_name("OUT.bmp");
    // The upper bound in the help text is taken from the same constant the Range check uses, so
    // the two always agree.
    command->add_option("--scale", options.scale, "Enlargement, 1 (default) to " + std::to_string(kSheetMaxScale))
        ->check(CLI::Range(1, kSheetMaxScale).description(""))
        ->type_name("N");
    AddQuietFlag(*command, options.quiet);
    return command;
}

// Mistakes and help, for any vxr built of verbs.

std::vector<std::string> VerbNames(const CLI::App& app)
{
    // In CLI11, option groups are subcommands without names, so the filter keeps only real verbs.
    std::vector<std::string> names;
    for (const CLI::App* verb : app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); }))
        names.push_back(verb->get_name());
    return names;
}

// Every option of a verb, those of its option groups included, as typed.
void AddOptionNames(const CLI::App& verb, std::vector<std::string>& names)
{
    // Long names get "--" and short names "-", as a user would type them, so NearestName compares
    // like with like.
    for (const CLI::Option* option : verb.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string& name : option->get_snames())
            names.push_back("-" + name);
    }
    // Options inside groups are gathered by recursion, so a mistyped option from a group can still
    // be suggested.
    for (const CLI::App* group : verb.get_subcommands([](const CLI::App* sub) { return sub->get_name().empty(); }))
        AddOptionNames(*group, names);
}

std::string Suggestion(const std::string& typed, const std::vector<std::string>& names)
{
    // NearestName gives an empty string when no name is near enough, and then nothing is added to
    // the message.
    const std::string nearest = NearestName(typed, names);
    return nearest.empty() ? std::string() : "; did you mean '" + nearest + "'?";
}

// The verb chosen, or vxr itself when none was.
const CLI::App& ChosenVerb(const CLI::App& app)
{
    // Called without a filter, get_subcommands lists only the subcommands that were parsed; with
    // one verb required, the first is the chosen one.
    for (const CLI::App* verb : app.get_subcommands())
        return *verb;
    return app;
}

} // namespace

void CollectUnknownArguments(CLI::App& app)
{
    // With extras allowed, unknown arguments go to remaining() instead of raising.
    // UnexpectedArgument can then word the message and suggest a name.
    app.allow_extras();
    for (CLI::App* verb : app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); }))
        verb->allow_extras();
}

std::optional<std::string> UnknownVerb(const CLI::App& app, const std::vector<std::string>& arguments)
{
    const std::vector<std::string> verbs = VerbNames(app);
    // Words starting with "-" are skipped, and the first other word decides: a known verb gives
    // nothing, and anything else is reported with the nearest verb name, if one is near enough.
    for (const std::string& word : arguments) {
        if (word.starts_with("-"))
            continue;
        if (std::find(verbs.begin(), verbs.end(), word) != verbs.end())
            return std::nullopt;
        return "vxr: '" + word + "' is not a verb" + Suggestion(word, verbs) + " ('vxr help' lists the verbs)";
    }
    return std::nullopt;
}

std::optional<std::string> UnexpectedArgument(const CLI::App& app)
{
    const CLI::App& verb = ChosenVerb(app);
    // remaining(true) also gathers what the verb's subcommands, including its option groups, left
    // over.
    const std::vector<std::string> extras = verb.remaining(true);
    if (extras.empty())
        return std::nullopt;
    const std::string& first = extras.front();
    // Comparing addresses tells a chosen verb from vxr itself, for which ChosenVerb returns the
    // app.
    const bool isVerb = &verb != &app;
    const std::string who = isVerb ? "vxr " + verb.get_name() : "vxr";
    const std::string help = isVerb ? "'vxr help " + verb.get_name() + "'" : "'vxr help'";
    // A leftover word without a dash is a stray argument. One with a dash is an unknown option,
    // checked against the verb's own option names.
    if (!first.starts_with("-"))
        return who + ": unexpected argument '" + first + "' (" + help + " shows what it takes)";
    std::vector<std::string> names;
    AddOptionNames(verb, names);
    return who + ": unknown option '" + first + "'" + Suggestion(first, names) + " (" + help + " lists its options)";
}

CLI::App* AddHelpCommand(CLI::App& app, std::string& verb)
{
    CLI::App* command = app.add_subcommand("help", "Show how vxr or one of its verbs is used");
    command->footer("Example: vxr help convert");
    command->add_option("VERB", verb, "The verb to explain");
    return command;
}

std::string VerbListing(const CLI::App& app)
{
    std::string text = app.get_description() + "\nUsage: vxr VERB [ARGUMENTS]\n\nVerbs:\n";
    for (const CLI::App* verb : app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); })) {
        std::string name = verb->get_name();
        // Each name is padded to at least 12 characters, with at least two spaces after it: "info"
        // gets 8 spaces, while an 11-letter name gets 2.
        name.resize(std::max<std::size_t>(name.size() + 2, 12), ' ');
        text += "  " + name + verb->get_description() + "\n";
    }
    return text + "\n" + kAboutFooter;
}

int RunHelp(const CLI::App& app, const std::string& verb, std::ostream& out, std::ostream& err)
{
    // With no verb given, the listing goes to out and the exit code is 0.
    if (verb.empty()) {
        out << VerbListing(app);
        return kExitSuccess;
    }
    for (const CLI::App* command : app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); }))
        if (command->get_name() == verb) {
            // The app's name is passed as the prefix of the verb's usage line, giving "vxr VERB".
            out << command->help(app.get_name());
            return kExitSuccess;
        }
    // An unknown verb is a usage mistake: the message goes to err and the exit code is 2.
    err << "vxr help: '" << verb << "' is not a verb" << Suggestion(verb, VerbNames(app)) << " ('vxr help' lists the verbs)\n";
    return kExitUsage;
}

namespace {

// vxr --help prints the list of verbs as vxr help does; each verb's help is
// the parser's.
class VxrFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        // Only the top-level app has no parent, so vxr --help prints the same listing as vxr help.
        if (app->get_parent() == nullptr)
            return VerbListing(*app);
        return CLI::Formatter::make_help(app, std::move(name), mode);
    }
};

// Where each verb's arguments are parsed into.
struct VerbOptions {
    // The Verb lambdas hold references into this struct, so it must outlive the vector AddVerbs
    // returns; RunVxr keeps both on its stack.
    InfoOptions info;
    ConvertOptions convert;
    RenderOptions render;
    ExportOptions exportOne;
    ImportOptions importOne;
    PaletteOptions palette;
    ExportAllOptions exportAll;
    Wldface4Options wldface4;
    DemoOptions demo;
    SheetOptions sheet;
    std::string helpVerb;
};

// A verb as registered, and what runs it once parsed, returning the exit
// code. The verbs that return nothing raise on failure.
struct Verb {
    // The pointer belongs to the app; it is only asked whether it was parsed.
    const CLI::App* command;
    std::function<int()> run;
};

// Registers the verbs in the order "vxr help" lists them.
std::vector<Verb> AddVerbs(CLI::App& app, VerbOptions& o)
{
    // The order of this list is the registration order, and with it the help order. Info and
    // convert turn their bool into exit code 0 or 1; the other verbs return 0 and report failure
    // by raising.
    return {
        {AddInfoCommand(app, o.info), [&o] { return RunInfo(o.info, std::cout, std::cerr) ? kExitSuccess : kExitFailure; }},
        {AddConvertCommand(app, o.convert), [&o] { return RunConvert(o.convert, std::cerr) ? kExitSuccess : kExitFailure; }},
        {AddRenderCommand(app, o.render), [&o] { RunRender(o.render); return kExitSuccess; }},
        {AddExportCommand(app, o.exportOne), [&o] { RunExport(o.exportOne, std::cout); return kExitSuccess; }},
        {AddImportCommand(app, o.importOne), [&o] { RunImport(o.importOne, std::cout, std::cerr); return kExitSuccess; }},
        {AddPaletteCommand(app, o.palette), [&o] { RunPalette(o.palette, std::cout, std::cerr); return kExitSuccess; }},
        {AddExportAllCommand(app, o.exportAll), [&o] { RunExportAll(o.exportAll, std::cout); return kExitSuccess; }},
        {AddWldface4Command(app, o.wldface4), [&o] { RunWldface4(o.wldface4, std::cout); return kExitSuccess; }},
        {AddDemoCommand(app, o.demo), [&o] { RunDemo(o.demo, std::cout); return kExitSuccess; }},
        {AddSheetCommand(app, o.sheet), [&o] { RunSheet(o.sheet, std::cout); return kExitSuccess; }},
        {AddHelpCommand(app, o.helpVerb), [&app, &o] { return RunHelp(app, o.helpVerb, std::cout, std::cerr); }},
    };
}

// The exit code when the command line is wrong, or asked for --help or
// --version, once the message or text is printed; nothing when a verb is to run.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv)
{
    // The argument list leaves out the program name. With no arguments at all, the listing goes to
    // standard error with exit code 2.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        std::cerr << VerbListing(app);
        return kExitUsage;
    }
    // Unknown verbs are caught before parsing, so the user sees vxr's message with a suggestion,
    // not the parser's.
    if (const auto unknown = UnknownVerb(app, arguments)) {
        std::cerr << *unknown << "\n";
        return kExitUsage;
    }
    try {
        // In CLI11, --help and --version also raise a ParseError. app.exit prints the text and
        // returns 0 for them, and non-zero for real mistakes, which become exit code 2.
        app.parse(argc, argv);
        if (const auto unexpected = UnexpectedArgument(app)) {
            std::cerr << *unexpected << "\n";
            return kExitUsage;
        }
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitSuccess : kExitUsage;
    }
    return std::nullopt;
}

// Runs the verb the parser chose (it requires one).
int RunChosenVerb(const std::vector<Verb>& verbs)
{
    // The parse succeeded, and one verb is required, so exactly one command reports parsed.
    for (const Verb& verb : verbs)
        if (verb.command->parsed())
            return verb.run();
    return kExitSuccess;
}

} // namespace

int RunVxr(int argc, char** argv)
{
    CLI::App app(kAbout, "vxr");
    app.formatter(std::make_shared<VxrFormatter>());
    // The version text is joined at compile time from the VXR_VERSION macro.
    app.set_version_flag("--version", "vxr " VXR_VERSION);
    // A count of 1 requires exactly one verb: none, or two, fail the parse.
    app.require_subcommand(1);
    VerbOptions options;
    const std::vector<Verb> verbs = AddVerbs(app, options);
    // This must come after AddVerbs, because it walks the verbs already registered.
    CollectUnknownArguments(app);
    if (const std::optional<int> exitCode = ParseCommandLine(app, argc, argv))
        return *exitCode;
    // Every failure a verb raises ends with exit code 1, after its message is printed.
    try {
        return RunChosenVerb(verbs);
    } catch (const EFileError& e) { // "vxr: FILE: ..." already
        std::cerr << e.what() << "\n";
    } catch (const Exception& e) {
        // Any system reason is appended in brackets when there is one; otherwise the message
        // stands alone.
        const std::string reason = SystemReason(e);
        std::cerr << "vxr: " << e.what() << (reason.empty() ? "" : " (" + reason + ")") << "\n";
    } catch (const std::exception& e) {
        std::cerr << "vxr: " << e.what() << "\n";
    }
    return kExitFailure;
}
