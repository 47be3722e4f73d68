/*
 * Keeps the registered kinds in one shared list, which Register fills and Find searches in order
 * of first registration.
 */
#include "platform/core/ContentFiles.h"

namespace wp::ContentFiles {
namespace {

std::vector<Kind>& All() {
    static std::vector<Kind> kinds;
    return kinds;
}

}  // namespace

void Register(Kind kind) {
    for (Kind& k : All())
        if (k.name == kind.name) {
            // Replaced in place, so the kind keeps its position in Find's order.
            k = std::move(kind);
            return;
        }
    All().push_back(std::move(kind));
}

const std::vector<Kind>& Kinds() { return All(); }

const Kind* Find(std::string_view contentPath) {
    for (const Kind& k : All())
        if (k.matches && k.matches(contentPath)) return &k;
    return nullptr;
}

}  // namespace wp::ContentFiles
