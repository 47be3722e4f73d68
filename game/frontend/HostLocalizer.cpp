/*
 * Builds one set of panel texts for a language index and hands it to the host bridge in a single
 * call. The first frame does this for the stored language, and later calls to Apply replace the
 * whole set.
 */
#include "game/frontend/HostLocalizer.h"

#include "game/frontend/Languages.h"
#include "game/host/HostCalls.h"
#include "game/state/Profile.h"
#include "platform/core/Scene.h"

namespace game {

void HostLocalizer::Describe(wp::TypeBuilder<HostLocalizer>& t) {
    t.Field("videoTitle", &HostLocalizer::videoTitle).Field("videoCountdown", &HostLocalizer::videoCountdown);
    t.Field("close", &HostLocalizer::close);
    t.Field("sceneAdTitle", &HostLocalizer::sceneAdTitle).Field("sceneAdMessage", &HostLocalizer::sceneAdMessage);
    t.Op("Apply", &HostLocalizer::Apply);
    t.State("applied", &HostLocalizer::applied_);
}

void HostLocalizer::OnFirstFrame() { Apply(ProfileOf(GetScene()).Get(keys::Language)); }

void HostLocalizer::Apply(int language) {
    const size_t i = size_t(TableIndex(language));
    // An entry the scene left empty keeps the engine's English word.
    auto pick = [i](const Strings& s, const std::string& fallback) { return s[i].empty() ? fallback : s[i]; };
    // The fallback is the bridge's default text, not entry 0 of the scene's table: an empty
    // Spanish title gives the default word even if the scene has an English one.
    const hostcalls::Texts english;
    hostcalls::Texts texts;
    texts.videoTitle = pick(videoTitle, english.videoTitle);
    texts.videoCountdown = pick(videoCountdown, english.videoCountdown);
    texts.close = pick(close, english.close);
    texts.sceneAdTitle = pick(sceneAdTitle, english.sceneAdTitle);
    texts.sceneAdMessage = pick(sceneAdMessage, english.sceneAdMessage);
    hostcalls::SetTexts(*this, std::move(texts));
    // Keeps the index as it was passed, not the one used for the tables: after Apply(15) the texts
    // come from entry 0, but Applied() returns 15.
    applied_ = language;
}

}  // namespace game
