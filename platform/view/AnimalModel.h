#pragma once
// Procedural low-poly quadrupeds. A model description (JSON under
// content/models/) lists bone pivots and solid parts (boxes, ellipsoids,
// capsules, cylinders, cones) with colours; a pose (state, normalised time,
// speed) bends the bones, and every part follows its bone.
//
// Description file:
//   {
//     "name": "Wolf",
//     "walkSpeed": 2, "runSpeed": 7,   world units per second the gait cycles are made for
//     "stride": 1.4,                   world units covered by one walk cycle
//     "rear": 28,                      degrees the swipe rears up on the hind legs (0: swings the head instead)
//     "sway": 0,                       degrees the body snakes from side to side walking (a crocodile's gait)
//     "gallops": true,                 runs in bounds; false trots on diagonal pairs (an elephant, a crocodile)
//     "colors": { "coat": "#7d7a74", "belly": [0.8, 0.78, 0.72] },
//     "bones": { "body": [0, 0.8, 0], "neck": [...], "head": [...], "tail": [...],
//                "legFL": [...], "legFR": [...], "legBL": [...], "legBR": [...],
//                "earL": [...], "earR": [...],
//                "jaw": [...], "trunk": [...], "trunkTip": [...] },   pivots in model space (metres, +z forward)
//     "parts": [ { "bone": "body", "shape": "ellipsoid", "position": [0, 0.8, 0],
//                  "size": [0.5, 0.55, 1.3], "rotation": [0, 0, 0], "color": "coat",
//                  "mirror": true,                     also adds the part mirrored in x (L/R bones swapped)
//                  "repeat": 5, "step": [0, 0, 0.2]    copies offset by step (stripes, spots) } ]
//   }
// A missing right-hand bone mirrors its left-hand twin in x; a missing jaw or
// trunk pivots at the head, a missing trunk tip at the trunk, other missing
// bones at the body's pivot. The jaw (the lower jaw's hinge) opens to bite, the
// trunk hangs from the head and the trunk tip from the trunk; a model without
// them simply has nothing on those bones.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace wp {

// Parents come before their children.
enum class AnimalBone { Root, Body, Neck, Head, Tail, LegFL, LegFR, LegBL, LegBR, EarL, EarR, Jaw, Trunk, TrunkTip, Count };
inline constexpr int kAnimalBoneCount = int(AnimalBone::Count);
std::span<const char* const> AnimalBoneNames();  // "root", "body", "neck", ...

enum class PartShape { Box, Ellipsoid, Capsule, Cylinder, Cone };
std::span<const char* const> PartShapeNames();  // "box", "ellipsoid", ...

struct AnimalPart {
    AnimalBone bone = AnimalBone::Body;
    PartShape shape = PartShape::Box;
    vec3 position{0};   // centre at rest, model space
    vec3 size{1};       // extents of the unit solid after scaling
    vec3 rotation{0};   // Euler degrees (pitch, yaw, roll)
    vec4 color{1};
};

struct AnimalDescription {
    // Scene files name models by path, as assets of this kind ("models/wolf.json").
    static constexpr const char* kAssetKind = "model";

    std::string name;
    float walkSpeed = 2;
    float runSpeed = 6;
    float stride = 1.2f;
    float rear = 28;  // degrees
    float sway = 0;   // degrees
    bool gallops = true;
    std::array<vec3, kAnimalBoneCount> pivots{};
    std::vector<AnimalPart> parts;

    // Top of the model at rest, for bars and labels above it.
    float Height() const;
    // Half the width of the body, the edge a falling animal rolls over.
    float HalfWidth() const;
    float Length() const;  // extent along z
};

// Parses a description; false with `error` naming the file and field.
bool ParseAnimalDescription(const std::string& jsonText, const std::string& fileName, AnimalDescription& out,
                            std::string& error);
bool LoadAnimalDescription(const std::string& path, AnimalDescription& out, std::string& error);

// What the animator says the model should be doing. State names:
// "Idle", "Idle2" (idle variant, grazing), "Ready" (crouched between
// strikes), "Walk", "Run", "Attack1" (lunge), "Attack2" (swipe),
// "Attack3" (pounce), "Death1" (fall left), "Death2" (fall right), "Jump",
// and "Spin" (a pick-up turning about its upright axis and bobbing, the
// whole model about its origin). Unknown names pose like "Idle".
struct AnimalPose {
    std::string state = "Idle";
    float normalizedTime = 0;  // loops repeat every 1; one-shots run 0-1 and hold
    float speed = 0;           // world units per second, scales walk and run swings
};

enum class AnimalMotion { Idle, IdleVariant, Stance, Walk, Run, Lunge, Swipe, Pounce, FallLeft, FallRight, Jump, Spin };
AnimalMotion MotionForState(const std::string& state);
bool MotionLoops(AnimalMotion m);
// Seconds one cycle (loops) or the whole motion (one-shots) takes at `speed`.
float MotionDuration(const AnimalDescription& d, AnimalMotion m, float speed);

// Bone placements in model space for a pose.
std::array<mat4, kAnimalBoneCount> PoseBones(const AnimalDescription& d, const AnimalPose& pose);
// One matrix per part (unit solid to model space), in part order.
void PosePartMatrices(const AnimalDescription& d, const std::array<mat4, kAnimalBoneCount>& bones,
                      std::vector<mat4>& out);

}  // namespace wp
