// A folder the table does not know.
#include "win32/unique_handle.h"
