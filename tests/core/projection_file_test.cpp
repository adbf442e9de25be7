// The ".prj" file beside a grid.
#include <gtest/gtest.h>

#include "projection_file.h"
