#pragma once
// Reading one extension's registration from the class registry.
