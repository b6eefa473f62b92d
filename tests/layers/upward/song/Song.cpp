#include "collection/Songs.h"
