// details reaching beside itself, into the exports.
#include "details/registration.h"
#include "export/export_records.h"
