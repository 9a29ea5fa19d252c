// brisvane-cli printing a window text.
#include "window/texts.h"
