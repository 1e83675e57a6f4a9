// The main window as designed, at 120 pixels per inch.
#pragma once

#include "platform/design.h"

const FormDesign& MainWindowDesign();
