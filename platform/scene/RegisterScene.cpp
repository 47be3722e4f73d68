/*
 * Installs the scene-file record reader in Assets and calls TypeOf for TemplateSource, ignoring
 * its result.
 */
#include "platform/scene/RegisterScene.h"

#include "platform/core/Assets.h"
#include "platform/scene/DataFile.h"
#include "platform/scene/SceneFiles.h"

namespace wp {

void RegisterSceneComponents() {
    TypeOf<TemplateSource>();
    Assets::SetRecordReader(scenefile::ReadRecordFile);
}

}  // namespace wp
