// One page of the window: the open game file held in memory, the character
// and palette choice, the preview, and saving the file back. The page's
// import and export commands (PageTransfer) work through it.
#pragma once

#include "editors/page/AppliStatus.h"
#include "editors/game/BinLayout.h"
#include "editors/operations/BinFile.h"
#include "editors/page/PageHistory.h"
#include "editors/page/WindowPort.h"
#include "platform/FileStamp.h"
#include "qvdib/QvDIB.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>


class TPageEditor {
public:
    TPageEditor(const TBinLayout& layout, WindowPort& port, TAppliStatus& status);
    TPageEditor(const TPageEditor&) = delete;
    TPageEditor& operator=(const TPageEditor&) = delete;

    // File > Open: offers to save unsaved changes (see OfferToSaveChanges),
    // then reads the chosen file whole. A file of the wrong size is refused
    // and leaves the page as it was.
    void OpenFile();
    // The same with the file already chosen (a dropped file, a recent file).
    void OpenFile(const std::string& path);
    // Before the page's changes could be lost (an open, closing the window):
    // when there are unsaved changes, asks whether to save them. True when
    // the command that asked may go on: nothing to save, saved, or "Don't
    // Save". Cancel, or a save that did not happen (declined at a later
    // question, or failed with its reason shown), keeps buffer and marker.
    bool OfferToSaveChanges();
    // Lists the characters, enables the page and shows character 0.
    void FillList();
    // The user chose a character: the palette choice follows what the
    // character offers, and the preview is drawn once.
    void NoChange(int character);
    // The user chose a palette slot: the preview shows the chosen character with it.
    void SelectBmp(int slot);
    // Shows the character in the palette slot, and beside it the character in
    // every palette it offers.
    void ShowPicture(int character, int slot);
    // Writes the buffer back to the open file; true when it was saved. A file
    // another program changed since it was opened or saved is replaced only
    // when the user says so. Unless the user turned backups off, a save that
    // changes the file first keeps it as it was (editors/Backups): the bytes
    // this page read or last wrote, which are what the user started from,
    // rather than the file read again, which another program may have changed
    // meanwhile. A save whose backup fails does not happen.
    bool SaveFile();
    // When another program changed the open file since it was opened or
    // saved and the page has no unsaved changes, asks whether to open it
    // anew. A change the user declined is not offered again.
    void OfferReload();
    // "Save WLDFACE4.BIN": the last 32,768 bytes of the buffer as a file of
    // their own, unsaved changes included.
    void SaveW4();

    // Changes the buffer as one step that can be undone: change writes into
    // the buffer (when it raises, the buffer is restored and nothing else
    // happens). Then the preview shows the result, the status text becomes
    // what, and the page is marked changed.
    void ChangeBuffer(const std::string& what, const std::function<void(std::span<std::uint8_t>)>& change);
    // Takes back the last change, or does it again; the marker says whether
    // the buffer is then the file's state. Nothing happens when there is none.
    void Undo();
    void Redo();

    bool HasFile() const { return !FileName().empty(); }
    // Whether a file is open, and whether the buffer is still the state last
    // opened or saved. The editor alone knows; the window only shows it.
    TPageMarker Marker() const;
    const TBinLayout& Layout() const { return layout_; }
    WindowPort& Port() { return port_; }
    TAppliStatus& Status() { return status_; }
    const std::string& FileName() const;
    std::span<std::uint8_t> Buffer() { return buffer_; }
    // The character on screen, the source of exports and the size imports need.
    TQvDIB& Picture() { return picture_; }
    // The character and palette slot the page shows; -1 when none is chosen.
    int ChosenCharacter() const { return character_; }
    int ChosenSlot() const { return slot_; }
    // The filter of the bitmap import dialog, which differs between the pages.
    const char* BitmapImportFilter() const;

private:
    void ReadFile(const std::string& path);
    TBackupMode BackupMode() const;
    void Answer(const TGameFileSaved& saved, TSaveAnswers& answers);
    bool RefuseSave(const TGameFileSaved& saved);
    // The open file as it is on disk now, when it is not as the page last
    // read or wrote it.
    std::optional<TFileStamp> ChangedOnDisk() const;
    void ShowChosen();
    void ShowPictures(int character, int slot);
    // Tells the window the page's whole state (TPageView).
    void ShowState();
    void ShowHistoryStep(const std::string& what);
    void AdjustPaletteChoice();
    int PalettesOffered() const;
    std::string& MutableFileName();

    const TBinLayout& layout_;
    WindowPort& port_;
    TAppliStatus& status_;
    std::vector<std::uint8_t> buffer_;
    TGameFile file_; // the file as this page last read or wrote it: what a backup keeps
    TQvDIB picture_;
    TPageHistory history_;
    std::optional<TFileStamp> declined_; // a change on disk the user chose not to reload
    std::vector<std::string> characters_; // the character list the window shows
    bool enabled_ = false;                // the list was filled: the page's commands are on
    int character_ = -1;
    int slot_ = -1;
};
