#pragma once
// What the test process holds right now: memory, GDI objects, user objects
// and kernel handles (registry keys among them). Wine's GetGuiResources
// answers 0, so the counts fall back to asking for each handle in turn.
#include <windows.h>

#include <cstddef>
#include <string>

struct ResourceCounts {
    std::size_t workingSet = 0;     // bytes
    std::size_t pagefileUsage = 0;  // bytes committed
    long gdiObjects = 0;
    long userObjects = 0;    // windows and menus of this process
    long kernelHandles = 0;  // -1 when the platform cannot tell

    std::string Describe() const;
};

ResourceCounts MeasureResources();
