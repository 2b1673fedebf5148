#pragma once
// Checks a content tree (the layout of game/catalogue/ContentLayout.h) before it is served
// or shipped: every listed bundle exists and opens, its "Data" record parses and names the
// picture it is listed as, every position lies inside the picture, every difference has its
// patch sprite (and its frame sprite where the picture uses frames), patches stay inside the
// picture and do not overlap, ids and generations are safe names, and the lists and tables
// name only pictures that exist; the collection lists name level lists, covers, thumbnails and
// bundles that exist, with the counts they give.
//
// Frame sprites are required for pictures of 15 or more differences (the board draws them),
// and for any picture that has some frame sprites or frame positions (then for all of them).
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace contentcheck {

struct ContentFault {
  std::string file;     // relative to the tree's root
  std::string message;
  bool warning = false;  // reported, but does not fail the tree
};

class ContentChecker {
 public:
  explicit ContentChecker(std::filesystem::path root);

  // Every fault found, in the order the files were checked.
  std::vector<ContentFault> Check();

  std::size_t BundlesChecked() const { return _bundles.size(); }
  std::size_t ListsChecked() const { return _listsChecked; }

  // "file: message", with "warning: " before warnings.
  static std::string Describe(const ContentFault& fault);
  static bool HasErrors(const std::vector<ContentFault>& faults);

 private:
  struct PictureRef {
    std::string id;
    std::string a_g;
    std::string i_g;
    int diff = 0;
    bool hasDiff = true;  // the packaged level table names ids only
  };

  void Error(const std::string& file, std::string message);
  void Warn(const std::string& file, std::string message);
  bool ReadList(const std::string& relative, std::string& text, bool required);

  void CheckLibraryList(const std::string& relative, int expectedDiff, bool required);
  void CheckIgnoreList(const std::string& relative);
  void CheckSpecialList(const std::string& relative);
  void CheckReplaceTable(const std::string& relative);
  void CheckPackageLevels(const std::string& relative);
  // The collection list and, once each, the level lists, covers and thumbnails it names
  // (CollectionChecks.cpp).
  void CheckCollectionList(const std::string& relative);
  void CheckCollectionLevels(const std::string& listFile, const std::string& where, const std::string& collectionId,
                             int levelCount, const std::string& relative);
  // The file an address of a collection list names: a path relative to the root; empty (with
  // a fault) for anything else.
  std::string CollectionFile(const std::string& listFile, const std::string& where, const std::string& address);
  void CheckLinks();
  void CheckOrphans();

  // Checks the reference's names and then its bundle (once per bundle file).
  void CheckPicture(const std::string& listFile, const std::string& where, const PictureRef& pic,
                    const std::string& bundleRelative);
  // Faults go to the bundle's file; gives the bundle's difference count, or -1 when it is unusable.
  int CheckBundle(const std::string& relative, const std::string& expectedId);
  void CheckThumbnail(const std::string& listFile, const std::string& where, const std::string& relative);

  std::filesystem::path _root;
  std::vector<ContentFault> _faults;
  std::map<std::string, int> _bundles;  // relative path -> difference count (-1: unusable)
  std::map<std::string, bool> _thumbnails;
  std::vector<std::string> _ignoredIds;
  std::set<std::string> _collectionLevelLists;
  std::size_t _listsChecked = 0;
};

}  // namespace contentcheck
