#include "game/enemies/TaskaBear.h"

// Everything TaskaBear does is inherited; this file keeps the class in its own pair.
