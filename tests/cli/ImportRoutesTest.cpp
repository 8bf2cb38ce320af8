// Every kind of file through every way in: the "Import BMP..." dialog, a drop
// on the window, the clipboard and vxr import give the same result for the
// same file; and the palette order guard in the window and in vxr.
#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "support/PageFixture.h"
#include "support/PngEncoder.h"
#include "support/RunVxr.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

// Sixteen different colours on the game's steps.
Palette16 DistinctPalette()
{
    // StepPalette's colours with entry 9 replaced by white.
    Palette16 colours = StepPalette();
    colours[9] = RGB(255, 255, 255);
    return colours;
}

// The index the pictures give pixel (x, y): every index, in runs long enough
// for RLE to pay.
int PlannedIndex(int x, int y)
{
    // The index steps up every 6 columns, and each row starts 5 further on, modulo 16. For
    // example, (13, 2) gives 13 / 6 + 10 = 12.
    return (x / 6 + 5 * y) % 16;
}

TColor PlannedColour(int x, int y)
{
    // This is the colour the palette gives that index, so a 24-bit picture of these colours
    // matches back to the planned indices.
    return DistinctPalette()[std::size_t(PlannedIndex(x, y))];
}

// A text palette of the first count colours of DistinctPalette, one "R G B"
// line each after the header.
std::string PaletteText(const std::string& header, const std::string& lineEnd, int count)
{
    // The header is copied as given. lineEnd chooses CRLF lines, as the JASC texts use, or LF
    // lines, as the GIMP text does.
    std::string text = header;
    for (int i = 0; i < count; ++i) {
        // Each line gives red, green and blue in decimal, separated by single spaces.
        const TColor colour = DistinctPalette()[std::size_t(i)];
        text += std::to_string(GetRValue(colour)) + " " + std::to_string(GetGValue(colour)) + " " +
                std::to_string(GetBValue(colour)) + lineEnd;
    }
    return text;
}

void SetColours(TQvDIB& dib, const Palette16& colours)
{
    // Only the first 16 entries are set, so a larger table keeps its other entries.
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, colours[std::size_t(i)]);
}

// A 4- or 8-bit picture of 16 colours whose pixel (x, y) is index(x, y).
void SaveSixteen(const std::string& path, int bits, TQvPixelFormat compressed, int width, int height,
                 const Palette16& colours, const std::function<int(int, int)>& index)
{
    TQvDIB dib;
    dib.SetBitCount(bits);
    dib.SetWidth(width);
    dib.SetHeight(height);
    // Both depths get a 16-entry table, so an 8-bit file here offers only the 16 colours its
    // indices use.
    dib.SetPaletteSize(16);
    SetColours(dib, colours);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PutIndex(dib, x, y, index(x, y));
    // Pixels are written uncompressed first and converted only when an RLE format is asked for.
    if (compressed != dib.GetPixelFormat())
        dib.SetPixelFormat(compressed);
    dib.SaveToFile(path);
}

void SavePlanned(const std::string& path, int bits, TQvPixelFormat format)
{
    SaveSixteen(path, bits, format, 24, 40, DistinctPalette(), PlannedIndex);
}

// The picture of a BMP file written as a PNG file.
void AsPng(const std::string& bmp, const std::string& png)
{
    TQvDIB dib;
    dib.LoadFromFile(bmp);
    // The PNG is made from the BMP's picture, so it carries the same pixels and palette in another
    // container.
    WriteWholeFile(png, PictureFileBytes(dib, TPictureFormat::Png));
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteWholeFile(path, Bytes(text.begin(), text.end()));
}

// UNIT.BIN with character 10's only palette made DistinctPalette.
Bytes GameFile()
{
    // Starts from the demo file, so only character 10's slot 0 palette differs from the demo.
    Bytes bytes = MakeDemoFile(kUnitLayout);
    TQvDIB colours;
    colours.SetBitCount(4);
    SetColours(colours, DistinctPalette());
    kUnitLayout.StorePalette(colours, bytes, 10, 0);
    return bytes;
}

// A window box as vxr prints it: the first line, the others in brackets.
std::string ShellText(const std::string& box)
{
    // Drops the leading CRLF, keeps the first line, and puts the remaining lines in brackets,
    // joined by spaces. For example, "\r\nBitmap has wrong resolution.\r\nthe picture is 24 x 48
    // pixels, the character 24 x 40" becomes "Bitmap has wrong resolution. (the picture is 24 x 48
    // pixels, the character 24 x 40)".
    const std::string text = box.substr(2);
    const std::size_t lineEnd = text.find("\r\n");
    // A one-line box gets no bracketed part.
    if (lineEnd == std::string::npos)
        return text;
    std::string rest = text.substr(lineEnd + 2);
    // Each remaining CRLF becomes one space; the search restarts from the beginning after each
    // replacement.
    for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos;)
        rest.replace(at, 2, " ");
    return text.substr(0, lineEnd) + " (" + rest + ")";
}

// One kind of file to import: its name, how to write it, and what the window must show for it.
struct Row {
    const char* file;
    // make writes the file at the given path; the PNG rows also leave a BMP beside it, named with
    // ".bmp" added.
    std::function<void(const std::string& path)> make;
    std::string box;    // the refusal's box, empty when the file is taken
    std::string status; // "{}" stands for the source: the file's name, or "clipboard"
    bool picture;       // a picture, which can come from the clipboard too
};

std::string StatusFor(const std::string& status, const std::string& source)
{
    const std::size_t at = status.find("{}");
    // Replaces only the first "{}". For example, "Bitmap ({}) opened" with "four.bmp" gives
    // "Bitmap (four.bmp) opened", and a status without "{}" comes back unchanged.
    return at == std::string::npos ? status : status.substr(0, at) + source + status.substr(at + 2);
}

const std::string kOpened = "Bitmap ({}) opened";
const std::string kMatched = "Bitmap ({}) opened, colours matched";
const std::string kNotLoaded = "Could not load bitmap";

const std::vector<Row>& Rows()
{
    using F = TQvPixelFormat;
    // The list is built on the first call and shared after that, while each make writes a fresh
    // file whenever it is called. Among the palette rows, gimp.gpl holds only 15 colours and is
    // refused, and marked.txt is a JASC text behind a UTF-8 byte order mark, taken as a palette
    // despite its .txt name.
    static const std::vector<Row> rows = {
        {"four.bmp", [](const std::string& p) { SavePlanned(p, 4, F::qvPf4Bit); }, "", kOpened, true},
        {"rle4.bmp", [](const std::string& p) { SavePlanned(p, 4, F::qvPf4BitRLE); }, "", kOpened, true},
        {"eight.bmp", [](const std::string& p) { SavePlanned(p, 8, F::qvPf8Bit); }, "", kOpened, true},
        {"rle8.bmp", [](const std::string& p) { SavePlanned(p, 8, F::qvPf8BitRLE); }, "", kOpened, true},
        {"indexed.png",
         [](const std::string& p) {
             // The PNG is written from a BMP of the same picture, so both must import to the same
             // bytes.
             SavePlanned(p + ".bmp", 4, F::qvPf4Bit);
             AsPng(p + ".bmp", p);
         },
         "", kOpened, true},
        {"true.bmp", [](const std::string& p) { SaveColourPicture(p, 24, false, 24, 40, PlannedColour); }, "", kMatched, true},
        {"true.png",
         [](const std::string& p) {
             SaveColourPicture(p + ".bmp", 24, false, 24, 40, PlannedColour);
             AsPng(p + ".bmp", p);
         },
         "", kMatched, true},
        {"many.bmp",
         [](const std::string& p) {
             // The table is widened to 256 entries after the picture is built, so the file is not
             // a 16-colour bitmap and goes through matching, as kMatched expects.
             TQvDIB dib; // 256 entries, those of the palette among them
             MakeColourPicture(dib, 8, false, 24, 40, PlannedColour);
             dib.SetPaletteSize(256);
             dib.SaveToFile(p);
         },
         "", kMatched, true},
        {"off.bmp",
         [](const std::string& p) {
             // Only pixel (3, 1) falls outside the palette, and the refusal names it with its
             // colour.
             SaveColourPicture(p, 24, false, 24, 40, [](int x, int y) { return x == 3 && y == 1 ? RGB(1, 2, 255) : PlannedColour(x, y); });
         },
         "\r\nNot a 16 color bitmap.\r\nthe picture has 24-bit colours without a table, so its colours were matched to the "
         "palette:\r\n1 pixel has a colour outside the palette: (3, 1), colour #0102FF.",
         kNotLoaded, true},
        {"tall.bmp", [](const std::string& p) { SaveSixteen(p, 4, F::qvPf4Bit, 24, 48, DistinctPalette(), PlannedIndex); },
         "\r\nBitmap has wrong resolution.\r\nthe picture is 24 x 48 pixels, the character 24 x 40", kNotLoaded, true},
        {"high.bmp",
         [](const std::string& p) {
             TQvDIB dib;
             dib.SetWidth(24);
             dib.SetHeight(40);
             dib.SetPaletteSize(16);
             // Pixel (5, 2) gets index 200, far past the 16 table entries.
             dib.GetScanLine(2)[5] = 200;
             dib.SaveToFile(p);
         },
         "\r\nNot a 16 color bitmap.\r\nthe picture has 16 colours in an 8-bit table, but pixel (5, 2) has index 200; its "
         "pixels may use only those 16 entries",
         kNotLoaded, true},
        {"steps.pal", [](const std::string& p) { WritePalette(p, DistinctPalette()); }, "", "Palette ({}) opened", false},
        {"short.pal",
         [](const std::string& p) {
             // An 88-byte file: the header string at the start, zeros after it. The expected box
             // reads it as a RIFF palette of 15 colours.
             Bytes bytes(88, 0);
             // The s suffix makes a std::string that keeps the embedded zero bytes, which a plain
             // literal would cut off at the first one.
             const std::string head = "RIFF\x50\0\0\0PAL data\x44\0\0\0\0\x03\x0F\0"s;
             std::copy(head.begin(), head.end(), bytes.begin());
             WriteWholeFile(p, bytes);
         },
         "\r\nPalette has <16 colors\r\nthe file is a RIFF palette with 15 colours", "Could not load palette.", false},
        {"jasc.pal", [](const std::string& p) { WriteText(p, PaletteText("JASC-PAL\r\n0100\r\n16\r\n", "\r\n", 16)); },
         "", "Palette ({}) opened", false},
        {"gimp.gpl", [](const std::string& p) { WriteText(p, PaletteText("GIMP Palette\nName: faces\n#\n", "\n", 15)); },
         "\r\nThis is a GIMP palette with 15 colours; a character's palette needs 16.", "Could not load palette.", false},
        {"adobe.act",
         [](const std::string& p) {
             // The first 768 bytes hold 256 colour triples; the four bytes after them hold the
             // count and the transparent index.
             Bytes bytes(772, 0); // with the number of colours used: 16, and no transparent index
             // The count is stored high byte first, so byte 768 stays 0 and byte 769 holds 16.
             bytes[769] = 16, bytes[770] = 0xFF, bytes[771] = 0xFF;
             for (std::size_t i = 0; i < 16; ++i) {
                 const TColor colour = DistinctPalette()[i];
                 // Only the first 16 triples are set, and the rest stay zero.
                 bytes[3 * i] = GetRValue(colour), bytes[3 * i + 1] = GetGValue(colour), bytes[3 * i + 2] = GetBValue(colour);
             }
             WriteWholeFile(p, bytes);
         },
         "", "Palette ({}) opened", false},
        {"marked.txt", [](const std::string& p) { WriteText(p, "\xEF\xBB\xBF" + PaletteText("JASC-PAL\r\n0100\r\n16\r\n", "\r\n", 16)); },
         "", "Palette ({}) opened", false},
    };
    return rows;
}

// The page with UNIT.BIN open on character 10, whose palette is DistinctPalette.
void Prepare(PageFixture& f)
{
    // WriteBin's path is opened; Saved later reads folder / UNIT.BIN, the file that SaveFile
    // writes.
    f.Open(TPage::UNIT, f.WriteBin(TPage::UNIT, GameFile()));
    f.ChooseCharacter(TPage::UNIT, 10);
    // Clearing the events drops whatever opening the file produced, so Boxes afterwards holds only
    // the import's boxes.
    f.port.events.clear();
}

// The file as the page saves it after the import.
Bytes Saved(PageFixture& f)
{
    // SaveFile writes the page over the file it opened, and that file is then read back whole.
    f.editors.SaveFile(TPage::UNIT);
    return ReadWholeFile(f.folder / "UNIT.BIN");
}

enum class Route { Dialog, Drop, Paste };

Bytes ThroughTheWindow(const Row& row, Route route)
{
    // Names the route in any failure, since one row runs through several routes.
    SCOPED_TRACE(route == Route::Dialog ? "dialog" : route == Route::Drop ? "drop" : "paste");
    PageFixture f;
    Prepare(f);
    const std::string path = f.folder / row.file;
    row.make(path);
    if (route == Route::Dialog) {
        f.port.files = {path};
        f.editors.LoadBmp(TPage::UNIT);
    } else if (route == Route::Drop) {
        f.editors.OpenOrImport(TPage::UNIT, path);
    } else {
        TQvDIB picture;
        // The paste route reads the file itself with the default pixel limit and hands over only
        // the picture, so the window never sees the file's name and reports clipboard as the
        // source.
        ReadPictureFile(path, picture, kDefaultMaxPixels);
        f.editors.PastePicture(TPage::UNIT, picture);
    }
    const std::string source = route == Route::Paste ? "clipboard" : row.file;
    // A row without a box must raise no box; a refused row must raise exactly one error box with
    // the row's text.
    EXPECT_EQ(f.port.Boxes(), row.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{"error:" + row.box});
    EXPECT_EQ(f.port.status, StatusFor(row.status, source));
    // The page is saved even after a refusal, so the caller can check that nothing changed.
    return Saved(f);
}

Bytes ThroughVxr(const Row& row)
{
    SCOPED_TRACE("vxr");
    TempFolder folder;
    WriteWholeFile(folder / "UNIT.BIN", GameFile());
    row.make(folder / row.file);
    // Writing to out.BIN leaves UNIT.BIN as it was, so a refusal shows as out.BIN never appearing.
    const Outcome run = Vxr(folder, std::string("import UNIT.BIN --char 0A --palette 1 --bmp ") + row.file + " --output out.BIN");
    if (!row.box.empty()) {
        EXPECT_EQ(run.exitCode, 1);
        // vxr prints the box's text on one line through ShellText, after the file's name.
        EXPECT_EQ(run.err, "vxr: " + std::string(row.file) + ": " + ShellText(row.box) + "\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "out.BIN"));
        // Returns the untouched game file, so the caller's comparison with GameFile also holds for
        // a refusal.
        return GameFile();
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadWholeFile(folder / "out.BIN");
}

} // namespace

TEST(ImportRoutes, EveryFileGivesTheSameResultThroughEveryWayIn)
{
    // The plain 4-bit file through the dialog gives the reference bytes that every accepted
    // picture must reproduce.
    const Bytes asItIs = ThroughTheWindow(Rows()[0], Route::Dialog);
    ASSERT_NE(asItIs, GameFile()) << "the planned pixels differ from the demo's";
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.file);
        // Every picture that is taken holds the planned pixels in the palette's
        // own colours, so each brings the same bytes; a refusal changes none.
        const Bytes expected = !row.box.empty() ? GameFile() : row.picture ? asItIs : Bytes{};
        // Palette rows have no planned reference, so an empty expected makes each route compare
        // with the first route's bytes instead. Only pictures can be pasted, so palette rows take
        // just the two window routes.
        std::vector<Route> routes = {Route::Dialog, Route::Drop};
        if (row.picture)
            routes.push_back(Route::Paste);
        Bytes first;
        for (Route route : routes) {
            const Bytes saved = ThroughTheWindow(row, route);
            // first keeps the first route's bytes, which every later route and vxr must equal when
            // expected is empty.
            if (first.empty())
                first = saved;
            EXPECT_EQ(saved, expected.empty() ? first : expected);
        }
        EXPECT_EQ(ThroughVxr(row), expected.empty() ? first : expected);
    }
}

// New art of another size than the character's is refused with both sizes,
// in the window and by vxr alike, and changes nothing.
TEST(ImportRoutes, NewArtOfTheWrongSizeIsRefusedWithBothSizes)
{
    // The box the window shows for a 48 x 48 picture on the 24 x 40 character.
    const std::string box = "\r\nBitmap has wrong resolution.\r\nthe picture is 48 x 48 pixels, the character 24 x 40";
    PageFixture f;
    Prepare(f);
    const std::string art = f.folder / "art.png";
    SaveColourPicture(art + ".bmp", 24, false, 48, 48, PlannedColour);
    // The picture is written as a BMP and turned into PNG, so the new art arrives as a PNG file.
    AsPng(art + ".bmp", art);
    f.port.files = {art};
    f.editors.LoadNewArt(TPage::UNIT);
    EXPECT_EQ(f.port.Boxes(), std::vector<std::string>{"error:" + box});
    EXPECT_EQ(f.port.status, "Could not load bitmap");

    TempFolder folder;
    WriteWholeFile(folder / "UNIT.BIN", GameFile());
    // Copied so that vxr reads the same PNG in its own folder.
    std::filesystem::copy_file(art, folder / "art.png");
    const Outcome run = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --picture art.png");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vxr: art.png: " + ShellText(box) + "\n");
    // With no --output the run would write UNIT.BIN itself, and the file must stay byte for byte
    // as it was.
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), GameFile());
}

TEST(ImportRoutes, AGameFileOpensWhenDroppedAndIsRefusedAsAnImport)
{
    PageFixture f;
    Prepare(f);
    const std::string face = f.folder / "face.bin";
    // A WLDFACE.BIN game file under another name, placed next to the page's UNIT.BIN.
    WriteWholeFile(face, MakeDemoFile(kWldfLayout));
    f.port.files = {face};
    // The dialog expects a picture or palette, so the game file is refused with a hint.
    f.editors.LoadBmp(TPage::UNIT);
    EXPECT_EQ(f.port.Boxes(), std::vector<std::string>{"error:\r\nThe file is a WLDFACE.BIN game file, not a picture or "
                                                        "palette; File > Open opens it."});
    EXPECT_EQ(f.port.status, kNotLoaded);
    // A drop opens the game file instead, and the WLDF page takes its name.
    f.editors.OpenOrImport(TPage::UNIT, face);
    EXPECT_EQ(f.port.status, "BIN file (face.bin) opened");
    EXPECT_EQ(f.status.WLDF_FName, face);

    // vxr names the kind of file but leaves out the window's menu hint.
    const Outcome run = Vxr(f.folder, "import UNIT.BIN --char 0A --palette 1 --bmp face.bin");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vxr: face.bin: The file is a WLDFACE.BIN game file, not a picture or palette\n");
}

namespace {

// WLDFACE.BIN whose character 70 has DistinctPalette as "Palette 2" (slot 1).
Bytes FaceFile()
{
    Bytes bytes = MakeDemoFile(kWldfLayout);
    TQvDIB colours;
    colours.SetBitCount(4);
    SetColours(colours, DistinctPalette());
    // Slot 1 is the character's second palette, called Palette 2 in the window and on the command
    // line.
    kWldfLayout.StorePalette(colours, bytes, 70, 1);
    return bytes;
}

Palette16 Reversed(Palette16 colours)
{
    // Takes the palette by value, so the caller's copy keeps its order.
    std::reverse(colours.begin(), colours.end());
    return colours;
}

int FaceIndex(int x, int y)
{
    // Runs of 4 columns, with each row starting 3 further on, modulo 16, across the 32 x 48 face.
    return (x / 4 + 3 * y) % 16;
}

// The face as a paint program that sorted its table the other way round
// saves it: every pixel the same colour, every index another.
void SaveResorted(const std::string& path)
{
    // Index 15 - k in the reversed table holds entry k of DistinctPalette. For example, k = 2
    // gives index 13, which holds entry 2's colour, so every pixel keeps its colour under another
    // index.
    SaveSixteen(path, 4, TQvPixelFormat::qvPf4Bit, 32, 48, Reversed(DistinctPalette()),
                [](int x, int y) { return 15 - FaceIndex(x, y); });
}

// The same face with the palette's own order: what "renumber" must give.
void SaveInOrder(const std::string& path)
{
    SaveSixteen(path, 4, TQvPixelFormat::qvPf4Bit, 32, 48, DistinctPalette(), FaceIndex);
}

const std::string kQuestion = "question:The picture's 16 colours are Palette 2's in another order.\r\nKeep the "
                              "palette's order and renumber the pixels?";

struct Imported {
    std::vector<std::string> boxes;
    std::string status;
    Bytes saved;
};

Imported ImportFace(const std::function<void(const std::string&)>& make, std::deque<TYesNoCancel> answers)
{
    PageFixture f;
    // Character 70 with palette slot 1 chosen, the palette FaceFile changed.
    f.Open(TPage::WLDF, f.WriteBin(TPage::WLDF, FaceFile()));
    f.ChooseCharacter(TPage::WLDF, 70);
    f.ChoosePalette(TPage::WLDF, 1);
    f.port.events.clear();
    make(f.folder / "face.bmp");
    // The queued answers reply to the import's yes/no/cancel question; an empty queue goes with a
    // file expected to ask nothing.
    f.port.threeWay = std::move(answers);
    f.editors.OpenOrImport(TPage::WLDF, f.folder / "face.bmp");
    // Boxes and status are taken before saving, so they show the import alone.
    Imported imported{f.port.Boxes(), f.port.status, {}};
    // The page is saved even after Cancel, so a cancelled import must leave FaceFile's bytes.
    f.editors.SaveFile(TPage::WLDF);
    imported.saved = ReadWholeFile(f.folder / "WLDFACE.BIN");
    return imported;
}

Bytes VxrFace(const std::function<void(const std::string&)>& make, const std::string& option, Outcome& run)
{
    TempFolder folder;
    WriteWholeFile(folder / "WLDFACE.BIN", FaceFile());
    make(folder / "face.bmp");
    // 0x46 is 70, and --palette 2 is slot 1. With no --output the run rewrites WLDFACE.BIN, whose
    // bytes are returned.
    run = Vxr(folder, "import WLDFACE.BIN --char 0x46 --palette 2 --bmp face.bmp " + option);
    return ReadWholeFile(folder / "WLDFACE.BIN");
}

} // namespace

TEST(PaletteOrderGuard, AResortedPaletteAsksAndYesNoAndCancelDoWhatTheySay)
{
    const Imported inOrder = ImportFace(SaveInOrder, {});
    // The in-order file's saved bytes are the reference that renumbering must reproduce.
    ASSERT_EQ(inOrder.boxes, std::vector<std::string>{}) << "the palette's own order asks nothing";

    const Imported yes = ImportFace(SaveResorted, {TYesNoCancel::Yes});
    EXPECT_EQ(yes.boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(yes.status, "Bitmap (face.bmp) opened, pixels renumbered to Palette 2's order");
    EXPECT_EQ(yes.saved, inOrder.saved) << "same colours, the palette's indices";

    const Imported no = ImportFace(SaveResorted, {TYesNoCancel::No});
    EXPECT_EQ(no.boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(no.status, "Bitmap (face.bmp) opened");
    const std::size_t palette = WLDF_PaletteOffset(70, 1);
    EXPECT_NE(no.saved, inOrder.saved);
    EXPECT_EQ(no.saved[palette], inOrder.saved[palette + 30]) << "the file's order: its first colour is the last";

    const Imported cancel = ImportFace(SaveResorted, {TYesNoCancel::Cancel});
    EXPECT_EQ(cancel.boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(cancel.status, kNotLoaded);
    EXPECT_EQ(cancel.saved, FaceFile());

    Outcome run;
    // vxr cannot ask, so without --remap or --as-is it refuses with exit 1 and leaves the file as
    // it was.
    EXPECT_EQ(VxrFace(SaveResorted, "", run), FaceFile());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vxr: face.bmp: The picture's 16 colours are Palette 2's in another order. (--remap keeps the "
                       "palette's order and renumbers the pixels; --as-is imports the picture as it is, which gives the "
                       "pixels other colours in the character's other palettes)\n");
    // --remap must give the Yes answer's bytes, and --as-is the No answer's.
    EXPECT_EQ(VxrFace(SaveResorted, "--remap", run), yes.saved);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(VxrFace(SaveResorted, "--as-is", run), no.saved);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The two options together are a usage error, and the file is left as it was.
    EXPECT_EQ(VxrFace(SaveResorted, "--remap --as-is", run), FaceFile());
    EXPECT_EQ(run.exitCode, 2);
}

TEST(PaletteOrderGuard, NewColoursNameTheOtherPalettesThatShareTheIndices)
{
    const auto recoloured = [](const std::string& path) {
        Palette16 colours = DistinctPalette();
        // Changing one colour means the table is no mere reordering, so nothing is asked, and the
        // status names the character's other two palettes as sharing the new colour's index.
        colours[3] = RGB(8, 8, 8);
        SaveSixteen(path, 4, TQvPixelFormat::qvPf4Bit, 32, 48, colours, FaceIndex);
    };
    const Imported done = ImportFace(recoloured, {});
    EXPECT_EQ(done.boxes, std::vector<std::string>{});
    EXPECT_EQ(done.status, "Bitmap (face.bmp) opened; Palette 1 and Palette 3 share the new indices");
}

namespace {

// An RGBA PNG of character 10's size in the planned colours, whose first
// three columns are fully transparent and of a colour outside the palette.
void SaveWithClearEdge(const std::string& path)
{
    PngPicture png;
    png.width = 24;
    png.height = 40;
    // PNG colour type 6 is truecolour with alpha, so each pixel takes four samples: red, green,
    // blue and alpha.
    png.colorType = 6;
    for (std::uint32_t y = 0; y < png.height; ++y)
        for (std::uint32_t x = 0; x < png.width; ++x) {
            // Three columns over 40 rows make the 120 transparent pixels the refusal counts.
            const bool clear = x < 3;
            const TColor c = clear ? RGB(1, 2, 255) : PlannedColour(int(x), int(y));
            png.samples.insert(png.samples.end(), {GetRValue(c), GetGValue(c), GetBValue(c), std::uint16_t(clear ? 0 : 255)});
        }
    WriteWholeFile(path, png.Bytes());
}

} // namespace

TEST(ImportRoutes, FullyTransparentPixelsTakeIndexZeroWhenAsked)
{
    PageFixture f;
    Prepare(f);
    SaveWithClearEdge(f.folder / "edge.png");
    f.editors.OpenOrImport(TPage::UNIT, f.folder / "edge.png");
    // Without the setting, transparent pixels are put onto black, so all 120 fall outside the
    // palette, the first at (0, 0).
    EXPECT_EQ(f.port.Boxes(), std::vector<std::string>{"error:\r\nNot a 16 color bitmap.\r\nthe picture has 24-bit colours "
                                                        "without a table, so its colours were matched to the palette:\r\n"
                                                        "120 pixels have colours outside the palette; the first is at (0, "
                                                        "0), colour #000000."})
        << "put onto black, which the palette lacks";

    // With TransparentIndex0 set, the same file is imported again: its transparent pixels take
    // index 0 and the rest take their planned indices.
    f.status.TransparentIndex0 = true;
    f.editors.OpenOrImport(TPage::UNIT, f.folder / "edge.png");
    EXPECT_EQ(f.port.status, "Bitmap (edge.png) opened, colours matched");
    TQvDIB& shown = *f.port.Page(TPage::UNIT).preview;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(FourBitIndex(shown, x, y), x < 3 ? 0 : PlannedIndex(x, y)) << x << ", " << y;
    // The window's saved bytes are the reference the vxr run must match.
    const Bytes window = Saved(f);

    TempFolder folder;
    WriteWholeFile(folder / "UNIT.BIN", GameFile());
    SaveWithClearEdge(folder / "edge.png");
    // --transparent-index0 is vxr's form of the window setting, and with no --output the run
    // rewrites UNIT.BIN.
    const Outcome run = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --bmp edge.png --transparent-index0");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), window);
}
