#include "game/progression/views/MaskLoadingView.h"
