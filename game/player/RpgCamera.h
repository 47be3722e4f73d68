#pragma once
// RpgCamera: the orbit camera on the game scene's main camera. It circles a
// focal point ("_CameraFocalPoint", made on the first frame) that floats 2
// above and 1 ahead of the object tagged "Player" and follows its turning
// smoothly. The touch pad's two axes turn it (pitch held to 0-80 degrees), a
// two-finger pinch zooms it (the mouse wheel and the zoom buttons pinch on the
// desktop), and after every frame's updates it places itself, pulled in short
// of anything on `collisionLayers` between it and the focal point and never
// below `minPos`, nor nearer the ground under it than `groundClearance`
// (on `groundLayers`), so the lens never dips into a hill behind the animal.
//
// With `followBehind` (the desktop's; never on a touch screen) it swings
// gently round behind an animal running away from it or to one side,
// `followSpeed` degrees a second at a full run, once the player has left the
// camera alone for `followPause` seconds.
//
// It only moves its own object and the focal point; the player's controller
// reads its heading. It never moves nearer than the focal point itself: an
// obstacle closer than `collisionBuffer` leaves it at the focal point rather
// than behind it. A prop (anything blocking not on `groundLayers`) so close
// behind the animal that the camera would end nearer than `nearestInFront`
// is not come in front of: from there the animal's head fills the screen.
// The camera stays behind it and the prop fades. With a `collisionRadius` it sweeps a ball of that size along
// the view line, so a trunk just beside the line also brings it in front.
//
// Facing a rise, it keeps the skyline in view: the land ahead (on
// `groundLayers`, up to `skylineReach` beyond the focal point) is held under
// the view's top edge by looking up to `skylineLift` degrees less steeply
// than the chosen pitch (never below `minAngle`). Without it the fixed
// downward look fills the screen with a hillside and the horizon is lost.
//
// What it cannot move in front of it makes see-through: a prop on
// `collisionLayers` that crosses a line from the camera to the animal's body
// (its middle, head, hindquarters and back, and the focal point), or that is
// nearer the camera than `fadeNear`, goes down to `fadeShown` of itself drawn
// over `fadeTime` seconds, and back up as fast once it is clear (CameraFade.h).

#include <string>

#include "game/player/CameraFade.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace game {

class RpgCamera : public wp::Component {
    WP_COMPONENT(RpgCamera)

public:
    static void Describe(wp::TypeBuilder<RpgCamera>& t);

    float minPos = 9;             // lowest world height the camera takes
    wp::LayerMaskField collisionLayers;  // what blocks the view (scene files name the layers)
    float collisionBuffer = 2;    // kept between the camera and a blocking collider
    float collisionRadius = 0;    // the camera's clearance swept along the view line; 0 tests the line alone
    wp::LayerMaskField groundLayers;  // the land under the camera; none leaves only `minPos`
    float groundClearance = 0.8f;     // kept between the camera and the land straight below it
    wp::SceneObject* target = nullptr;  // the object tagged "Player", found on the first frame
    wp::vec3 targetOffset{0, 2, 1};     // focal point from the target, in the target's frame
    float smoothOffsetSpeed = 5;        // per second
    wp::vec2 originRotation{0, 15};     // initial yaw (x) and pitch (y), degrees
    float minAngle = 0;                 // pitch limits, degrees
    float maxAngle = 80;
    wp::vec2 rotationSensitivity{0.3f, 0.3f};  // degrees per unit of the axes
    std::string mouseHorizontalAxis = "Mouse X";
    std::string mouseVerticalAxis = "Mouse Y";
    float rotationSmoothing = 0;  // recomputed every frame from the sensitivity
    float zoomSpeed = 0.3f;       // distance per pixel of finger gap per second
    float minDistance = 4;
    float maxDistance = 10;
    float distance = 5;           // the zoom the player chose
    float zoomSmoothing = 10;     // per second
    float _oldDistance = 0;
    wp::vec3 _currentOffset{0};
    wp::quat _oldRotation{1, 0, 0, 0};
    wp::vec2 _angle{0};
    wp::SceneObject* _t = nullptr;
    wp::SceneObject* _focalPoint = nullptr;
    float minRange = 0;           // pixels: the widest two-finger gap that still pinches
    bool followBehind = false;
    float followSpeed = 45;       // degrees per second at a full run
    float followMinSpeed = 1.5f;  // units per second the target must go before the camera swings
    float followFullSpeed = 10;   // units per second that count as a full run
    float followCone = 80;        // degrees either side of the view the run must keep to
    float followPause = 1.5f;     // seconds after the player turned the camera
    float fadeShown = 0.3f;       // share of a prop in the way still drawn; 1 never fades
    float fadeTime = 0.25f;       // seconds to fade down, and back
    float fadeNear = 2;           // a prop nearer the camera than this fades too, units
    float nearestInFront = 0;     // a prop closer behind the focal point is stayed behind and faded, units; 0 never
    float skylineLift = 15;       // most degrees the pitch is eased to show the land's skyline; 0 never
    float skylineReach = 60;      // how far ahead of the focal point the land is looked at, units
    float skylineMargin = 4;      // degrees of sky kept over the land's skyline

    void SetMinRange(float f);
    void Rotate();
    static void ClampAngle(wp::vec2& angle);
    void CreateFocalPoint();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDisable() override;

private:
    // True when a pinch took this frame (and zoomed).
    bool Pinch();
    float GetAxis(const std::string& name) const;
    // The distance `d` pulled in short of anything on `collisionLayers` behind the focal point.
    float BlockedDistance(wp::vec3 focal, wp::vec3 back, float d);
    // How far back the camera fits short of anything on `layers` (the chosen distance when nothing).
    float ShortOf(wp::vec3 focal, wp::vec3 back, wp::LayerMask layers);
    void FollowBehind(float dt, bool turnedByPlayer);
    // The lowest height the camera may take at `p`: `minPos`, or clear of the land below.
    float LowestHeight(wp::vec3 p);
    // The pitch to place the camera at: the chosen one, eased to show the skyline ahead.
    float SkylinePitch(wp::vec3 focal, float d);
    // The land's height under `p`, when there is land on `groundLayers` there.
    bool LandHeight(wp::vec3 p, float& height);
    // Fades what stands between the placed camera and the animal.
    void FadeWhatBlocks(float dt);

    wp::vec3 lastTargetPos_{0};
    float sinceTurned_ = 0;  // seconds since the player last turned the camera
    CameraFade fade_;
    PropsInTheWay inTheWay_;  // a cache of the props' reach, worked out again from the scene
};

}  // namespace game
