#pragma once
// The registry layer reaching up into the window.
#include "window/texts.h"
