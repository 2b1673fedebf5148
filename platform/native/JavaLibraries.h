#pragma once
// The project's Java-side libraries: the classes the framework calls by name, written here in
// C++. Each library adds itself beside itself, from a namespace-scope constant in its own file:
//
//   [[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&OfflineLogLibrary::Register);
//
// so no table names them all. The registry runs the seam's own classes first, then every added
// library in the order added, on first use and again after a reset.
namespace platform::native {

class JavaLibraries {
 public:
  using Registration = void (*)();
  // Always true (a constant to initialise).
  static bool Add(Registration registration);
  // Registers every class; the registry calls it.
  static void RegisterAll();
};

}  // namespace platform::native
