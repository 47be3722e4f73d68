/*
 * Walks the store's sorted keys, handing the visitor each one three times.
 */
#include "platform/prefs/Profile.h"

#include "platform/core/Fields.h"

namespace wp {

void Profile::VisitState(FieldVisitor& v) const {
    for (const std::string& key : store_.Keys()) {
        // Local copies, so nothing a visitor changes in them reaches the store.
        int i = store_.GetInt(key);
        float f = store_.GetFloat(key);
        std::string s = store_.GetString(key);
        v.Value(key.c_str(), i, AnyValue(""));
        v.Value(key.c_str(), f, AnyValue(""));
        v.Value(key.c_str(), s);
    }
}

}  // namespace wp
