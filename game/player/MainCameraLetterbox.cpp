#include "game/player/MainCameraLetterbox.h"

// The class only carries data; this file keeps the one-class-per-pair layout.
