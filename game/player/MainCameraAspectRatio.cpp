#include "game/player/MainCameraAspectRatio.h"

// The class only carries data; this file keeps the one-class-per-pair layout.
