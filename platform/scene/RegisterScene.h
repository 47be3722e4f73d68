#pragma once
// The scene-file service's own component (the template-source mark on stored
// templates and their copies, see SceneFiles.h) and the reader of data assets
// (Assets::RegisterRecordKind kinds).

namespace wp {

void RegisterSceneComponents();

}  // namespace wp
