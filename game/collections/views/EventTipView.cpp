#include "game/collections/views/EventTipView.h"
