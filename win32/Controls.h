// The standard controls the programs' windows are built from, in one include:
// panels and group boxes, labels, edits, check boxes and buttons, the status
// bar.
#pragma once

#include "Buttons.h"
#include "Edits.h"
#include "Labels.h"
#include "Panels.h"
#include "StatusBar.h"
