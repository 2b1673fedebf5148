#include "game/catalogue/views/SpecialTipView.h"
