// The two pages through the window port: open, the character list, the
// palette choice, the preview, saving and WLDFACE4.BIN.
#include "editors/operations/FileRouting.h"
#include "editors/game/CharacterPicture.h"
#include "editors/game/FileWrite.h"
#include "editors/game/GameEncoding.h"
#include "editors/palettes/RiffPalette.h"
#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "platform/Exceptions.h"
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/PageFixture.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests that loop over this array run once on the UNIT page and once on the WLDF page.
const TPage kPages[] = {TPage::UNIT, TPage::WLDF};

// Asked before a save replaces a file that another program changed.
std::string OutsideChangeQuestion(TPage page)
{
    // Boxes and events are recorded as "kind:text"; this builds the text that the question box
    // about an outside change is recorded with.
    return std::string("question:") + PageFixture::FileNameFor(page) +
           " was changed by another program since it was opened. Replace it?";
}

// Masks to the permission bits (07777), so a regular file's type bits do not enter comparisons
// with 0640 or 0644; a failed stat leaves the zeroed struct and gives 0.
int Mode(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return int(info.st_mode & 07777);
}

} // namespace

// One open of the demo file per page, checked for everything the open sets: status text, label,
// remembered path and folder, list, palette radios, commands, one preview draw, focus and the
// single open dialog with its filter.
TEST(PageOpen, ShowsCharacterZeroWithPaletteOneAndEnablesThePage)
{
    for (TPage page : kPages) {
        PageFixture f;
        const std::string path = f.WriteBin(page);
        f.Open(page, path);
        const auto& state = f.port.Page(page);
        const char* name = PageFixture::FileNameFor(page);
        EXPECT_EQ(f.port.status, std::string("BIN file (") + name + ") opened");
        EXPECT_EQ(state.marker, TPageMarker::Unchanged);
        EXPECT_EQ(state.label, path);
        EXPECT_EQ(page == TPage::UNIT ? f.status.UNIT_FName : f.status.WLDF_FName, path);
        EXPECT_EQ(f.status.WorkOrgDir, f.folder / "");
        // 82 characters on UNIT and 160 on WLDF; with no name list an item is just its two-digit
        // hex number, so item 10 reads "0A".
        EXPECT_EQ(state.items.size(), page == TPage::UNIT ? 82u : 160u);
        EXPECT_EQ(state.items[10], "0A");
        EXPECT_EQ(state.combo, 0);
        EXPECT_EQ(state.radio, 0);
        // Character 0 offers only palette 0, so the other two radio buttons start disabled.
        EXPECT_EQ(state.radioEnabled, (std::array<bool, 3>{true, false, false}));
        for (TPageControl control : {TPageControl::No, TPageControl::Palettes, TPageControl::SaveBmp,
                                     TPageControl::SavePal, TPageControl::LoadBmp, TPageControl::LoadPal,
                                     TPageControl::Save})
            EXPECT_TRUE(f.port.Enabled(page, control)) << int(control);
        // SaveW4 is enabled only on the WLDF page; every other command is enabled on both.
        EXPECT_EQ(f.port.Enabled(page, TPageControl::SaveW4), page == TPage::WLDF);
        EXPECT_TRUE(state.focused);
        EXPECT_TRUE(state.front);
        EXPECT_EQ(state.previewDraws, 1);
        // The demo's number label (ink 12 on backdrop 0) starts at the
        // top-left pixel of the soldiers and at (1, 41) on the faces; the
        // DIB keeps the left pixel of a pair in the high half.
        ASSERT_TRUE(state.preview);
        EXPECT_EQ(state.preview->GetWidth(), page == TPage::UNIT ? 24 : 32);
        EXPECT_EQ(state.preview->GetHeight(), page == TPage::UNIT ? 40 : 48);
        const int labelByte = page == TPage::UNIT ? state.preview->GetScanLine(0)[1] : state.preview->GetScanLine(41)[0];
        // 0x0C puts ink 12 in the low half of byte 0 of row 41, the right pixel x = 1; on UNIT
        // 0xC0 puts it in the high half of byte 1, pixel 2, with pixel 3 at backdrop 0.
        EXPECT_EQ(labelByte, page == TPage::UNIT ? 0xC0 : 0x0C);
        EXPECT_EQ(state.preview->GetColors(1), RGB(16, 16, 24));

        // The open went through the open dialog once and showed no box at all.
        ASSERT_EQ(f.port.shownDialogs.size(), 1u);
        const TFileDialogSettings& dialog = f.port.shownDialogs[0].second;
        EXPECT_EQ(f.port.shownDialogs[0].first, TFileDialog::opdF);
        EXPECT_EQ(dialog.Filter, page == TPage::UNIT ? "UNIT.BIN file (*.BIN)|*.bin" : "WLDFACE.BIN files (*.bin)|*.bin");
        EXPECT_EQ(dialog.DefaultExt, ".bin");
        EXPECT_EQ(dialog.Title, "");
        EXPECT_TRUE(f.port.Boxes().empty());
    }
}

// Opens a good file and picks character 5, then opens a file of the case's size filled with 0x11
// from another folder; only 65,536 bytes on UNIT and 131,072 on WLDF go through.
TEST(PageOpen, OnlyTheExactSizeOpensAndARefusalLeavesThePageAsItWas)
{
    struct Case {
        TPage page;
        std::size_t size;
        bool opens;
    };
    const Case cases[] = {
        {TPage::UNIT, 65535, false},   {TPage::UNIT, 65536, true},   {TPage::UNIT, 65537, false},
        {TPage::WLDF, 131071, false},  {TPage::WLDF, 131072, true},  {TPage::WLDF, 131073, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        PageFixture f;
        const std::string first = f.WriteBin(c.page);
        const Bytes firstBytes = ReadWholeFile(first);
        f.Open(c.page, first);
        f.ChooseCharacter(c.page, 5);
        std::filesystem::create_directory(f.folder / "other");
        const std::string other = f.folder / "other/other.bin";
        WriteWholeFile(other, Bytes(c.size, 0x11));
        const auto before = f.port.Page(c.page).items;
        const int draws = f.port.Page(c.page).previewDraws;

        f.Open(c.page, other);
        const auto& state = f.port.Page(c.page);
        if (c.opens) {
            EXPECT_EQ(f.port.status, "BIN file (other.bin) opened");
            EXPECT_EQ(f.status.WorkOrgDir, f.folder / "other/");
            EXPECT_EQ(state.combo, 0);
            continue;
        }
        // A refusal shows only the size message and keeps the label, the working folder, the list,
        // the chosen character and the draw count as they were.
        EXPECT_EQ(f.port.Boxes(), std::vector<std::string>{"error:" + FileSizeIncorrect(std::size_t(c.size))});
        EXPECT_EQ(f.port.status, std::string("BIN file (") + PageFixture::FileNameFor(c.page) + ") opened");
        EXPECT_EQ(state.label, first);
        EXPECT_EQ(f.status.WorkOrgDir, f.folder / "");
        EXPECT_EQ(state.marker, TPageMarker::Unchanged);
        EXPECT_EQ(state.items, before);
        EXPECT_EQ(state.combo, 5);
        EXPECT_EQ(state.previewDraws, draws);
        // Saving after the refusal writes the buffer back; the file on disk comparing equal shows
        // no byte of other.bin reached the buffer.
        f.editors.SaveFile(c.page); // the buffer is still the first file's
        EXPECT_EQ(ReadWholeFile(first), firstBytes);
    }
}

// Both pages' files are opened and then a ten-byte file is refused; neither the refusal nor the
// save that follows adds to the recent files, which keep the two paths in order.
TEST(PageOpen, OnlyAnOpenedFileJoinsTheRecentFiles)
{
    PageFixture f;
    std::vector<std::string> opened;
    for (TPage page : kPages) {
        opened.push_back(f.WriteBin(page));
        f.Open(page, opened.back());
    }
    WriteWholeFile(f.folder / "short.bin", Bytes(10, 0));
    f.Open(TPage::UNIT, f.folder / "short.bin");
    f.editors.SaveFile(TPage::UNIT);
    EXPECT_EQ(f.port.recentFiles, opened);
}

TEST(PageOpen, AChangedPageAsksToSaveBeforeTheDialogEvenWhenItIsCancelled)
{
    for (TPage page : kPages) {
        PageFixture f;
        f.Open(page, f.WriteBin(page));
        f.MakeUnsavedChange(page);
        f.port.events.clear();
        // Don't Save answers the save question and the empty file choice cancels the open dialog.
        f.port.saveAnswers = {TSaveAnswer::DontSave};
        f.port.files = {std::nullopt};
        f.editors.OpenFile(page);
        // The save question comes before the dialog, so the choice of keeping the changes is made
        // first; Don't Save does not clear the marker while the page still holds its buffer.
        EXPECT_EQ(f.port.events,
                  (std::vector<std::string>{SaveQuestionEvent(page), "status:BIN file was not saved.", "dialog:opdF"}));
        EXPECT_EQ(f.port.Page(page).marker, TPageMarker::Changed);
    }
}

namespace {

// The commands that would lose a page's changes: File > Open and closing the
// window. True when the command went on (the open dialog came up, the window
// may close).
struct LosingCommand {
    const char* name;
    std::function<bool(PageFixture&)> run;
};

// Each command returns whether it went on; the open counts as going on when a dialog event was
// recorded, since the nullopt file choice then cancels the dialog itself.
const LosingCommand kLosingCommands[] = {
    {"open",
     [](PageFixture& f) {
         f.port.files = {std::nullopt};
         f.editors.OpenFile(TPage::UNIT);
         return !f.port.EventsOf("dialog:").empty();
     }},
    {"close", [](PageFixture& f) { return f.editors.CloseQuery(); }},
};

// None lets the save succeed, FullDisk leaves too little room, and ReadOnlyKept makes the file
// read-only with the user declining to replace it.
enum class SaveFault { None, FullDisk, ReadOnlyKept };

} // namespace

// A command that would lose the page's changes goes on only when nothing is
// lost: after "Save" has saved them, or after "Don't Save". Cancel, and a save
// that does not happen, keep the page with its buffer and marker; a full disk
// says why in a box.
TEST(PageChanges, AreNeverLostBeforeAnOpenOrTheClose)
{
    struct Case {
        const char* name;
        TSaveAnswer answer;
        SaveFault fault;
        bool goesOn;
        const char* status;
    };
    const Case cases[] = {
        {"dont_save", TSaveAnswer::DontSave, SaveFault::None, true, "BIN file was not saved."},
        {"save", TSaveAnswer::Save, SaveFault::None, true, "BIN file (UNIT.BIN) saved"},
        {"cancel", TSaveAnswer::Cancel, SaveFault::None, false, "Palette (p.pal) opened"},
        {"save_on_a_full_disk", TSaveAnswer::Save, SaveFault::FullDisk, false, "Failed to save the BIN file."},
        {"save_declined_as_read_only", TSaveAnswer::Save, SaveFault::ReadOnlyKept, false, "BIN file was not saved."},
    };
    // The demo bytes are the baseline: after the command the file equals them exactly when nothing
    // was saved.
    const Bytes demo = MakeDemoFile(kUnitLayout);
    for (const LosingCommand& command : kLosingCommands)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.name) + " " + c.name);
            PageFixture f;
            f.status.BackupsOn = false;
            // The disk of 144 KiB holds the BIN file; backups are off, so a save writes only the
            // new file beside the old one.
            FullDisk disk(f.folder / "disk", 144 * 1024);
            const std::string path = f.folder / "disk/UNIT.BIN";
            WriteWholeFile(path, demo);
            f.Open(TPage::UNIT, path);
            WritePalette(f.folder / "p.pal", StepPalette());
            // Loading a palette is the unsaved change; when the user cancels, its "opened" status
            // is the last one shown.
            f.editors.LoadPal(TPage::UNIT, f.folder / "p.pal");
            f.port.events.clear();
            f.port.saveAnswers = {c.answer};
            if (c.fault == SaveFault::FullDisk)
                disk.Fill(16 * 1024);
            if (c.fault == SaveFault::ReadOnlyKept) {
                ::chmod(path.c_str(), 0444);
                // This answer declines the read-only question, so the save stops without writing.
                f.port.answers = {false};
            }

            EXPECT_EQ(command.run(f), c.goesOn);
            // The disk is freed and write permission restored before the checks, so the save at
            // the end can succeed.
            disk.Free();
            ::chmod(path.c_str(), 0644);
            EXPECT_EQ(f.port.status, c.status);
            const bool saved = c.answer == TSaveAnswer::Save && c.fault == SaveFault::None;
            EXPECT_EQ(f.port.Page(TPage::UNIT).marker, saved ? TPageMarker::Unchanged : TPageMarker::Changed);
            EXPECT_EQ(ReadWholeFile(path) == demo, !saved);
            std::vector<std::string> errors = f.port.EventsOf("error:");
            if (c.fault == SaveFault::FullDisk) {
                // The sentence about the room needed appears only when the disk is really mounted;
                // otherwise the box gives the system's reason alone.
                const std::string room = disk.Mounted() ? "\r\nA save writes the whole new file (65,536 bytes) beside "
                                                          "the old one before it takes the old one's place; the disk "
                                                          "has 16,384 bytes free."
                                                        : "";
                EXPECT_EQ(errors, std::vector<std::string>{"error:Cannot write file \"" + path + "\". " +
                                                           disk.Reason() + room});
            } else {
                EXPECT_EQ(errors, std::vector<std::string>{});
            }
            // The page kept its changes: they can still be saved.
            if (!c.goesOn) {
                // The command did not go on, so the buffer still holds the change; with room and
                // write permission it now saves and changes the file.
                f.editors.SaveFile(TPage::UNIT);
                EXPECT_EQ(f.port.status, "BIN file (UNIT.BIN) saved");
                EXPECT_NE(ReadWholeFile(path), demo);
            }
        }
}

// The list beside the program is read on each open: the second list has only "c", so item 1 loses
// "b" and shows its bare number.
TEST(PageFill, TheNameListIsReadAnewAtEveryOpen)
{
    PageFixture f;
    const std::string path = f.WriteBin(TPage::WLDF);
    WriteWholeFile(f.folder / "app/hintwldface.txt", {'a', '\n', 'b'});
    f.Open(TPage::WLDF, path);
    EXPECT_EQ(f.port.Page(TPage::WLDF).items[1], "01 b");
    WriteWholeFile(f.folder / "app/hintwldface.txt", {'c'});
    f.Open(TPage::WLDF, path);
    EXPECT_EQ(f.port.Page(TPage::WLDF).items[0], "00 c");
    EXPECT_EQ(f.port.Page(TPage::WLDF).items[1], "01");
}

TEST(PageFill, ANameListThatCannotBeReadStopsThePreparationAfterTheFileIsOpen)
{
    PageFixture f;
    // A folder of the list's name makes the list unreadable.
    std::filesystem::create_directory(f.folder / "app/hintunit.txt");
    const std::string path = f.WriteBin(TPage::UNIT);
    f.port.files.push_back(path);
    // The error leaves OpenFile after the file is recorded as opened with its status, but before
    // the list is filled, the controls enabled or the preview drawn.
    EXPECT_THROW(f.editors.OpenFile(TPage::UNIT), EFOpenError);
    EXPECT_EQ(f.status.UNIT_FName, path);
    EXPECT_EQ(f.port.status, "BIN file (UNIT.BIN) opened");
    EXPECT_TRUE(f.port.Page(TPage::UNIT).items.empty());
    EXPECT_FALSE(f.port.Enabled(TPage::UNIT, TPageControl::No));
    EXPECT_EQ(f.port.Page(TPage::UNIT).previewDraws, 0);
}

// Each case picks a character with a palette, then moves to another; the chosen palette stays when
// the new character offers it and falls back to 0 when it does not, e.g. UNIT 70 on palette 2 to
// 78 gives 0, but on palette 1 keeps 1.
TEST(PageChoice, PalettesFollowTheCharacterAndThePreviewIsDrawnOnce)
{
    struct Case {
        TPage page;
        int from;
        int fromPalette;
        int to;
        int palette;
        std::array<bool, 3> enabled;
    };
    const Case cases[] = {
        {TPage::UNIT, 70, 2, 78, 0, {true, true, false}},
        {TPage::UNIT, 78, 0, 79, 0, {true, false, false}},
        {TPage::UNIT, 70, 1, 78, 1, {true, true, false}},
        {TPage::UNIT, 70, 2, 62, 2, {true, true, true}},
        {TPage::UNIT, 62, 1, 61, 0, {true, false, false}},
        {TPage::UNIT, 62, 0, 67, 0, {true, true, true}},
        {TPage::UNIT, 62, 0, 68, 0, {true, true, true}},
        {TPage::WLDF, 70, 2, 79, 0, {true, true, false}},
        {TPage::WLDF, 79, 1, 80, 0, {true, false, false}},
        {TPage::WLDF, 70, 1, 81, 1, {true, true, false}},
        {TPage::WLDF, 63, 2, 78, 2, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        PageFixture f;
        const std::string path = f.WriteBin(c.page);
        f.Open(c.page, path);
        f.ChooseCharacter(c.page, c.from);
        f.ChoosePalette(c.page, c.fromPalette);
        // A toolkit that reports a choice made from code as a click.
        const int draws = f.port.Page(c.page).previewDraws;

        f.ChooseCharacter(c.page, c.to);
        const auto& state = f.port.Page(c.page);
        // One character change, which also sets the palette radio from code, must add exactly one
        // draw.
        EXPECT_EQ(state.previewDraws, draws + 1);
        EXPECT_EQ(state.radio, c.palette);
        EXPECT_EQ(state.radioEnabled, c.enabled);
        // The preview holds the chosen character in the chosen palette.
        const TBinLayout& layout = LayoutOf(c.page);
        TQvDIB expected;
        MakePagePicture(expected, layout);
        DecodeCharacter(layout, ReadWholeFile(path), c.to, c.palette, expected);
        // Compared as bitmap file bytes, so both the pixels and the palette must match a fresh
        // decode of the chosen character from the file on disk.
        EXPECT_EQ(BitmapFileBytes(*state.preview), BitmapFileBytes(expected));
    }
}

TEST(PageChoice, AnotherPaletteRedrawsTheSameCharacter)
{
    PageFixture f;
    f.Open(TPage::UNIT, f.WriteBin(TPage::UNIT));
    f.ChooseCharacter(TPage::UNIT, 65);
    const TColor cloth = f.port.Page(TPage::UNIT).preview->GetColors(8);
    f.ChoosePalette(TPage::UNIT, 2);
    // Three draws in all: the open, character 65 and palette 2.
    EXPECT_EQ(f.port.Page(TPage::UNIT).previewDraws, 3);
    EXPECT_NE(f.port.Page(TPage::UNIT).preview->GetColors(8), cloth);
    EXPECT_EQ(f.port.Page(TPage::UNIT).preview->GetColors(15), RGB(255, 255, 255));
}

// The file is given mode 0640 and overwritten on disk; after consent to replace, the save writes
// back the bytes opened and keeps the mode, with the outside-change question as the only box.
TEST(PageSave, SaveFileWritesTheBufferBackKeepingThePermissions)
{
    for (TPage page : kPages) {
        PageFixture f;
        const std::string path = f.WriteBin(page);
        const Bytes bytes = ReadWholeFile(path);
        f.Open(page, path);
        ::chmod(path.c_str(), 0640);
        WriteWholeFile(path, Bytes(LayoutOf(page).FileSize, 0)); // changed on disk behind the editor's back
        f.port.answers = {true};
        f.editors.SaveFile(page);
        EXPECT_EQ(f.port.status, std::string("BIN file (") + PageFixture::FileNameFor(page) + ") saved");
        EXPECT_EQ(f.port.Page(page).marker, TPageMarker::Unchanged);
        EXPECT_EQ(ReadWholeFile(path), bytes);
        EXPECT_EQ(Mode(path), 0640);
        EXPECT_EQ(f.port.Boxes(), std::vector<std::string>{OutsideChangeQuestion(page)});
    }
}

TEST(PageSave, AFailedSaveLeavesTheOldFileWholeAndTheMarkerSet)
{
    for (TPage page : kPages) {
        PageFixture f;
        const std::string path = f.WriteBin(page);
        f.Open(page, path);
        const Bytes onDisk(LayoutOf(page).FileSize, 0x5A);
        WriteWholeFile(path, onDisk);
        f.MakeUnsavedChange(page);
        f.port.answers = {true}; // replace what another program wrote
        {
            // The limit ends with its block, before the checks read the folder and the file.
            FileSizeLimit limit(4096); // the disk fills up in the middle of the file
            f.editors.SaveFile(page);
        }
        EXPECT_EQ(f.port.status, "Failed to save the BIN file.");
        EXPECT_EQ(f.port.Page(page).marker, TPageMarker::Changed);
        EXPECT_EQ(ReadWholeFile(path), onDisk);
        // A failed save leaves the old bytes, the Changed marker and no other file beside the BIN
        // and the app folder.
        EXPECT_EQ(f.folder.Names(), (std::vector<std::string>{PageFixture::FileNameFor(page), "app"}));
    }
}

// The BIN file, WLDFACE4.BIN, a bitmap and a palette saved onto a full disk:
// the command's status text, then the system's reason in a box with the room
// the new file needs.
TEST(PageSave, EveryFailedSaveGivesTheSystemsReasonInABox)
{
    struct Case {
        const char* name;
        TPage page;
        const char* target; // in the full disk's folder
        std::function<void(PageFixture&)> save;
        const char* status;
        const char* size;
    };
    // The size in each case is the whole new file the save writes: 65,536 for UNIT.BIN, 32,768 for
    // WLDFACE4.BIN, 598 for a 24 x 40 4-bit bitmap (14 + 40 + 64 header bytes plus 40 rows of 12),
    // 88 for a palette.
    const Case cases[] = {
        {"bin", TPage::UNIT, "UNIT.BIN", [](PageFixture& f) { f.editors.SaveFile(TPage::UNIT); },
         "Failed to save the BIN file.", "65,536"},
        {"wldface4", TPage::WLDF, "W4.BIN", [](PageFixture& f) { f.editors.SaveW4(); }, "Failed to save the BIN file.",
         "32,768"},
        {"bitmap", TPage::UNIT, "x.bmp", [](PageFixture& f) { f.editors.SaveBmp(TPage::UNIT); },
         "Bitmap was not saved.", "598"},
        {"palette", TPage::WLDF, "x.pal", [](PageFixture& f) { f.editors.SavePal(TPage::WLDF); },
         "Palette was not saved.", "88"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        f.status.BackupsOn = false;
        FullDisk disk(f.folder / "disk", 160 * 1024);
        const std::string bin = f.folder / (std::string("disk/") + PageFixture::FileNameFor(c.page));
        WriteWholeFile(bin, MakeDemoFile(LayoutOf(c.page)));
        f.Open(c.page, bin);
        const std::string target = f.folder / (std::string("disk/") + c.target);
        f.port.files = {target};
        f.port.events.clear();
        // Filling with 0 leaves no byte free, matching "the disk has 0 bytes free" below.
        disk.Fill(0);
        c.save(f);
        disk.Free();
        const std::string room = disk.Mounted() ? std::string("\r\nA save writes the whole new file (") + c.size +
                                                      " bytes) beside the old one before it takes the old one's "
                                                      "place; the disk has 0 bytes free."
                                                : "";
        std::vector<std::string> shown = f.port.events;
        // With the dialogs dropped, the status text must come before the box with the system's
        // reason.
        std::erase_if(shown, [](const std::string& event) { return event.starts_with("dialog:"); });
        EXPECT_EQ(shown, (std::vector<std::string>{std::string("status:") + c.status,
                                                   "error:Cannot write file \"" + target + "\". " + disk.Reason() +
                                                       room}));
    }
}

// Answers are taken in order: the first replaces the outside change, the second allows writing
// over a read-only file.
TEST(PageSave, AReadOnlyFileIsSavedOnlyWithConsent)
{
    PageFixture f;
    const std::string path = f.WriteBin(TPage::UNIT);
    f.Open(TPage::UNIT, path);
    ::chmod(path.c_str(), 0444);
    WriteWholeFile(path, Bytes(65536, 1));
    f.MakeUnsavedChange(TPage::UNIT);
    f.port.answers = {true, false}; // replace another program's change, but not a read-only file
    f.editors.SaveFile(TPage::UNIT);
    // Declining the read-only file keeps the other program's bytes and the Changed marker.
    EXPECT_EQ(f.port.status, "BIN file was not saved.");
    EXPECT_EQ(f.port.Page(TPage::UNIT).marker, TPageMarker::Changed);
    EXPECT_EQ(ReadWholeFile(path), Bytes(65536, 1));

    f.port.answers = {true, true};
    f.editors.SaveFile(TPage::UNIT);
    EXPECT_EQ(f.port.status, "BIN file (UNIT.BIN) saved");
    // With consent the save writes the demo bytes and the file is left at 0644, no longer
    // read-only.
    EXPECT_EQ(Mode(path), 0644);
    EXPECT_EQ(ReadWholeFile(path), MakeDemoFile(LayoutOf(TPage::UNIT)));
}

namespace {

// Imports the colours into the shown character's palette: a change not yet saved.
void ImportColours(PageFixture& f, TPage page, Palette16 colours)
{
    // The palette file is removed after loading, so it never shows among the folder's names
    // checked later.
    const std::string path = f.folder / "colours.pal";
    WritePalette(path, colours);
    f.editors.LoadPal(page, path);
    std::filesystem::remove(path);
}

// Alternating with StepPalette makes each import differ from the last, so every save changes the
// file.
Palette16 ReversedStepPalette()
{
    Palette16 colours = StepPalette();
    std::reverse(colours.begin(), colours.end());
    return colours;
}

} // namespace

// The first save that changes the file keeps it as the page read it (also
// when the user chose to replace a change another program made since), and no
// later save replaces that backup, not even after the file is opened anew;
// numbered backups keep every save's starting point; none while backups are off.
TEST(PageBackup, TheOriginalSurvivesEverySave)
{
    for (TPage page : kPages) {
        SCOPED_TRACE(PageFixture::FileNameFor(page));
        PageFixture f;
        const std::string path = f.WriteBin(page);
        const std::string backup = path + ".bak";
        const Bytes opened = ReadWholeFile(path);
        f.Open(page, path);
        f.editors.SaveFile(page);
        // A save with no change writes no backup, so the first backup comes only after the file
        // really changes.
        EXPECT_FALSE(std::filesystem::exists(backup)) << "a save that changes nothing needs no backup";
        ImportColours(f, page, StepPalette());
        WriteWholeFile(path, Bytes(opened.size(), 0x77)); // another program's change
        f.port.answers = {true};                          // replaced all the same
        f.editors.SaveFile(page);
        // The backup holds the bytes the page opened, not the 0x77 bytes another program wrote
        // before the replacing save.
        EXPECT_EQ(ReadWholeFile(backup), opened);
        ImportColours(f, page, ReversedStepPalette());
        f.editors.SaveFile(page);
        f.Open(page, path);
        ImportColours(f, page, StepPalette());
        f.editors.SaveFile(page);
        EXPECT_EQ(ReadWholeFile(backup), opened) << "the original, after three saves and an open";
        const Bytes third = ReadWholeFile(path);

        // From here each save keeps the file as it stood before: .~1~ holds the third save's bytes
        // and .~2~ the fourth's.
        f.status.NumberedBackups = true;
        ImportColours(f, page, ReversedStepPalette());
        f.editors.SaveFile(page);
        const Bytes fourth = ReadWholeFile(path);
        ImportColours(f, page, StepPalette());
        f.editors.SaveFile(page);
        EXPECT_EQ(ReadWholeFile(path + ".~1~"), third);
        EXPECT_EQ(ReadWholeFile(path + ".~2~"), fourth);

        // With backups off, a save after a fresh open writes no new backup and leaves the .bak as
        // it was.
        f.status.BackupsOn = false;
        f.Open(page, path);
        ImportColours(f, page, ReversedStepPalette());
        f.editors.SaveFile(page);
        EXPECT_EQ(ReadWholeFile(backup), opened);
        EXPECT_EQ(f.port.EventsOf("error:"), std::vector<std::string>{});
        const std::string name = PageFixture::FileNameFor(page);
        EXPECT_EQ(f.folder.Names(), (std::vector<std::string>{name, name + ".bak", name + ".~1~", name + ".~2~", "app"}));
    }
}

// The program writes the backup of its own accord, so it replaces only a
// regular file of its user's: anything else stops the save with the reason,
// until backups are turned off.
TEST(PageBackup, ABackupThatCannotBeWrittenStopsTheSave)
{
    struct Case {
        const char* name;
        // make returns false when its setup cannot be made; giving a file to user 65534 needs
        // root.
        std::function<bool(const std::string& backup, const std::string& other)> make; // false: cannot here
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const std::string& backup, const std::string&) { return std::filesystem::create_directory(backup); },
         "It is not a regular file"},
        {"link_to_another_users_file",
         [](const std::string& backup, const std::string& other) {
             WriteWholeFile(other, {'o'});
             std::filesystem::create_symlink(other, backup);
             return ::geteuid() == 0 && ::chown(other.c_str(), 65534, 65534) == 0;
         },
         "It is a link to a file of another user (user 65534)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        const std::string path = f.WriteBin(TPage::UNIT);
        const Bytes opened = ReadWholeFile(path);
        if (!c.make(path + ".bak", f.folder / "other"))
            GTEST_SKIP() << "only root can give a file to another user";
        f.Open(TPage::UNIT, path);
        ImportColours(f, TPage::UNIT, StepPalette());
        f.editors.SaveFile(TPage::UNIT);
        EXPECT_EQ(f.port.status, "Failed to save the BIN file.");
        // The box names the backup, why it is left alone, that the BIN file was not saved, and the
        // menu item that turns backups off.
        EXPECT_EQ(f.port.EventsOf("error:"),
                  std::vector<std::string>{"error:Cannot create file \"" + path + ".bak\". " + c.reason +
                                           ", and the program writes of its own accord only files its user owns; it "
                                           "is left as it is\r\nUNIT.BIN was not saved: a save that changes it first "
                                           "keeps the file as it was in a backup. File > Keep backup (.bak) turns that "
                                           "off."});
        EXPECT_EQ(f.port.Page(TPage::UNIT).marker, TPageMarker::Changed);
        EXPECT_EQ(ReadWholeFile(path), opened);
        // The linked file keeps its single byte.
        if (std::filesystem::exists(f.folder / "other")) {
            EXPECT_EQ(ReadWholeFile(f.folder / "other"), Bytes{'o'});
        }

        // The same save goes through once backups are off.
        f.status.BackupsOn = false;
        f.editors.SaveFile(TPage::UNIT);
        EXPECT_EQ(f.port.status, "BIN file (UNIT.BIN) saved");
    }
}

TEST(PageClose, AsksForEachChangedPageUnitFirstAndSavesOnSave)
{
    PageFixture f;
    const std::string unit = f.WriteBin(TPage::UNIT);
    const std::string wldf = f.WriteBin(TPage::WLDF);
    f.Open(TPage::UNIT, unit);
    f.Open(TPage::WLDF, wldf);
    // With nothing changed the close asks nothing.
    f.editors.CloseQuery();
    EXPECT_TRUE(f.port.Boxes().empty()) << "nothing changed, nothing asked";

    // Both files are emptied on disk; UNIT is not saved, so only WLDF asks about the outside
    // change and its file comes back to 131,072 bytes.
    WriteWholeFile(unit, {});
    WriteWholeFile(wldf, {});
    f.MakeUnsavedChange(TPage::UNIT);
    f.MakeUnsavedChange(TPage::WLDF);
    f.port.events.clear();
    // Answers go to UNIT first, then WLDF, matching the order of the save questions.
    f.port.saveAnswers = {TSaveAnswer::DontSave, TSaveAnswer::Save};
    f.port.answers = {true};
    EXPECT_TRUE(f.editors.CloseQuery());
    EXPECT_EQ(f.port.EventsOf("warning:"), (std::vector<std::string>{SaveQuestionEvent(TPage::UNIT), SaveQuestionEvent(TPage::WLDF)}));
    EXPECT_EQ(f.port.EventsOf("question:"), std::vector<std::string>{OutsideChangeQuestion(TPage::WLDF)});
    EXPECT_EQ(f.port.EventsOf("status:"),
              (std::vector<std::string>{"status:BIN file was not saved.", "status:BIN file (WLDFACE.BIN) saved"}));
    EXPECT_EQ(ReadWholeFile(unit).size(), 0u);
    EXPECT_EQ(ReadWholeFile(wldf).size(), 131072u);
}

TEST(SaveW4, WritesTheLastBlockWithUnsavedChangesAndAsksBeforeOverwriting)
{
    PageFixture f;
    const std::string path = f.WriteBin(TPage::WLDF);
    f.Open(TPage::WLDF, path);
    // An unsaved change in the last block: character 150's palette.
    TQvDIB colours;
    colours.SetBitCount(4);
    // Colour 3 of the imported palette, loaded into character 150, puts the unsaved change in the
    // last block.
    colours.SetColors(3, RGB(200, 8, 64));
    ASSERT_EQ(WriteRiffPalette(f.folder / "new.pal", colours), 0);
    f.ChooseCharacter(TPage::WLDF, 150);
    f.port.files = {f.folder / "new.pal"};
    f.editors.LoadPal(TPage::WLDF);
    ASSERT_EQ(f.port.Page(TPage::WLDF).marker, TPageMarker::Changed);
    // The dialog opens in the user folder, and the save does not change it.
    f.status.WorkUserDir = "/nowhere/";

    f.port.files = {f.folder / "W4.BIN"};
    f.editors.SaveW4();
    const TFileDialogSettings& dialog = f.port.shownDialogs.back().second;
    EXPECT_EQ(dialog.FileName, "WLDFACE4.bin");
    EXPECT_EQ(dialog.Filter, "WLDFACE4.BIN相当ファイル（*.BIN）|*.bin");
    EXPECT_EQ(dialog.DefaultExt, ".bin");
    EXPECT_EQ(dialog.InitialDir, "/nowhere/");
    EXPECT_EQ(f.port.status, "BIN file (W4.BIN) saved");
    // SaveW4 writes only the block and does not save the BIN file, so the page stays Changed.
    EXPECT_EQ(f.port.Page(TPage::WLDF).marker, TPageMarker::Changed);
    EXPECT_EQ(f.status.WorkUserDir, "/nowhere/");

    f.editors.SaveFile(TPage::WLDF);
    const Bytes saved = ReadWholeFile(path);
    // From 0x18000 to the end of a 131,072-byte file is the last 32,768 bytes, the block
    // WLDFACE4.BIN holds; it differs from the demo's, so the unsaved palette went into W4.BIN.
    const Bytes block(saved.begin() + 0x18000, saved.end());
    EXPECT_EQ(ReadWholeFile(f.folder / "W4.BIN"), block);
    const Bytes demo = MakeDemoFile(kWldfLayout);
    EXPECT_NE(block, Bytes(demo.begin() + 0x18000, demo.end()));

    f.port.files = {f.folder / "W4.BIN"};
    // Declining the overwrite leaves W4.BIN as it was and sets the not-saved status.
    f.port.answers = {false};
    f.editors.SaveW4();
    EXPECT_EQ(f.port.Boxes().back(), "warning:File already exists.\r\nOverwrite?");
    EXPECT_EQ(f.port.status, "BIN file was not saved.");
}

// Before any file is open every command and the close return without a dialog, box or status.
TEST(PageCommands, DoNothingBeforeAFileIsOpen)
{
    PageFixture f;
    for (TPage page : kPages) {
        f.editors.NoChange(page, 0);
        f.editors.SelectBmp(page, 0);
        f.editors.SaveBmp(page);
        f.editors.SavePal(page);
        f.editors.LoadBmp(page);
        f.editors.LoadPal(page);
        f.editors.SaveFile(page);
    }
    f.editors.SaveW4();
    f.editors.CloseQuery();
    EXPECT_TRUE(f.port.events.empty());
}

TEST(PageThumbnails, ShowTheCharacterInEachOfferedPaletteAndFollowItsChanges)
{
    PageFixture f;
    const std::string path = f.WriteBin(TPage::UNIT);
    const Bytes file = ReadWholeFile(path);
    f.Open(TPage::UNIT, path);
    const auto expectThumbnails = [&f](const Bytes& buffer, int character, int chosen) {
        const auto& state = f.port.Page(TPage::UNIT);
        // One thumbnail for each palette the character offers, each compared with a fresh decode
        // of the given buffer.
        ASSERT_EQ(int(state.thumbnails.size()), kUnitLayout.SlotsOffered(character));
        EXPECT_EQ(state.thumbnailChosen, chosen);
        for (int s = 0; s < int(state.thumbnails.size()); ++s) {
            TQvDIB expected;
            MakePagePicture(expected, kUnitLayout);
            DecodeCharacter(kUnitLayout, buffer, character, s, expected);
            EXPECT_EQ(BitmapFileBytes(*state.thumbnails[std::size_t(s)]), BitmapFileBytes(expected)) << s;
        }
    };
    expectThumbnails(file, 0, 0);
    f.ChooseCharacter(TPage::UNIT, 70);
    f.ChoosePalette(TPage::UNIT, 1);
    expectThumbnails(file, 70, 1);
    f.ChooseCharacter(TPage::UNIT, 78);
    expectThumbnails(file, 78, 1);

    // An import into palette 2 shows at once in its thumbnail; an undo takes it back.
    TQvDIB colours;
    colours.SetBitCount(4);
    colours.SetColors(0, RGB(255, 0, 0));
    ASSERT_EQ(WriteRiffPalette(f.folder / "red.pal", colours), 0);
    // The import goes into palette 1, the chosen one, so thumbnail 1 shows red at once; the undo
    // restores the file's colours.
    f.editors.LoadPal(TPage::UNIT, f.folder / "red.pal");
    EXPECT_EQ(f.port.Page(TPage::UNIT).thumbnails[1]->GetColors(0), RGB(255, 0, 0));
    f.editors.Undo(TPage::UNIT);
    expectThumbnails(file, 78, 1);
}
