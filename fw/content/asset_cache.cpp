/*
 * Hands out the shared assets of a game folder, charging each file it reads against limits on
 * count and size. A request resolves the path to a real file and looks that up. On a miss it
 * records an entry, then either makes an empty JSON asset and queues it, or reads and decodes the
 * file at once. LoadPending works through the queue and must run before JSON assets hold their
 * content. Reads meet in ReadBytes, whose two counters run on until BeginLoad resets them.
 */
#include "fw/content/asset_cache.h"

#include <nlohmann/json.hpp>

#include "fw/content/field_walk.h"
#include "fw/content/json_document.h"
#include "fw/content/json_reader.h"
#include "fw/content/type_name.h"

namespace fw {

// The registry is kept by reference, so it must outlive the cache.
AssetCache::AssetCache(GameFolder folder, const ClassRegistry& classes, ContentLimits limits)
    : folder_(std::move(folder)), classes_(classes), limits_(limits) {}

// JSON assets that refer to each other hold shared_ptrs in a ring, so dropping the entries alone
// would not free them. Nulling the asset slots breaks the ring. entries_ still owns the objects
// during the walk, so clearing a slot can't free an asset that is yet to be visited.
AssetCache::~AssetCache() {
    for (const auto& e : entries_) {
        if (!e->fields || !e->object) continue;
        ForEachValueOfKind(
            e->object.get(), *e->fields, ValueKind::Asset, "",
            [](const std::string&, void* slot, const TypeInfo& type) { type.setAsset(slot, nullptr); });
    }
}

static std::string Quoted(std::string_view s) {
    return QuotedText(s);
}

bool AssetCache::ReadBytes(std::string_view contentPath, const std::string& realPath, std::size_t maxBytes,
                           std::string& out, const ContentSite& site, ContentErrors& errors) {
    if (filesRead_ >= limits_.maxFiles) {
        errors.Add(site.file, site.pointer,
                   "at most " + std::to_string(limits_.maxFiles) + " files in a game",
                   Quoted(contentPath) + " beyond that");
        return false;
    }
    // Without the test, the unsigned subtraction could wrap to a huge budget. With a total of 100,
    // 70 bytes read and a maxBytes of 50, the budget is 30, so this read is capped at 30 and
    // overBudget is true.
    std::size_t budget = limits_.maxTotalBytes > bytesRead_ ? limits_.maxTotalBytes - bytesRead_ : 0;
    std::string why;
    bool overBudget = budget < maxBytes;
    if (!GameFolder::ReadFile(realPath, overBudget ? budget : maxBytes, out, why)) {
        // When the remaining budget was the tighter cap, a size failure concerns the whole game
        // rather than this file. The test depends on how ReadFile words its message.
        if (overBudget && why.starts_with("(larger"))
            why = "(beyond the limit of " + std::to_string(limits_.maxTotalBytes) +
                  " bytes for the whole game)";
        errors.Add(site.file, site.pointer, "a file inside the game folder", Quoted(contentPath) + " " + why);
        return false;
    }
    // Failed reads have returned by now, so they use up neither count nor bytes.
    ++filesRead_;
    bytesRead_ += out.size();
    return true;
}

bool AssetCache::ReadJsonFile(std::string_view contentPath, nlohmann::json& out, ContentErrors& errors,
                              const ContentSite* site) {
    ContentSite self{std::string(contentPath), ""};
    const ContentSite& where = site ? *site : self;
    std::string why;
    auto real = folder_.Resolve(contentPath, why);
    if (!real) {
        errors.Add(where.file, where.pointer, "a file inside the game folder",
                   Quoted(contentPath) + " " + why);
        return false;
    }
    std::string text;
    if (!ReadBytes(contentPath, real->string(), limits_.maxJsonFileBytes, text, where, errors)) return false;
    // Parse errors name the file itself, even when a site was given.
    return ParseContentJson(text, std::string(contentPath), limits_, errors, out);
}

std::shared_ptr<void> AssetCache::Request(std::string_view contentPath, const TypeInfo& refType,
                                          const ContentSite& site, ContentErrors& errors) {
    // A type without assetFields passes null, which sends RequestTyped to the registered loader
    // instead of the queue.
    return RequestTyped(contentPath, *refType.assetType,
                        refType.assetFields ? refType.assetFields() : nullptr, site, errors);
}

std::shared_ptr<void> AssetCache::RequestJsonAsset(std::string_view contentPath, const TypeInfo& structType,
                                                   const ContentSite& site, ContentErrors& errors) {
    return RequestTyped(contentPath, *structType.cppType, &structType, site, errors);
}

std::shared_ptr<void> AssetCache::RequestTyped(std::string_view contentPath, const std::type_info& type,
                                               const TypeInfo* fields, const ContentSite& site,
                                               ContentErrors& errors) {
    std::string why;
    auto real = folder_.Resolve(contentPath, why);
    if (!real) {
        errors.Add(site.file, site.pointer, "a file inside the game folder", Quoted(contentPath) + " " + why);
        return nullptr;
    }
    std::string key = real->string();
    // Spellings that resolve to the same real path share one entry. The types must match because
    // the object travels as shared_ptr<void> and is cast back without a check.
    if (auto it = byKey_.find(key); it != byKey_.end()) {
        Entry& e = *it->second;
        if (*e.type != type) {
            errors.Add(
                site.file, site.pointer, "the path of " + WithArticle(ShortTypeName(type)) + " asset",
                Quoted(contentPath) + " (already used as " + WithArticle(ShortTypeName(*e.type)) + " asset)");
            return nullptr;
        }
        // Null if the first request failed to make the asset; the file is not read again.
        return e.object;
    }

    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->contentPath = std::string(contentPath);
    entry->type = &type;
    entry->fields = fields;
    // Entries live on the heap, so this pointer stays valid in byKey_ and pending_ while entries_
    // grows.
    Entry* e = entry.get();
    entries_.push_back(std::move(entry));
    byKey_.emplace(key, e);

    // The entry is already in byKey_, so when A refers to B and B back to A, the second request
    // for A finds this same object, filled or not.
    if (fields) {
        e->object = fields->makeShared();
        pending_.push_back(e);
        return e->object;
    }
    const AssetLoadFunction* load = classes_.FindAssetLoader(type);
    if (!load) {
        errors.Add(site.file, site.pointer, "the path of an asset type that can be loaded",
                   Quoted(contentPath) + " (nothing loads " + ShortTypeName(type) + " assets)");
        return nullptr;
    }
    AssetFile file{std::string(contentPath), key, {}};
    if (!ReadBytes(contentPath, key, limits_.maxAssetFileBytes, file.bytes, site, errors)) return nullptr;
    std::string whyNot;
    try {
        e->object = (*load)(file, whyNot);
    } catch (const std::exception& ex) {
        // Decoders belong to other subsystems; their failures stop here as content errors.
        e->object = nullptr;
        whyNot = ex.what();
    }
    if (!e->object)
        errors.Add(std::string(contentPath), "", "a valid " + ShortTypeName(type) + " file",
                   whyNot.empty() ? std::string("a file that could not be decoded") : whyNot);
    return e->object;
}

void AssetCache::LoadPending(ContentErrors& errors) {
    // Reading one asset can queue more, so the queue is tested afresh each round. An entry leaves
    // it before its file is read: a file that fails is not retried, and its asset stays as
    // makeShared built it.
    while (!pending_.empty()) {
        Entry* e = pending_.front();
        pending_.pop_front();
        nlohmann::json doc;
        if (!ReadJsonFile(e->contentPath, doc, errors)) continue;
        ReadContext context{classes_, errors, e->contentPath, this};
        ReadValue(doc, e->object.get(), *e->fields, context);
    }
}

}  // namespace fw
