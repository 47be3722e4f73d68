#include "platform/host/RegisterHost.h"

#include "platform/host/VideoStandIn.h"

namespace wp {

void RegisterHostComponents() { TypeOf<VideoStandIn>(); }

}  // namespace wp
