#include "render/ChordRender.h"
