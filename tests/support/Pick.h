#pragma once

#include "EditableList.h"

// What the user's pick of entry p in a list does: the combo shows it and tells it was chosen.
inline void pick(orvex::EditableList* list, int p) {
    list->setCurrentIndex(p);
    emit list->activated(p);
}
