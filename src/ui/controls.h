// The built-in leaf controls, one header each: labels, buttons, options and check
// boxes, edits, IP address boxes, rich edits, progress bars, animated pictures, combo
// boxes, menus and menu items. Grids and trees have their own headers.
#pragma once

#include "ui/anim_picture.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/ip_address.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/menu_item.h"
#include "ui/option.h"
#include "ui/progress.h"
#include "ui/rich_edit.h"
