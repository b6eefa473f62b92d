#include "render/Note.h"
