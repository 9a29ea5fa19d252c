// details reaching beside itself, into the engine.
#include "details/registration.h"
#include "resolve/resolution.h"
