// Where a file goes: the game file its size names, the import its name names.
#include "editors/FileRouting.h"
#include "editors/UnitLayout.h"
#include "editors/WldfLayout.h"

#include <gtest/gtest.h>

TEST(FileRouting, KindFollowsTheExactFileSize)
{
    EXPECT_EQ(LayoutForFileSize(65536), &kUnitLayout);
    EXPECT_EQ(LayoutForFileSize(131072), &kWldfLayout);
    for (std::int64_t size : {0, 65535, 65537, 131071, 131073})
        EXPECT_EQ(LayoutForFileSize(size), nullptr) << size;
}

TEST(FileRouting, ImportFollowsTheLastExtensionInAnyCase)
{
    const struct {
        const char* path;
        std::optional<TImportKind> kind;
    } cases[] = {
        {"/x/a.bmp", TImportKind::Bitmap},   {"A.BMP", TImportKind::Bitmap},      {"a.tar.Bmp", TImportKind::Bitmap},
        {".bmp", TImportKind::Bitmap},       {"/x/red.pal", TImportKind::Palette}, {"RED.PAL", TImportKind::Palette},
        {"UNIT.BIN", std::nullopt},          {"bmp", std::nullopt},                {"/x.bmp/file", std::nullopt},
        {"a.bmp.bin", std::nullopt},         {"a.", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportKindForName(c.path), c.kind) << c.path;
}
