// The orders of /O: one table row each, holding the letter, the comparison
// and the one-pass key, so that both ways of building a listing come from
// the same row.
#pragma once

#include <cstdint>

#include "lister/files/object_list.h"
#include "lister/options/options.h"

// The order that the letter after /O names; false for any other letter.
bool sortOrderForLetter(char letter, SortOrder& order);

// The order of a listing's entries, normal or reversed; it lasts the whole
// run, so a list may keep it.
const CListOrder& entryOrder(SortOrder order, bool reversed);

// Ascending byte order by a name, strictly (of two equal names the later
// first): the order of the subdirectory names that the walk descends into.
const CListOrder& dirNameOrder();
