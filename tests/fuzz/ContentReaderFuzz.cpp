// Fuzz target for the readers beside the scene loader: the first byte picks
// the controls file, an animator controller, an animal model or the bare JSON
// parser, the rest is the file. Any bytes must give either a good result or
// one line naming the file, never a crash, a hang, a stack overflow or a leak.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Json.h"
#include "platform/input/InputBindings.h"
#include "platform/view/AnimalModel.h"

namespace {

void CheckLine(bool ok, const std::string& error) {
    if (ok) return;
    // A failure always says why, in one line that starts with the file.
    if (error.rfind("fuzz.json: ", 0) != 0 || error.find('\n') != std::string::npos) {
        std::fprintf(stderr, "bad error line: %s\n", error.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 4) {
        case 0: {
            wp::InputBindings b = wp::InputBindings::Defaults();
            CheckLine(wp::ApplyControls(b, text, "fuzz.json", error), error);
            break;
        }
        case 1: CheckLine(wp::ParseAnimatorController(text, "fuzz.json", error) != nullptr, error); break;
        case 2: {
            wp::AnimalDescription d;
            CheckLine(wp::ParseAnimalDescription(text, "fuzz.json", d, error), error);
            break;
        }
        default: {
            wp::json::Value v;
            CheckLine(wp::json::Parse(text, "fuzz.json", v, error), error);
            break;
        }
    }
    return 0;
}
