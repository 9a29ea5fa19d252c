// The window using what is below it, directly and through scan.
#include "registry/class_registry.h"
#include "res/resource_ids.h"
#include "scan/extension_scan.h"
#include "win32/unique_handle.h"
#include "window/texts.h"
