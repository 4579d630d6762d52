/*
 * Checks ten identity and dimension texts, stopping at the first empty one; a text of blanks
 * counts as filled.
 */
#include "records/FieldTexts.h"

namespace records {

bool hasRequiredFields(const FieldTexts& f) {
    for (const QString* text : {&f.length, &f.width, &f.height, &f.lengthM, &f.widthM, &f.heightM,
                                &f.plateNo, &f.owner, &f.vehicleType, &f.vin}) {
        if (text->isEmpty())
            return false;
    }
    return true;
}

} // namespace records
