// contentcheck: checks a content tree before it is served or shipped.
//
//   contentcheck ROOT [--no-warnings]
//
// Prints one line per fault ("file: message") to stderr and a summary to stdout. Exit
// status 0 when the tree is sound (warnings allowed), 1 on any fault, 2 on bad usage.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/contentcheck/ContentChecker.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string root;
  bool warnings = true;
  for (const auto& arg : args) {
    if (arg == "--no-warnings") {
      warnings = false;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << "usage: contentcheck ROOT [--no-warnings]\n";
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "contentcheck: unknown option " << arg << "\nusage: contentcheck ROOT [--no-warnings]\n";
      return 2;
    } else if (root.empty()) {
      root = arg;
    } else {
      std::cerr << "contentcheck: one content tree at a time\n";
      return 2;
    }
  }
  if (root.empty()) {
    std::cerr << "usage: contentcheck ROOT [--no-warnings]\n";
    return 2;
  }

  contentcheck::ContentChecker checker(root);
  auto faults = checker.Check();
  std::size_t errors = 0, warned = 0;
  for (const auto& fault : faults) {
    if (fault.warning) {
      ++warned;
      if (!warnings) continue;
    } else {
      ++errors;
    }
    std::cerr << "contentcheck: " << contentcheck::ContentChecker::Describe(fault) << "\n";
  }
  std::printf("contentcheck: %zu lists, %zu bundles, %zu faults, %zu warnings\n", checker.ListsChecked(),
              checker.BundlesChecked(), errors, warned);
  return errors ? 1 : 0;
}
