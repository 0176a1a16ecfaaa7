// The assets of one game folder, each loaded once and shared by every reference to it.
//
// JSON assets (types with a field description) are created empty when first requested and filled by
// LoadPending(), which also loads whatever they reference in turn; this way assets may refer to one
// another, even in cycles, without recursion. Other files (images, sounds) are made at once by the
// loader registered for their type. The cache also reads the game's other JSON files (game.json,
// scenes) so that all reading shares the same path checks and limits.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fw/content/class_registry.h"
#include "fw/content/content_error.h"
#include "fw/content/content_limits.h"
#include "fw/content/fields.h"
#include "fw/content/game_folder.h"

namespace fw {

// Where a reference was written, for errors about what it refers to.
struct ContentSite {
    std::string file;
    std::string pointer;
};

class AssetCache {
  public:
    AssetCache(GameFolder folder, const ClassRegistry& classes, ContentLimits limits = {});
    // Unlinks the references between the cached JSON assets (which may form cycles), so that they
    // are released; an asset still held elsewhere then reads its own asset references as empty.
    ~AssetCache();
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    // The asset an AssetRef of `refType` names. Null, with an error at `site`, when the path is
    // refused or the asset cannot be made; a JSON asset comes back empty until LoadPending runs.
    std::shared_ptr<void> Request(std::string_view contentPath, const TypeInfo& refType,
                                  const ContentSite& site, ContentErrors& errors);
    // The same for a JSON asset of a described struct type (the manager assets).
    std::shared_ptr<void> RequestJsonAsset(std::string_view contentPath, const TypeInfo& structType,
                                           const ContentSite& site, ContentErrors& errors);

    // Fills every requested JSON asset, including those requested while doing so.
    void LoadPending(ContentErrors& errors);

    // Reads and parses a JSON file of the folder. Errors about the path go to `site` when one is
    // given, otherwise to the file itself.
    bool ReadJsonFile(std::string_view contentPath, nlohmann::json& out, ContentErrors& errors,
                      const ContentSite* site = nullptr);

    // Starts a new load operation: the file-count and total-size limits apply per operation (the
    // start-up load of a game, then each scene load).
    void BeginLoad() {
        filesRead_ = 0;
        bytesRead_ = 0;
    }

    const GameFolder& folder() const { return folder_; }
    const ClassRegistry& classes() const { return classes_; }
    const ContentLimits& limits() const { return limits_; }
    std::size_t assetCount() const { return entries_.size(); }
    // Files read since BeginLoad (or construction).
    std::size_t filesRead() const { return filesRead_; }

  private:
    struct Entry {
        std::string key;          // canonical path
        std::string contentPath;  // the path as first written
        const std::type_info* type;
        const TypeInfo* fields;  // null for loader-made assets
        std::shared_ptr<void> object;
    };

    std::shared_ptr<void> RequestTyped(std::string_view contentPath, const std::type_info& type,
                                       const TypeInfo* fields, const ContentSite& site,
                                       ContentErrors& errors);
    bool ReadBytes(std::string_view contentPath, const std::string& realPath, std::size_t maxBytes,
                   std::string& out, const ContentSite& site, ContentErrors& errors);

    GameFolder folder_;
    const ClassRegistry& classes_;
    ContentLimits limits_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::string, Entry*> byKey_;
    std::deque<Entry*> pending_;
    std::size_t filesRead_ = 0;
    std::size_t bytesRead_ = 0;
};

}  // namespace fw
