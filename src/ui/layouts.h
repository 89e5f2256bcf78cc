// The container and the layouts that place their children, one header each.
#pragma once

#include "ui/child_layout.h"
#include "ui/container.h"
#include "ui/horizontal_layout.h"
#include "ui/tab_layout.h"
#include "ui/table_layout.h"
#include "ui/vertical_layout.h"
