// contentgen: generates the sample picture content.
//
//   contentgen --clipart DIR --catalogue clipart.json --out TREE [--seed N] [--jobs N]
//   contentgen --montage OUT.png BUNDLE... [--scale F]
//
// The tree is written beside TREE first and then put in its place, so a failed run leaves
// the previous tree alone. TREE is only ever replaced when it is a tree this tool wrote.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "tools/contentgen/BundleReader.h"
#include "tools/contentgen/Clipart.h"
#include "tools/contentgen/SampleSet.h"

namespace fs = std::filesystem;

namespace {

// Name of the file that identifies a tree as this tool's output. It is written last into a new
// tree and looked for before an old one is replaced, so both uses must agree on it.
constexpr const char* kMarker = ".contentgen";

// Returns the exit code for a wrong command line, 2, so callers can return it directly; failures
// while working give 1. An empty problem prints the usage text alone.
int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "contentgen: " << problem << "\n";
  std::cerr << "usage: contentgen --clipart DIR --catalogue FILE --out TREE [--seed N] [--jobs N]\n"
               "       contentgen --montage OUT.png BUNDLE... [--scale F]\n";
  return 2;
}

// Options and bundles may come in any order: whatever is not an option with a value is taken as a
// bundle path. A trailing --montage without a value therefore lands among the bundles, leaves the
// output empty and ends in the usage text.
int Montage(const std::vector<std::string>& args) {
  fs::path out;
  std::vector<fs::path> bundles;
  double scale = 0.5;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--montage" && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i] == "--scale" && i + 1 < args.size()) {
      scale = std::stod(args[++i]);
    } else {
      bundles.push_back(args[i]);
    }
  }
  if (out.empty() || bundles.empty() || scale <= 0) return Usage("--montage needs an output and bundles");
  std::string error;
  if (!contentgen::WriteMontage(bundles, out, scale, &error)) {
    std::cerr << "contentgen: " << error << "\n";
    return 1;
  }
  std::cout << "wrote " << out.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") return Usage("");
  for (const auto& arg : args)
    if (arg == "--montage") return Montage(args);

  fs::path clipart, catalogue, out;
  contentgen::SampleSetOptions options;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one worker.
  options.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Each option of this mode takes a value, so the loop consumes arguments in pairs.
    if (i + 1 >= args.size()) return Usage(flag + " needs a value");
    const std::string& value = args[++i];
    // stoull and stoi throw on text that is no number and on values out of range; both end in the
    // usage text. A --jobs of 0 or less becomes 1.
    try {
      if (flag == "--clipart") {
        clipart = value;
      } else if (flag == "--catalogue") {
        catalogue = value;
      } else if (flag == "--out") {
        out = value;
      } else if (flag == "--seed") {
        options.seed = std::stoull(value);
      } else if (flag == "--jobs") {
        options.workers = std::max(1, std::stoi(value));
      } else {
        return Usage("unknown option " + flag);
      }
    } catch (const std::exception&) {
      return Usage(flag + " takes a number");
    }
  }
  if (clipart.empty() || catalogue.empty() || out.empty()) return Usage("--clipart, --catalogue and --out are needed");
  // A trailing slash leaves an empty file name: "tree/" under /work becomes "/work/tree/", and the
  // parent step makes it "/work/tree". Without that, the partial folder below would be placed
  // inside the tree that is to be deleted.
  out = fs::absolute(out).lexically_normal();
  if (out.filename().empty()) out = out.parent_path();
  // The build system makes an empty folder for the output; anything else must be our own tree.
  std::error_code ec;
  if (engine::FileSystem::Exists(out) && !engine::FileSystem::IsFile(out / kMarker) &&
      !(fs::is_directory(out, ec) && fs::is_empty(out, ec)))
    return Usage(out.string() + " exists and was not written by contentgen; not replacing it");

  const auto start = std::chrono::steady_clock::now();
  std::string error;
  auto library = contentgen::ClipartLibrary::Load(catalogue, clipart, options.workers, &error);
  if (!library) {
    std::cerr << "contentgen: " << error << "\n";
    return 1;
  }

  // Being a sibling of the target lets the finished tree be moved into place under the same
  // parent. Leftovers of an earlier failed run are deleted first so they cannot mix with the new
  // files.
  const fs::path partial = out.parent_path() / (out.filename().string() + ".partial");
  engine::FileSystem::DeleteDirectory(partial);
  // The marker is written only after the whole set succeeded, so a tree that failed while its
  // pictures or lists were being written does not carry it.
  if (!contentgen::WriteSampleSet(*library, partial, options, &error) ||
      !engine::FileSystem::WriteFileAtomic(partial / kMarker, std::string_view("written by contentgen\n"), &error)) {
    std::cerr << "contentgen: " << error << "\n";
    return 1;
  }
  // The old tree goes only now, when its replacement is complete on disk; earlier failures return
  // before this point.
  if (engine::FileSystem::Exists(out) && !engine::FileSystem::DeleteDirectory(out, &error)) {
    std::cerr << "contentgen: cannot replace " << out.string() << ": " << error << "\n";
    return 1;
  }
  if (!engine::FileSystem::Move(partial, out, &error)) {
    std::cerr << "contentgen: " << error << "\n";
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "contentgen: " << contentgen::PlanSampleSet(options).size() << " pictures in " << out.string() << " ("
            << seconds << " s, " << options.workers << " workers)\n";
  return 0;
}
