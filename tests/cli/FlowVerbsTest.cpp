// vxr import --match-palette and the rounding report on standard error, end
// to end, and that they do what the window does.
#include "editors/game/CharacterPicture.h"
#include "editors/operations/FileRouting.h"
#include "editors/game/UnitLayout.h"
#include "support/DIBPixels.h"
#include "support/PageFixture.h"
#include "support/Peers.h"
#include "support/RunVxr.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The demo files, and character 10's picture as shown, mirrored and saved as
// a 24-bit BMP: colours of the palette, but not a 16-colour file.
TQvDIB& MakeDemoAndMirror(PageFixture& window)
{
    // demo writes the game files into the folder, UNIT.BIN among them, and the window then opens
    // that file.
    const Outcome demo = Vxr(window.folder, "demo .");
    EXPECT_EQ(demo.exitCode, 0) << demo.err;
    window.Open(TPage::UNIT, window.folder / "UNIT.BIN");
    window.ChooseCharacter(TPage::UNIT, 10);
    // The preview belongs to the window's port, so the returned reference stays usable only while
    // the fixture lives.
    TQvDIB& shown = *window.port.Page(TPage::UNIT).preview;
    SaveColourPicture(window.folder / "mirror.bmp", 24, false, 24, 40,
                      [&shown](int x, int y) { return shown.GetColors(FourBitIndex(shown, 23 - x, y)); });
    return shown;
}

} // namespace

TEST(FlowVerbs, MatchPaletteImportsWhatTheWindowImports)
{
    PageFixture window;
    const TempFolder& folder = window.folder;
    MakeDemoAndMirror(window);
    const Bytes demo = ReadWholeFile(folder / "UNIT.BIN");

    // A 24-bit picture is matched without asking, as in the window.
    const Outcome plain = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --bmp mirror.bmp --output plain.BIN");
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    // The note is checked on out and err together, so either stream may carry it, and --quiet does
    // not silence it.
    const Outcome run = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --bmp mirror.bmp --match-palette --output m.BIN --quiet");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string note = "colours matched; 10 pixels have a colour the palette holds more than once";
    EXPECT_EQ(run.out + run.err, "mirror.bmp: " + note + "\n");
    // A 24-bit picture is matched anyway, so the run with --match-palette must write the same
    // bytes as the plain run.
    EXPECT_EQ(ReadWholeFile(folder / "plain.BIN"), ReadWholeFile(folder / "m.BIN"));

    window.port.files = {folder / "mirror.bmp"};
    // The window's matched load of the same file must report the same note; saving it then gives
    // bytes to compare with vxr's.
    window.editors.LoadBmpMatched(TPage::UNIT);
    ASSERT_EQ(window.port.status, "Bitmap (mirror.bmp) opened, " + note);
    window.editors.SaveFile(TPage::UNIT);
    const Bytes matched = ReadWholeFile(folder / "m.BIN");
    // SaveFile overwrote UNIT.BIN in the folder, so this compares the window's result with vxr's
    // m.BIN.
    EXPECT_EQ(matched, ReadWholeFile(folder / "UNIT.BIN"));
    EXPECT_NE(matched, demo);
    const std::size_t palette = UNIT_PaletteOffset(10, 0);
    // The 32 bytes at the offset of character 10's first palette stay as in the demo; only pixels
    // changed.
    EXPECT_EQ(Bytes(matched.begin() + std::ptrdiff_t(palette), matched.begin() + std::ptrdiff_t(palette + 32)),
              Bytes(demo.begin() + std::ptrdiff_t(palette), demo.begin() + std::ptrdiff_t(palette + 32)));
}

TEST(FlowVerbs, MatchPaletteRefusalsAndUsage)
{
    PageFixture window;
    const TempFolder& folder = window.folder;
    TQvDIB& shown = MakeDemoAndMirror(window);
    SaveColourPicture(folder / "off.bmp", 24, false, 24, 40, [&shown](int x, int y) {
        // Unmirrored, every pixel is a palette colour except (7, 2), whose colour the palette
        // lacks; that gives the single refusal expected next.
        return x == 7 && y == 2 ? RGB(1, 2, 255) : shown.GetColors(FourBitIndex(shown, x, y));
    });
    const Bytes demo = ReadWholeFile(folder / "UNIT.BIN");
    const Outcome off = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --bmp off.bmp --match-palette");
    EXPECT_EQ(off.exitCode, 1);
    EXPECT_EQ(off.err, "vxr: off.bmp: 1 pixel has a colour outside the palette: (7, 2), colour #0102FF.\n");
    // The expected message gives character 46 a size of 48 x 48, so the 24 x 40 picture is refused
    // for its size.
    const Outcome size = Vxr(folder, "import UNIT.BIN --char 46 --palette 1 --bmp off.bmp --match-palette");
    EXPECT_EQ(size.exitCode, 1);
    EXPECT_EQ(size.err, "vxr: off.bmp: Bitmap has wrong resolution. (the picture is 24 x 40 pixels, the character 48 x 48)\n");
    WritePalette(folder / "p.pal", StepPalette());
    // --match-palette needs a picture, so a run with only --pal is a usage error whose text names
    // --bmp.
    const Outcome usage = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --pal p.pal --match-palette");
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("--bmp"), std::string::npos) << usage.err;
    // None of the three refused runs may change UNIT.BIN.
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), demo);
}

TEST(FlowVerbs, ImportSaysWhichColoursTheGameStepsRounded)
{
    TempFolder folder;
    ASSERT_EQ(Vxr(folder, "demo .").exitCode, 0);
    ASSERT_EQ(Vxr(folder, "export UNIT.BIN --char 0A --palette 1").exitCode, 0);
    // The exported picture and palette come from the file itself, so importing them back rounds
    // nothing and stderr stays empty.
    const Outcome exact = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --bmp UNIT-0A-0.bmp --pal UNIT-0A-0.pal");
    ASSERT_EQ(exact.exitCode, 0) << exact.err;
    EXPECT_EQ(exact.err, "") << "exported colours lie on the steps";

    Palette16 colours = StepPalette();
    colours[2] = RGB(10, 10, 10);
    colours[3] = RGB(32, 0, 0);
    // Three palette entries are moved off the demo's colours, and the expected line reports 3
    // colours rounded.
    colours[15] = RGB(231, 224, 0);
    WritePalette(folder / "odd.pal", colours);
    // The picture holds two colours, (7, 0, 0) in even columns and (7, 0, 1) in odd ones: the 2
    // colours rounded on the odd.bmp line.
    SaveColourPicture(folder / "odd.bmp", 4, false, 24, 40, [](int x, int) { return RGB(7, 0, std::uint8_t(x % 2)); });
    const Outcome odd = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --bmp odd.bmp --pal odd.pal");
    ASSERT_EQ(odd.exitCode, 0) << odd.err;
    EXPECT_EQ(odd.err, "odd.bmp: 2 colours rounded, at most 7\nodd.pal: 3 colours rounded, at most 7\n");
    // Standard output names the backup first, then what was written.
    EXPECT_EQ(odd.out, "UNIT.BIN.bak: UNIT.BIN as it was before\nUNIT.BIN: character 0A, palette 1\n");
}

namespace {

// The colour of pixel (x, y) of a 24-bit picture.
TColor SheetPixel(TQvDIB& sheet, int x, int y)
{
    // Each 24-bit pixel is three bytes in blue, green, red order, turned here into RGB.
    const std::uint8_t* p = sheet.GetScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

// Decodes the character afresh into a page picture on every call and returns one pixel's colour in
// the chosen palette slot.
TColor CharacterPixel(const TBinLayout& layout, const Bytes& file, int character, int slot, int x, int y)
{
    TQvDIB picture;
    MakePagePicture(picture, layout);
    DecodeCharacter(layout, file, character, slot, picture);
    return picture.GetColors(FourBitIndex(picture, x, y));
}

} // namespace

TEST(FlowVerbs, SheetDrawsEveryCharacterInEveryPaletteItOffers)
{
    TempFolder folder;
    ASSERT_EQ(Vxr(folder, "demo .").exitCode, 0);
    // Each case gives the sheet's size at scale 1 and, also at scale 1, the top-left corner of one
    // character's picture.
    struct Case {
        const char* bin;
        int width, height; // at scale 1
        int character, slot, x, y; // one picture's place at scale 1
    };
    const Case cases[] = {
        {"UNIT.BIN", 836, 576, 0, 0, 16, 8},     // 24 x 40 centred in 48 x 48 cells
        {"UNIT.BIN", 836, 576, 62, 2, 744, 268}, // the third of three palettes
        {"UNIT.BIN", 836, 576, 81, 0, 56, 472},
        {"UNIT.BIN", 836, 576, 80, 1, 4, 524},
        {"WLDFACE.BIN", 580, 784, 159, 0, 544, 732},
        {"WLDFACE.BIN", 580, 784, 79, 1, 544, 368},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bin) + " " + std::to_string(c.character));
        // The same sheet.bmp is rewritten for each case, and --quiet must leave both streams
        // empty.
        const Outcome run = Vxr(folder, std::string("sheet ") + c.bin + " sheet.bmp --scale 2 --quiet");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out + run.err, "");
        TQvDIB sheet;
        sheet.LoadFromFile(folder / "sheet.bmp");
        ASSERT_EQ(sheet.GetBitCount(), 24);
        ASSERT_EQ(sheet.GetWidth(), 2 * c.width);
        ASSERT_EQ(sheet.GetHeight(), 2 * c.height);
        // The layout is chosen from the file's size alone, the same rule the refusal test below
        // relies on.
        const TBinLayout& layout = *LayoutForFileSize(std::int64_t(ReadWholeFile(folder / c.bin).size()));
        const Bytes file = ReadWholeFile(folder / c.bin);
        const TPictureSize size = layout.PictureSize(c.character);
        // At scale 2 each picture pixel covers a 2 x 2 block, so (2x, 2y) and (2x + 1, 2y + 1)
        // both show pixel (0, 0).
        EXPECT_EQ(SheetPixel(sheet, 2 * c.x, 2 * c.y), CharacterPixel(layout, file, c.character, c.slot, 0, 0));
        EXPECT_EQ(SheetPixel(sheet, 2 * c.x + 1, 2 * c.y + 1), CharacterPixel(layout, file, c.character, c.slot, 0, 0));
        // The last picture pixel's block ends at 2 * (x + width) - 1 across and 2 * (y + height) -
        // 1 down.
        EXPECT_EQ(SheetPixel(sheet, 2 * (c.x + size.Width) - 1, 2 * (c.y + size.Height) - 1),
                  CharacterPixel(layout, file, c.character, c.slot, size.Width - 1, size.Height - 1));
        // 25 / 2 is 12 and 61 / 2 is 30, so this sheet pixel lies in the block of picture pixel
        // (12, 30).
        EXPECT_EQ(SheetPixel(sheet, 2 * c.x + 25, 2 * c.y + 61), CharacterPixel(layout, file, c.character, c.slot, 12, 30));
        // One sheet pixel left of the picture is background grey, and so is the sheet's top-left
        // corner.
        EXPECT_EQ(SheetPixel(sheet, 2 * c.x - 1, 2 * c.y), RGB(64, 64, 64)) << "the gap left of the picture";
        EXPECT_EQ(SheetPixel(sheet, 0, 0), RGB(64, 64, 64));
    }
}

TEST(FlowVerbs, SheetRefusesWhatIsNoGameFileAndAScaleOutOfRange)
{
    TempFolder folder;
    ASSERT_EQ(Vxr(folder, "demo .").exitCode, 0);
    // The file is one byte short of a UNIT.BIN, so no layout fits and the message gives both game
    // sizes.
    WriteWholeFile(folder / "short.BIN", Bytes(65535, 0));
    const Outcome wrong = Vxr(folder, "sheet short.BIN s.bmp");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err,
              "vxr: short.BIN: File size incorrect. (the file has 65,535 bytes; a UNIT.BIN has 65,536, a WLDFACE.BIN 131,072)\n");
    // Scales 0 and 9 are outside the accepted range and give a usage error; neither run may leave
    // s.bmp behind.
    for (const char* scale : {"0", "9"})
        EXPECT_EQ(Vxr(folder, std::string("sheet UNIT.BIN s.bmp --scale ") + scale).exitCode, 2) << scale;
    EXPECT_FALSE(std::filesystem::exists(folder / "s.bmp"));
}

TEST(FlowVerbs, SheetWritesPngForANameEndingInPng)
{
    TempFolder folder;
    ASSERT_EQ(Vxr(folder, "demo .").exitCode, 0);
    ASSERT_EQ(Vxr(folder, "sheet UNIT.BIN sheet.bmp").exitCode, 0);
    const Outcome png = Vxr(folder, "sheet UNIT.BIN sheet.png");
    ASSERT_EQ(png.exitCode, 0) << png.err;
    TQvDIB bmp;
    bmp.LoadFromFile(folder / "sheet.bmp");
    // Pillow decodes the PNG on its own, so the check does not rest on vxr's reader; the test
    // stops if Pillow returns nothing.
    const auto peer = DecodeWithPillow(folder / "sheet.png");
    ASSERT_TRUE(peer);
    // The PNG's pixels must match those of the BMP sheet drawn from the same game file.
    EXPECT_EQ(peer->rgb, OurPixels(bmp));
    // A name ending in .gif is a usage error.
    EXPECT_EQ(Vxr(folder, "sheet UNIT.BIN sheet.gif").exitCode, 2);
}
