// The imports of a page with their source already in hand: a file chosen in
// a dialog, dropped on the window or taken from the recent files, or a picture
// from the clipboard. Each checks its source as "Import BMP..." and "Import
// PAL..." do, writes the character on screen as one change that can be
// undone, and tells the window what the game's 32 steps did to the colours.
// A refused source changes nothing but the status text.
#pragma once

#include <string>

class TPageEditor;
class TQvDIB;

// "Import BMP...": a 16-colour BMP brings its pixels and its colours.
void ImportBitmapFile(TPageEditor& page, const std::string& path);
// "Import BMP (match palette)...": a BMP in any format brings its pixels,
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
