// The imports of a page with their source already in hand: a file chosen in
// a dialog, dropped on the window or taken from the recent files, or a picture
// from the clipboard. Each takes its source by the one rule of every way in
// (ImportSequence), writes the character on screen as one change that can be
// undone, and tells the window what the game's 32 steps did to the colours.
// A refused source changes nothing but the status text.
#pragma once

#include "editors/operations/FileRouting.h"
#include "editors/operations/ImportSequence.h"

#include <string>

class TPageEditor;
class TQvDIB;

// A file told by its content: a picture is imported as ImportBitmapFile does,
// a palette as ImportPaletteFile does; a game file is refused with a box that
// names it. A file of no known kind goes to the import the command expects,
// whose reader refuses it with its own text.
void ImportFile(TPageEditor& page, const std::string& path, TImportKind expected);
// The same for a file already opened (a drop tells its kind first).
void ImportFile(TPageEditor& page, TSourceFile& source, TImportKind expected);
// A BMP or PNG picture: a 16-colour one brings its pixels and its colours
// ("Import BMP..."), any other is matched to the chosen palette.
void ImportBitmapFile(TPageEditor& page, const std::string& path);
// "Import BMP (match palette)...": a picture in any format brings its pixels,
// each matched by colour to the chosen palette, which stays as it is.
void ImportMatchedBitmapFile(TPageEditor& page, const std::string& path);
// "Import PAL...": the first 16 colours of a palette file in any format
// PaletteFormats reads; when it held more, the status text says so.
void ImportPaletteFile(TPageEditor& page, const std::string& path);
// "Import Picture (new palette)...": new art of the character's size in any
// depth, reduced to a new palette of game colours, shown in a preview first;
// OK stores pixels and palette as one change, Cancel changes nothing.
void ImportNewArtFile(TPageEditor& page, const std::string& path);
// A picture from the clipboard: taken as "Import BMP..." takes a file when it
// has 16 colours and the character's size, by palette matching otherwise.
void ImportPicture(TPageEditor& page, const TQvDIB& picture);
