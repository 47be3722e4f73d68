#include "game/creatures/RandomSpawner.h"
