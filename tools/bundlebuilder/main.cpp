// bundlebuilder: packs picture bundles (and any bundle of texts and sprites).
//
//   bundlebuilder OUT [--folder DIR] [--text NAME=FILE]... [--sprite NAME=FILE]...
//                     [--pivot X,Y] [--border L,B,R,T] [--ppu N]
//   bundlebuilder --list BUNDLE
//
// A level picture: bundlebuilder out/abc --text Data=level.json --sprite base=base.png
//                  --sprite mix_1=p1.png --sprite mix_1_frame=f1.png ...
// --folder adds every .json/.txt file of DIR as a text and every .png/.jpg/.jpeg as a
// sprite, each named by its file name without extension (texts first, then sprites, in
// natural name order: mix_2 before mix_10). --pivot, --border and --ppu apply to the
// sprites named after them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleBuilder.h"
#include "engine/assets/TextAsset.h"
#include "engine/storage/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// Prints the problem, if there is one, and the usage text to stderr, then returns 2 so that main
// can return the call itself. Failures while reading or writing files exit with 1 instead.
int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "bundlebuilder: " << problem << "\n";
  std::cerr << "usage: bundlebuilder OUT [--folder DIR] [--text NAME=FILE]... [--sprite NAME=FILE]...\n"
               "                          [--pivot X,Y] [--border L,B,R,T] [--ppu N]\n"
               "       bundlebuilder --list BUNDLE\n";
  return 2;
}

// Each part between commas has to be a number to its last character: "0.5,1" with count 2 gives
// {0.5, 1}, while "0.5,1x" fails because stof uses one of the two characters of "1x". An empty
// part makes stof throw, which also ends in nullopt.
std::optional<std::vector<float>> ParseFloats(const std::string& text, std::size_t count) {
  std::vector<float> values;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, ',')) {
    try {
      std::size_t used = 0;
      values.push_back(std::stof(part, &used));
      if (used != part.size()) return std::nullopt;
    } catch (...) {
      return std::nullopt;
    }
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

// Digit runs compare by value, so mix_2 sorts before mix_10.
bool NaturalLess(const std::string& a, const std::string& b) {
  // The two positions move separately because equal numbers can differ in length, as in mix_02 and
  // mix_2.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string da = a.substr(i, ei - i), db = b.substr(j, ej - j);
      // A run of zeros has no other digit, so find_first_not_of gives npos; the min turns that
      // into the run's length and the run becomes empty. Zero therefore sorts before every other
      // number.
      da.erase(0, std::min(da.find_first_not_of('0'), da.size()));
      db.erase(0, std::min(db.find_first_not_of('0'), db.size()));
      // Without leading zeros the longer run is the larger number, and runs of equal length
      // compare as text. Nothing is converted to an integer, so long runs cannot overflow. For
      // mix_2 and mix_10, "2" is shorter than "10" and comes first.
      if (da.size() != db.size()) return da.size() < db.size();
      if (da != db) return da < db;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // At least one name is used up here, so the one with nothing left comes first. If both are, 0 <
  // 0 is false and the names count as equivalent, which std::sort requires of its comparison.
  return a.size() - i < b.size() - j;
}

// The lambda takes an unsigned char because tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Returns false at the first file that cannot be added, and main then exits without writing the
// bundle. The sprites get the options as they stand when --folder is reached.
bool AddFolder(engine::BundleBuilder& builder, const fs::path& folder, const engine::SpriteOptions& options) {
  auto files = engine::FileSystem::ListFiles(folder);
  if (!files) {
    std::cerr << "bundlebuilder: " << files.error << "\n";
    return false;
  }
  std::vector<fs::path> texts, sprites;
  for (const auto& file : *files) {
    const std::string ext = Lower(file.extension().string());
    if (ext == ".json" || ext == ".txt") {
      texts.push_back(file);
    } else if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
      sprites.push_back(file);
    } else {
      std::cerr << "bundlebuilder: skipping " << file.filename().string() << " (not a text or an image)\n";
    }
  }
  // Compares names without extension, since those become the asset names.
  auto byName = [](const fs::path& a, const fs::path& b) { return NaturalLess(a.stem().string(), b.stem().string()); };
  std::sort(texts.begin(), texts.end(), byName);
  std::sort(sprites.begin(), sprites.end(), byName);
  for (const auto& file : texts)
    if (!builder.AddTextFile(file.stem().string(), file)) return false;
  for (const auto& file : sprites)
    if (!builder.AddSpriteFile(file.stem().string(), file, options)) return false;
  return true;
}

int List(const fs::path& path) {
  auto bundle = engine::AssetBundle::LoadFromFile(path);
  if (!bundle) return 1;
  for (const auto& info : bundle->Assets()) {
    if (info.kind == engine::BundleAssetKind::Text) {
      auto text = bundle->LoadAsset<engine::TextAsset>(info.name);
      // A text that cannot be loaded is listed with 0 bytes and the listing goes on; an unreadable
      // sprite likewise leaves the exit code at 0.
      std::printf("%s\ttext\t%zu bytes\n", info.name.c_str(), text ? text->Size() : std::size_t{0});
      continue;
    }
    auto sprite = bundle->LoadAsset<engine::Sprite>(info.name);
    if (!sprite) {
      std::printf("%s\tsprite\tunreadable\n", info.name.c_str());
      continue;
    }
    std::printf("%s\tsprite\t%dx%d pivot %g,%g border %g,%g,%g,%g ppu %g\n", info.name.c_str(),
                sprite->GetTexture()->Width(), sprite->GetTexture()->Height(), info.pivot.x, info.pivot.y,
                info.border.x, info.border.y, info.border.z, info.border.w, info.pixelsPerUnit);
  }
  bundle->Unload(true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") return Usage("");
  if (args[0] == "--list") {
    if (args.size() != 2) return Usage("--list takes one bundle file");
    return List(args[1]);
  }
  const fs::path out = args[0];
  // rfind with position 0 tests only the start of the name, so a forgotten OUT does not create a
  // file called "--folder".
  if (out.string().rfind("--", 0) == 0) return Usage("the first argument is the output file");

  engine::BundleBuilder builder;
  // Lives across the whole loop and is changed in place: in "--sprite a=a.png --ppu 50 --sprite
  // b=b.png" only b gets 50.
  engine::SpriteOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Every option takes exactly one value, so a flag in last place is an error. This check has to
    // come before the ++i below, which would otherwise read past the end.
    if (i + 1 >= args.size()) return Usage(flag + " needs a value");
    const std::string& value = args[++i];
    if (flag == "--folder") {
      if (!AddFolder(builder, value, options)) return 1;
    } else if (flag == "--text" || flag == "--sprite") {
      // Splits at the first equals sign, so a file name may contain one but an asset name may not:
      // "Data=a=b.json" gives the name Data and the file a=b.json.
      auto equals = value.find('=');
      if (equals == std::string::npos || equals == 0 || equals + 1 == value.size())
        return Usage(flag + " takes NAME=FILE");
      const std::string name = value.substr(0, equals);
      const fs::path file = value.substr(equals + 1);
      bool added = flag == "--text" ? builder.AddTextFile(name, file) : builder.AddSpriteFile(name, file, options);
      if (!added) return 1;
    } else if (flag == "--pivot") {
      auto v = ParseFloats(value, 2);
      if (!v) return Usage("--pivot takes X,Y");
      options.pivot = {(*v)[0], (*v)[1]};
    } else if (flag == "--border") {
      auto v = ParseFloats(value, 4);
      if (!v) return Usage("--border takes L,B,R,T");
      options.border = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
    } else if (flag == "--ppu") {
      auto v = ParseFloats(value, 1);
      if (!v || (*v)[0] <= 0) return Usage("--ppu takes a positive number");
      options.pixelsPerUnit = (*v)[0];
    } else {
      return Usage("unknown option " + flag);
    }
  }
  // Reached also when --folder found no usable file; no output is written then.
  if (builder.Count() == 0) return Usage("nothing to pack");
  if (!builder.Write(out)) return 1;
  std::cout << "wrote " << out.string() << " (" << builder.Count() << " assets)\n";
  return 0;
}
