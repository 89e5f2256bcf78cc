// The container and the layouts that place their children, one header each.
#pragma once

#include "ui/layouts/child_layout.h"
#include "ui/layouts/container.h"
#include "ui/layouts/horizontal_layout.h"
#include "ui/layouts/tab_layout.h"
#include "ui/layouts/table_layout.h"
#include "ui/layouts/vertical_layout.h"
