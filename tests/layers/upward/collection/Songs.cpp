#include "song/Song.h"
