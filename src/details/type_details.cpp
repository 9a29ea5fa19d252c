#include "details/type_details.h"
