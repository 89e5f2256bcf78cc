// The built-in leaf controls, one header each: labels, buttons, options and check
// boxes, edits, IP address boxes, rich edits, progress bars, animated pictures, combo
// boxes, menus and menu items. Grids and trees have their own headers.
#pragma once

#include "ui/controls/anim_picture.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/combo.h"
#include "ui/controls/edit.h"
#include "ui/controls/ip_address.h"
#include "ui/controls/label.h"
#include "ui/controls/menu.h"
#include "ui/controls/menu_item.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/controls/rich_edit.h"
