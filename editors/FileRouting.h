// Where a file goes: the page a game file opens on, told by its size, and the
// import a dropped file gets, told by its name. Decided here once, for the
// window's open, drop and recent files and for vxr.
#pragma once

#include "editors/BinLayout.h"

#include <cstdint>
#include <optional>
#include <string>

// The game file a file of this size is, UNIT.BIN or WLDFACE.BIN by their
// exact sizes; nullptr for any other size.
const TBinLayout* LayoutForFileSize(std::int64_t size);

enum class TImportKind { Bitmap, Palette };

// The import a file gets by its name: ".bmp" the bitmap import, ".pal" the
// palette import, in any case; none for any other name.
std::optional<TImportKind> ImportKindForName(const std::string& path);
