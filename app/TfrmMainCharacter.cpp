// TfrmMain's Edit > Edit Character...: one character editor at a time, on
// the page in front.
#include "app/TfrmMain.h"

#include "app/TfrmCharacter.h"
#include "editors/page/Editors.h"
#include "editors/page/PageEditor.h"

void TfrmMain::EditCharacter()
{
    const TPage page = FrontPage();
    TPageEditor& editor = editors_->PageEditor(page);
    // Without an open file, or when the layout does not offer the chosen character and slot,
    // nothing opens and nothing is shown.
    if (!editor.HasFile() || !editor.Layout().Offers(editor.ChosenCharacter(), editor.ChosenSlot()))
        return;
    if (characterEditor_ && characterEditor_->Page() != page)
        CloseCharacterEditor();
    if (!characterEditor_)
        RunCommand([this, page] { characterEditor_ = new TfrmCharacter(*this, page); });
    // A constructor that throws leaves the pointer null; RunCommand has already shown the error.
    if (!characterEditor_)
        return;
    characterEditor_->show();
    characterEditor_->raise();
    characterEditor_->activateWindow();
}

void TfrmMain::CloseCharacterEditor()
{
    if (characterEditor_) {
        characterEditor_->close();
        // The QPointer becomes null when the editor is deleted.
        delete characterEditor_.data();
    }
}

TfrmCharacter* TfrmMain::CharacterEditor() const
{
    return characterEditor_.data();
}
