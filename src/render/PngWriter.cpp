#include "render/PngWriter.h"
