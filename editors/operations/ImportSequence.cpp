/*
 * Carries out imports into one character and palette slot of a game file's bytes. Each path first
 * decodes the target into a page-size picture, which gives both the size a source must have and
 * the colours it is judged against. A source file is opened once, recognised from its head, and
 * rewound before each reader. Under Auto, a picture with a 16-colour table brings its colours
 * unless they are the palette's in another order, when the caller is asked. Any other picture is
 * matched to the palette and only its indices are stored. Palettes and new art are stored into the
 * slot, and a refusal returns before anything is stored.
 */
#include "editors/operations/ImportSequence.h"

#include "editors/art/BitmapImport.h"
#include "editors/art/NewArt.h"
#include "editors/game/CharacterPicture.h"
#include "editors/game/FileWrite.h"
#include "editors/game/GameColour.h"
#include "editors/palettes/PaletteFormats.h"
#include "editors/palettes/PaletteSource.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "pictures/PngFile.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using TColours = std::array<TColor, 16>;

// The character as the target's bytes hold it, in the target's palette slot:
// the size an import takes and the colours it is judged against.
void DecodeTarget(const TImportTarget& target, TQvDIB& shown)
{
    // The picture gets the page's size from the layout before the character is decoded into it.
    MakePagePicture(shown, target.Layout);
    DecodeCharacter(target.Layout, target.Bytes, target.Character, target.Slot, shown);
}

// Slots count from 0 and names from 1: slot 0 is "Palette 1".
std::string PaletteName(int slot)
{
    return "Palette " + std::to_string(slot + 1);
}

TColours RoundedColours(const TQvDIB& dib)
{
    TColours colours{};
    // Each colour is rounded to the game's steps, so colours that differ only below a step compare
    // equal.
    for (int i = 0; i < 16; ++i)
        colours[std::size_t(i)] = RoundToGameSteps(dib.GetColors(i));
    return colours;
}

// How a 16-colour picture's colours stand to the palette's, as the game keeps them.
enum class TOrder { Same, Permuted, Other };

// First by index, then as sorted lists, which also compares how often each colour repeats;
// swapping two entries gives Permuted.
TOrder OrderOf(const TQvDIB& bitmap, const TQvDIB& shown)
{
    TColours mine = RoundedColours(bitmap);
    TColours theirs = RoundedColours(shown);
    if (mine == theirs)
        return TOrder::Same;
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    return mine == theirs ? TOrder::Permuted : TOrder::Other;
}

// The character's other palettes show its pixels too: new colours for some
// indices leave those palettes with their old colours at the new indices.
std::string OtherPalettesNote(const TImportTarget& target)
{
    std::vector<std::string> others;
    // Only the three slots are tried, and only those the layout offers for this character, so at
    // most two names are joined.
    for (int slot = 0; slot < 3; ++slot)
        if (slot != target.Slot && target.Layout.Offers(target.Character, slot))
            others.push_back(PaletteName(slot));
    if (others.empty())
        return {};
    if (others.size() == 1)
        return "; " + others[0] + " shares the new indices";
    return "; " + others[0] + " and " + others[1] + " share the new indices";
}

std::string RepeatedNote(int pixels)
{
    // No pixels gives no note; one gives "1 pixel has".
    if (pixels == 0)
        return {};
    return "; " + std::to_string(pixels) + (pixels == 1 ? " pixel has" : " pixels have") +
           " a colour the palette holds more than once";
}

// Stores the picture's colours into the slot along with its pixels, so the report measures the
// picture's own rounding.
TImportDone StoreAsIs(const TImportTarget& target, TQvDIB& bitmap, const std::string& notes)
{
    TImportDone done;
    done.RoundingReport = RoundingReport(MeasureRounding(bitmap));
    done.Notes = notes;
    StoreCharacterPicture(target.Layout, target.Bytes, target.Character, target.Slot, bitmap);
    return done;
}

TImportDone StoreMatched(const TImportTarget& target, TQvDIB& bitmap, const TMatch& match, const std::string& how)
{
    // A refused match stores nothing and carries only its check.
    if (!match.Check.Passed())
        return {match.Check, {}, {}, {}, {}};
    // Only the pixels are stored; the palette stays, so the rounding report is empty.
    StoreCharacterPixels(target.Layout, target.Bytes, target.Character, bitmap);
    return {{}, {}, how, RepeatedNote(match.RepeatedColourPixels), {}};
}

std::string OrderQuestion(const TImportTarget& target)
{
    return "The picture's 16 colours are " + PaletteName(target.Slot) + "'s in another order.\r\n" +
           kKeepOrderQuestion;
}

// A 16-colour picture comes as it is, unless its colours are the palette's
// in another order and the user has it renumbered instead.
TImportDone ImportSixteenColours(const TImportTarget& target, const TBitmapChoices& choices, TQvDIB& bitmap,
                                 const TQvDIB& shown)
{
    // The picture is checked before any question, so a bad picture is never asked about.
    if (const TCheck check = CheckBitmap(bitmap, shown); !check.Passed())
        return {check, {}, {}, {}, {}};
    switch (OrderOf(bitmap, shown)) {
    case TOrder::Same:
        return StoreAsIs(target, bitmap, {});
    case TOrder::Other:
        // New colours at these indices also show in the character's other palettes, which the note
        // names.
        return StoreAsIs(target, bitmap, OtherPalettesNote(target));
    case TOrder::Permuted:
        break;
    }
    const std::string question = OrderQuestion(target);
    // AskOrder is called only for a permuted table; if it is empty, std::function throws
    // std::bad_function_call.
    switch (choices.AskOrder(question)) {
    case TOrderChoice::Renumber:
        // Renumbering matches without the transparency options, giving each pixel the palette's
        // index of its colour.
        return StoreMatched(target, bitmap, MatchBitmap(bitmap, shown),
                            ", pixels renumbered to " + PaletteName(target.Slot) + "'s order");
    case TOrderChoice::AsIs:
        return StoreAsIs(target, bitmap, {});
    case TOrderChoice::Cancel:
        break;
    }
    // Cancel ends as a declined check whose text is the question asked.
    return {DeclinedCheck(kBitmapOrderDeclined, question), {}, {}, {}, {}};
}

// Any other picture is matched to the palette; when that fails, the original
// refusal comes first, then what the picture has and why matching failed.
TImportDone ImportByMatching(const TImportTarget& target, const TBitmapChoices& choices, TQvDIB& bitmap,
                             const TTransparentPixels& transparent, const TQvDIB& shown)
{
    // The picture's colours are described before matching, for the refusal text.
    const std::string found = FoundColours(bitmap);
    TMatch match = MatchBitmap(bitmap, shown, {&transparent, choices.TransparentIndex0});
    // Only Auto, and only a refusal for colours outside the palette, gets the explanation that the
    // picture is not 16 colours; Matched keeps the matcher's own text.
    if (choices.Fit == TBitmapFit::Auto && match.Check.Code == kBitmapOutsidePalette)
        match.Check.Text = std::string(kNotSixteenColours) + "\r\n" + found + ", so its colours were matched to the palette:" +
                           match.Check.Text;
    return StoreMatched(target, bitmap, match, ", colours matched");
}

} // namespace

TSourceFile OpenSourceFile(const std::string& path)
{
    // The kind stays Unknown until the head has been read.
    TSourceFile source{path, std::make_unique<TFileStream>(path, TFileMode::fmOpenRegular), TFileKind::Unknown};
    std::array<std::uint8_t, kRecognitionBytes> head{};
    // A file shorter than the head passes only the bytes it has; the size comes from the same open
    // stream.
    const std::size_t got = source.Stream->Read(head.data(), head.size());
    source.Kind = RecogniseBytes(std::span(head.data(), got), source.Stream->Size());
    return source;
}

std::optional<TImportKind> ImportKindFor(const TSourceFile& source, TImportKind expected)
{
    // Game files are refused before their kind could fall back to expected.
    if (source.Kind == TFileKind::UnitBin || source.Kind == TFileKind::WldfBin)
        return std::nullopt;
    return ImportKindOf(source.Kind).value_or(expected);
}

TImportDone ImportFileInto(const TImportTarget& target, TSourceFile& source, TImportKind expected,
                           const TBitmapChoices& choices, TPictureRead* read)
{
    const std::optional<TImportKind> kind = ImportKindFor(source, expected);
    if (!kind)
        return {RefusedCheck(kImportOfGameFile,
                             "\r\nThe file is " + FileKindText(source.Kind) + ", not a picture or palette"),
                {}, {}, {}, {}};
    if (*kind == TImportKind::Palette)
        return ImportPaletteInto(target, source);
    return ImportBitmapInto(target, choices,
                            [&](TQvDIB& bitmap, TTransparentPixels& transparent, const TDeclaredSize& size) {
                                // Recognition consumed the head, so each read starts again at byte
                                // 0.
                                source.Stream->SetPosition(0);
                                const TPictureRead picture =
                                    ReadPicture(*source.Stream, bitmap, kDefaultMaxPixels, size, &transparent);
                                // read is filled only when the reader returns; a size error goes
                                // to the catch below and leaves it untouched.
                                if (read != nullptr)
                                    *read = picture;
                            });
}

TImportDone ImportBitmapInto(const TImportTarget& target, const TBitmapChoices& choices, const TReadBitmap& read)
{
    TQvDIB shown(false);
    // Decoding comes first because the read needs the character's width and height.
    DecodeTarget(target, shown);
    TQvDIB bitmap(false);
    TTransparentPixels transparent;
    try {
        read(bitmap, transparent, TDeclaredSize{shown.GetWidth(), shown.GetHeight()});
    } catch (const EPictureSize& wrong) {
        // The refusal gives both the size found and the character's.
        return {WrongResolution(wrong.Found().Width, wrong.Found().Height, shown), {}, {}, {}, {}};
    }
    // Matched always goes to matching, whatever the table.
    if (choices.Fit == TBitmapFit::Auto && HasSixteenColourTable(bitmap))
        return ImportSixteenColours(target, choices, bitmap, shown);
    return ImportByMatching(target, choices, bitmap, transparent, shown);
}

TImportDone ImportPaletteInto(const TImportTarget& target, TSourceFile& source)
{
    source.Stream->SetPosition(0);
    // At most one byte past kMaxPaletteFileBytes is read, so a longer file is never read whole.
    const std::vector<std::uint8_t> bytes = ReadFileHead(*source.Stream, kMaxPaletteFileBytes + 1);
    TQvDIB palette(false);
    // A 1 by 1 four-bit picture serves as holder for the 16 colours read.
    MakeFourBitPicture(palette, 1, 1, {});
    TImportDone done;
    done.Check = ReadPaletteSource(palette, bytes, FileKindText(source.Kind), done.Warning);
    if (!done.Check.Passed())
        return done;
    // Rounding is measured before storing, from the colours as read.
    done.RoundingReport = RoundingReport(MeasureRounding(palette));
    target.Layout.StorePalette(palette, target.Bytes, target.Character, target.Slot);
    return done;
}

TImportDone ImportPaletteInto(const TImportTarget& target, const std::string& path)
{
    TSourceFile source = OpenSourceFile(path);
    return ImportPaletteInto(target, source);
}

TArtSource ReadArtSource(const TImportTarget& target, TSourceFile& source)
{
    TQvDIB shown(false);
    DecodeTarget(target, shown);
    source.Stream->SetPosition(0);
    try {
        // Only the size of the decoded character is used here, as the size the picture must
        // declare.
        return {{}, ReadRgbaPicture(*source.Stream, kDefaultMaxPixels, TDeclaredSize{shown.GetWidth(), shown.GetHeight()})};
    } catch (const EPictureSize& wrong) {
        return {WrongResolution(wrong.Found().Width, wrong.Found().Height, shown), {}};
    }
}

TNewArt ReduceNewArtFor(const TImportTarget& target, const TRgbaPixels& picture, const TNewArtOptions& options)
{
    TQvDIB shown(false);
    DecodeTarget(target, shown);
    // The palette as the game shows it, so indices are kept against the displayed colours.
    std::array<TColor, 16> palette{};
    for (int i = 0; i < 16; ++i)
        palette[std::size_t(i)] = shown.GetColors(i);
    TNewArt art = ReduceNewArt(picture, options);
    KeepIndexMeanings(art, palette, picture.Indices, options);
    return art;
}

TImportDone ImportNewArtInto(const TImportTarget& target, const TNewArt& art)
{
    TQvDIB picture(false);
    MakeNewArtPicture(art, picture);
    // Every colour is one the game shows, so nothing is rounded.
    StoreCharacterPicture(target.Layout, target.Bytes, target.Character, target.Slot, picture);
    // An empty result: a passed check and no report.
    return {};
}
