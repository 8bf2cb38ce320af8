#include "editors/BinLayout.h"

#include "editors/UnitLayout.h"
#include "editors/WldfLayout.h"

const TBinLayout& LayoutOf(TPage page)
{
    return page == TPage::UNIT ? kUnitLayout : kWldfLayout;
}

const TBinLayout* LayoutForFileSize(std::int64_t size)
{
    for (const TBinLayout* layout : {&kUnitLayout, &kWldfLayout})
        if (size == std::int64_t(layout->FileSize))
            return layout;
    return nullptr;
}
