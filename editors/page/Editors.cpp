/*
 * Routes each window command to one of two page editors chosen by TPage. The character commands
 * (exports, imports, paste) go through ShownCharacter, so they do nothing before a file is open or
 * while the page's layout does not offer the chosen character and slot. The choice and save
 * commands check HasFile first. Open, undo and redo go straight to the page. OpenOrImport tells a
 * file by its content and opens it on its game page or imports it into the page in front.
 */
#include "editors/page/Editors.h"

#include "editors/operations/FileRouting.h"
#include "editors/page/PageEditor.h"
#include "editors/page/PageImport.h"
#include "editors/page/PageTransfer.h"
#include "editors/game/PathText.h"
#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "platform/TextCase.h"

struct TEditors::State {
    State(WindowPort& port, TAppliStatus& status)
        : Unit(kUnitLayout, port, status), Wldf(kWldfLayout, port, status)
    {
    }

    // Any page other than UNIT maps to the WLDFACE.BIN editor.
    TPageEditor& Page(TPage page) { return page == TPage::UNIT ? Unit : Wldf; }

    // The page's character commands act on the character on screen; before a
    // file is open, or without a chosen character and palette, there is none.
    TPageEditor* ShownCharacter(TPage page)
    {
        TPageEditor& editor = Page(page);
        const bool shown = editor.HasFile() && editor.Layout().Offers(editor.ChosenCharacter(), editor.ChosenSlot());
        return shown ? &editor : nullptr;
    }

    TPageEditor Unit;
    TPageEditor Wldf;
};

TEditors::TEditors(WindowPort& port, TAppliStatus& status) : state_(std::make_unique<State>(port, status)) {}

TEditors::~TEditors() = default;

void TEditors::OpenFile(TPage page)
{
    state_->Page(page).OpenFile();
}

void TEditors::NoChange(TPage page, int character)
{
    // A choice made before a file is open is ignored, so the page keeps its start character and
    // slot.
    if (state_->Page(page).HasFile())
        state_->Page(page).NoChange(character);
}

void TEditors::SelectBmp(TPage page, int slot)
{
    if (state_->Page(page).HasFile())
        state_->Page(page).SelectBmp(slot);
}

void TEditors::SaveBmp(TPage page)
{
    if (TPageEditor* editor = state_->ShownCharacter(page))
        ::SaveBmp(*editor);
}

void TEditors::SavePal(TPage page)
{
    if (TPageEditor* editor = state_->ShownCharacter(page))
        ::SavePal(*editor);
}

void TEditors::LoadBmp(TPage page)
{
    if (TPageEditor* editor = state_->ShownCharacter(page))
        ::LoadBmp(*editor);
}

void TEditors::LoadPal(TPage page)
{
    if (TPageEditor* editor = state_->ShownCharacter(page))
        ::LoadPal(*editor);
}

void TEditors::SaveFile(TPage page)
{
    if (state_->Page(page).HasFile())
        state_->Page(page).SaveFile();
}

void TEditors::SaveW4()
{
    if (state_->Wldf.HasFile())
        state_->Wldf.SaveW4();
}

bool TEditors::CloseQuery()
{
    // Stops at the first page that refuses: after Cancel on UNIT.BIN, WLDFACE.BIN is not asked.
    for (TPage page : {TPage::UNIT, TPage::WLDF})
        if (!state_->Page(page).OfferToSaveChanges())
            return false;
    return true;
}

void TEditors::OfferReloads()
{
    // No early stop here: each page decides on its own whether to ask.
    for (TPage page : {TPage::UNIT, TPage::WLDF})
        state_->Page(page).OfferReload();
}

void TEditors::Undo(TPage page)
{
    state_->Page(page).Undo();
}

void TEditors::Redo(TPage page)
{
    state_->Page(page).Redo();
}

void TEditors::LoadBmpMatched(TPage page)
{
    if (TPageEditor* editor = state_->ShownCharacter(page))
        ::LoadBmpMatched(*editor);
}

void TEditors::LoadNewArt(TPage page)
{
    if (TPageEditor* editor = state_->ShownCharacter(page))
        ::LoadNewArt(*editor);
}

void TEditors::OpenFile(TPage page, const std::string& path)
{
    // The path is made absolute inside TPageEditor::OpenFile.
    state_->Page(page).OpenFile(path);
}

void TEditors::LoadBmp(TPage page, const std::string& path)
{
    // The path is made absolute before the import, and the import kind is fixed by the command,
    // not by the file.
    if (TPageEditor* editor = state_->ShownCharacter(page))
        ImportFile(*editor, AbsolutePath(path), TImportKind::Bitmap);
}

void TEditors::LoadPal(TPage page, const std::string& path)
{
    if (TPageEditor* editor = state_->ShownCharacter(page))
        ImportFile(*editor, AbsolutePath(path), TImportKind::Palette);
}

void TEditors::OpenOrImport(TPage front, const std::string& path)
{
    // The opened source is handed on to ImportFile whole; only a game file is opened again, by
    // path, through OpenFile.
    TSourceFile source = OpenSourceFile(AbsolutePath(path));
    if (source.Kind == TFileKind::UnitBin || source.Kind == TFileKind::WldfBin) {
        // A game file goes to the page of its own kind, whatever page is in front.
        OpenFile(source.Kind == TFileKind::UnitBin ? TPage::UNIT : TPage::WLDF, path);
        return;
    }
    std::optional<TImportKind> import = ImportKindOf(source.Kind);
    // A file of no known kind is refused by the reader its name asks for.
    if (!import && (HasExtension(path, ".bmp") || HasExtension(path, ".png")))
        import = TImportKind::Bitmap;
    if (!import && HasExtension(path, ".pal"))
        import = TImportKind::Palette;
    // With an import kind but no character shown on the front page, the file is neither opened nor
    // imported.
    if (!import)
        OpenFile(front, path);
    else if (TPageEditor* editor = state_->ShownCharacter(front))
        ImportFile(*editor, source, *import);
}

void TEditors::PastePicture(TPage page, const TQvDIB& picture)
{
    if (TPageEditor* editor = state_->ShownCharacter(page))
        ImportPicture(*editor, picture);
}

const TQvDIB& TEditors::Picture(TPage page) const
{
    // Without an open file this is the picture the page made at start.
    return state_->Page(page).Picture();
}

TPageEditor& TEditors::PageEditor(TPage page)
{
    return state_->Page(page);
}
