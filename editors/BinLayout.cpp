#include "editors/BinLayout.h"

#include "editors/UnitLayout.h"
#include "editors/WldfLayout.h"

const TBinLayout& LayoutOf(TPage page)
{
    // Any page other than UNIT gets the WLDFACE layout.
    return page == TPage::UNIT ? kUnitLayout : kWldfLayout;
}
