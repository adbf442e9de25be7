// Frame sizes found from the data of a raw file.
#include <gtest/gtest.h>

#include "frame_suggestion.h"
