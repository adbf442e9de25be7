// The whole form layer in one include.
#pragma once

#include "align.h"
#include "application.h"
#include "controls.h"
#include "file_dialogs.h"
#include "form.h"
#include "handlers.h"
#include "menus.h"
#include "message_box.h"
#include "picture.h"
#include "screen_cursor.h"
#include "tool_bar.h"
