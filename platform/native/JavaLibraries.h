#pragma once
// The table of the project's Java-side libraries: the classes the Parts call by name, written
// here in C++. The registry loads it on first use (and again after a reset); each library adds
// its own line to JavaLibraries.cpp.
namespace platform::native {

void RegisterJavaLibraries();

}  // namespace platform::native
