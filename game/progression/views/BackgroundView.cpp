#include "game/progression/views/BackgroundView.h"
