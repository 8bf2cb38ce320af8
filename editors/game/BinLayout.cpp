/*
 * Picks the shared layout record: UNIT's for the UNIT page, WLDFACE's for any other.
 */
#include "editors/game/BinLayout.h"

#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"

const TBinLayout& LayoutOf(TPage page)
{
    return page == TPage::UNIT ? kUnitLayout : kWldfLayout;
}
