#pragma once
// The splash component lives with the reload scene's loader.
#include "data/LoadAndSaveDatabase.h"
