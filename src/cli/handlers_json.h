#pragma once
// The shell extension handlers as JSON, the same for the handlers command
// and for explain.
#include <nlohmann/json.hpp>

#include <vector>

#include "resolve/handlers.h"

namespace cli {

nlohmann::ordered_json HandlersJson(const std::vector<resolve::ShellHandler>& handlers);

}  // namespace cli
