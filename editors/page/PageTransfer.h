// The commands that move the character on screen between the open game file
// and files a paint program can edit: "Save BMP", "Save Palette (PAL)",
// "Import BMP...", "Import BMP (match palette)..." and "Import PAL...", each
// through its dialog. Exports change nothing in the buffer; a successful import
// marks the page changed, a refused one changes nothing (PageImport).
#pragma once

class TPageEditor;

void SaveBmp(TPageEditor& page);
void SavePal(TPageEditor& page);
void LoadBmp(TPageEditor& page);
void LoadBmpMatched(TPageEditor& page);
void LoadPal(TPageEditor& page);
// "Import Picture (new palette)...": a BMP or PNG of any depth, through the preview.
void LoadNewArt(TPageEditor& page);
