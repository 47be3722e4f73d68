#include "app/demo/RegisterDemo.h"

#include "app/demo/DemoWorld.h"

namespace app {

void RegisterDemoComponents() {
    wp::TypeOf<wp::DemoWanderer>();
    wp::TypeOf<wp::DemoPlayer>();
    wp::TypeOf<wp::FollowCamera>();
    wp::TypeOf<wp::DemoHealthBar>();
}

}  // namespace app
