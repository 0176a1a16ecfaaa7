/*
 * Writes the running game to save slots and restores it, and also imports, deletes and renames
 * slots. A save goes from SaveSaveGame, which may hold it back during a load or until a screenshot
 * is taken, to GatherAndBegin, which collects live state on the main thread. A SaveOperation then
 * turns that snapshot into text, on a worker thread if the settings ask for it, and the outcome
 * returns through OnFinishSaveRequest. A load is checked whole by ReadSaveText before
 * ReceiveDataToLoad replaces saveData. It then restores in place or changes scene first, and both
 * ways end in InitAfterLoad. The shared members loadingGame_, pendingSave_, saveOperation_ and
 * sceneChange_ record what is under way and keep saves and loads from overlapping.
 */
#include "fw/persistence/saves/save_system.h"

#include <algorithm>
#include <utility>

#include "engine/application.h"
#include "engine/backend.h"
#include "engine/files.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/world.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/camera/main_camera.h"
#include "fw/characters/player.h"
#include "fw/characters/player_template.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/any_save_text.h"
#include "fw/persistence/character_records.h"
#include "fw/persistence/level_storage.h"
#include "fw/persistence/options.h"
#include "fw/persistence/save_format.h"
#include "fw/persistence/save_settings.h"
#include "fw/persistence/serializer.h"
#include "fw/scenes/scene_changer.h"
#include "fw/scenes/scene_settings.h"
#include "fw/scenes/sub_scene.h"
#include "fw/ui/menus/player_menus.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables_save_text.h"

namespace fw {

namespace {

// Turns a phase of a save into its event. Before and Fail carry just the ID, so callers pass a
// null file for them; After carries the finished file and needs a valid pointer.
void RaiseSave(FileAccessState state, int saveID, SaveFile* saveFile) {
    switch (state) {
        case FileAccessState::Before:
            EventManager::OnBeforeSaving.Invoke(saveID);
            break;
        case FileAccessState::After:
            EventManager::OnFinishSaving.Invoke(saveFile);
            break;
        case FileAccessState::Fail:
            EventManager::OnFailSaving.Invoke(saveID);
            break;
    }
}

// The load counterpart of RaiseSave, with the arguments placed differently: here Before carries
// the file, After carries nothing, and Fail carries the ID.
void RaiseLoad(FileAccessState state, int saveID, SaveFile* saveFile) {
    switch (state) {
        case FileAccessState::Before:
            EventManager::OnBeforeLoading.Invoke(saveFile);
            break;
        case FileAccessState::After:
            EventManager::OnFinishLoading.Invoke();
            break;
        case FileAccessState::Fail:
            EventManager::OnFailLoading.Invoke(saveID);
            break;
    }
}

// "|"-joined "ID:label" records of the options.
std::vector<std::pair<int, std::string>> StoredLabels() {
    std::vector<std::pair<int, std::string>> out;
    if (!Options::optionsData || Options::optionsData->saveFileNames.empty()) return out;
    // Takes the ID before the first colon and the label up to the second. A record "3:Castle:x"
    // gives the pair (3, "Castle").
    for (const std::string& record : SaveText::StringToStringArray(Options::optionsData->saveFileNames)) {
        std::size_t colon = record.find(':');
        // A record without a colon has no label to apply, so it is skipped and the rest are still
        // read.
        if (colon == std::string::npos) continue;
        int id = 0;
        try {
            id = std::stoi(record.substr(0, colon));
        } catch (...) {
            id = 0;
        }
        std::string label = record.substr(colon + 1);
        std::size_t second = label.find(':');
        if (second != std::string::npos) label = label.substr(0, second);
        out.emplace_back(id, label);
    }
    return out;
}

// Parses a ";"-separated list of IDs in its stored order. Empty parts and parts that do not start
// with a number are dropped without an error, so "3;;x;7" gives {3, 7} and an empty text gives an
// empty list.
std::vector<int> SplitIDs(const std::string& text) {
    std::vector<int> out;
    std::size_t start = 0;
    // start may equal the length when the text ends in ";". The part is then empty and the search
    // finds no further separator, which ends the loop.
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find(';', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) {
            try {
                out.push_back(std::stoi(part));
            } catch (...) {
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The inverse of SplitIDs: {3, 7} becomes "3;7", with no separator at either end, and an empty
// list becomes an empty string.
std::string JoinIDs(const std::vector<int>& ids) {
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ";";
        out += std::to_string(ids[i]);
    }
    return out;
}

// Matches an answer from storage to the request that caused it. Only the ID and the profile count,
// as the label and screenshot may have changed in between.
bool SameSlot(const SaveFile& a, const SaveFile& b) {
    return a.saveID == b.saveID && a.profileID == b.profileID;
}

}  // namespace

// ---- SaveOperation ----

SaveOperation::~SaveOperation() {
    // Destroying a std::thread that is still joinable ends the program, and the worker uses this
    // object's fields, so it must have finished before they go.
    Join();
}

// The joinable test makes this harmless when no worker was started and when it is called a second
// time, as happens when Update or OnDisable has joined before the destructor does.
void SaveOperation::Join() {
    if (worker_.joinable()) worker_.join();
}

void SaveOperation::BeginOperation(SaveSystem& system, SaveData data, std::vector<SingleLevelData> levels,
                                   const SaveFile& saveFile, std::shared_ptr<iSaveFileHandler> handler,
                                   std::shared_ptr<iFileFormatHandler> format, bool withThreading) {
    // The records arrive by value and are moved into the operation. From here on it owns its
    // snapshot, and the game may go on changing the live records while the text is built.
    system_ = &system;
    saveData_ = std::move(data);
    levels_ = std::move(levels);
    requestedSave_ = saveFile;
    handler_ = std::move(handler);
    format_ = std::move(format);
    if (!withThreading) {
        allData_ = MergeSaveText(saveData_, levels_, *format_);
        // Set before the handler is called, so that Update does not hand the same text over again.
        // With the system itself as listener, the answer may arrive before Save returns.
        handedBack_ = true;
        handler_->Save(requestedSave_, allData_, system);
        return;
    }
    // Asked on the main thread before the worker exists. The answer decides who writes: the worker
    // itself, or Update on the main thread once the text is ready.
    handlerOnWorker_ = handler_->SupportsSaveThreading();
    // Started last, because RunWorker reads the fields set above without a lock.
    worker_ = std::thread([this] { RunWorker(); });
}

// Builds the text and, where the handler allows it, writes it as well. It raises no events and
// does not touch the save system; it leaves its results in this object for Update to pick up.
void SaveOperation::RunWorker() {
    // Only the operation's own copies are read here: the records were finished on the main thread.
    allData_ = MergeSaveText(saveData_, levels_, *format_);
    if (handlerOnWorker_) {
        WorkerListener listener(*this);
        handler_->Save(requestedSave_, allData_, listener);
    }
    // The release store comes last and pairs with the acquire in Update. Once Update sees the
    // flag, it also sees the finished allData_ and writeSucceeded_. Setting it earlier would let
    // Update read them half done.
    saveThreadComplete_.store(true, std::memory_order_release);
}

// Runs on the worker thread, so it just notes the outcome. Update passes it to the system on the
// main thread, where the events are raised and the slot list is changed. Relaxed order is enough
// here because the release store in RunWorker publishes the value.
void SaveOperation::WorkerListener::OnFinishSaveRequest(const SaveFile& /*saveFile*/, bool wasSuccessful) {
    op_.writeSucceeded_.store(wasSuccessful, std::memory_order_relaxed);
}

// Polls for the end of the worker and finishes the save on the main thread. The exchange consumes
// the flag and handedBack_ blocks a second pass, so one operation is handed back once.
void SaveOperation::Update() {
    if (handedBack_ || !saveThreadComplete_.exchange(false, std::memory_order_acquire)) return;
    handedBack_ = true;
    // The flag is the last thing the worker sets, so this waits only for the thread to end, not
    // for the write.
    Join();
    SaveSystem* system = system_;
    if (!system) return;
    // If the worker wrote the file, its outcome is passed on. Otherwise the write happens now,
    // with the system as listener, so both ways lead to OnFinishSaveRequest.
    if (handlerOnWorker_) {
        system->OnFinishSaveRequest(requestedSave_, writeSucceeded_.load(std::memory_order_relaxed));
    } else {
        // The handler may only be used on the main thread: write the finished text now.
        handler_->Save(requestedSave_, allData_, *system);
    }
}

// ---- Storage ----

std::shared_ptr<iSaveFileHandler> SaveSystem::SaveFileHandler() {
    // An override set from outside takes the place of the file storage altogether. Otherwise the
    // current settings and profile are passed along on each call, so callers ask again for each
    // job and do not keep a handler for later ones.
    if (saveFileHandlerOverride) return saveFileHandlerOverride;
    return SaveFileHandler_SystemFile::ForFolder(
        StorageSettings(),
        engine::UserDataFolder(engine::Application::companyName(), engine::Application::productName()),
        FileFormatHandler());
}

std::shared_ptr<iFileFormatHandler> SaveSystem::FileFormatHandler() {
    // Saving and reading both get their format here, so an override changes the two together.
    // ReadSaveText compares a file's format with this one.
    if (fileFormatHandlerOverride) return fileFormatHandlerOverride;
    return SaveFileFormatHandler();
}

SaveStorageSettings SaveSystem::StorageSettings() {
    // Without a settings manager the fields keep the defaults of SaveStorageSettings. The active
    // profile is filled in either way.
    SaveStorageSettings out;
    if (const SettingsManager* settings = KickStarter::settingsManager()) {
        out.savePrefix = settings->savePrefix;
        out.useProfiles = settings->useProfiles;
        // The storage reads a slot's thumbnail back (and deletes it with the slot) only when it knows
        // the slots keep one.
        out.saveScreenshots = settings->saveScreenshots;
    }
    out.activeProfileID = Options::GetActiveProfileID();
    return out;
}

// ---- Slots ----

void SaveSystem::GatherSaveFiles() {
    // Replaces the whole list. Pointers obtained from GetSaveFile are invalid afterwards, and a
    // slot index may refer to another save.
    foundSaveFiles = SaveFileHandler()->GatherSaveFiles(Options::GetActiveProfileID());
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->orderSavesByUpdateTime) {
        // The stored key (200000000 minus the seconds since 2015) has gone negative for every
        // recent save, so it cannot be sorted on alone: the autosave first, then newest to oldest
        // by the seconds the key stands for; a slot without a time after those with one.
        auto seconds = [](const SaveFile& f) -> long long {
            // Widened before the subtraction, so a negative key cannot overflow an int. With the
            // base of 200000000, a key of -150000000 gives 350000000 and a key of 50000000 gives
            // 150000000, so the first is the newer. A missing time gives -1, which sorts below
            // real times.
            return f.updatedTime == 0 ? -1
                                      : static_cast<long long>(SaveFile::kUpdateTimeBase) - f.updatedTime;
        };
        // The sort is stable, so saves with equal times stay in the order the storage listed them.
        std::stable_sort(foundSaveFiles.begin(), foundSaveFiles.end(),
                         [&](const SaveFile& a, const SaveFile& b) {
                             // Tested before the times, so an old autosave still comes ahead of
                             // newer manual saves.
                             if (a.IsAutoSave() != b.IsAutoSave()) return a.IsAutoSave();
                             return seconds(a) > seconds(b);
                         });
    }
    // Done after the list is in its final order. Labels are matched by ID, so sorting does not
    // affect them.
    ApplyStoredLabels();
}

// Labels kept in the options replace those that came from storage. Only the first MAX_SAVES
// entries of the list are considered, a label whose ID is not listed is ignored, and if an ID is
// stored twice the later record wins.
void SaveSystem::ApplyStoredLabels() {
    const auto labels = StoredLabels();
    const std::size_t n = std::min<std::size_t>(foundSaveFiles.size(), MAX_SAVES);
    for (const auto& [id, label] : labels)
        for (std::size_t i = 0; i < n; ++i)
            if (foundSaveFiles[i].saveID == id) foundSaveFiles[i].SetLabel(label);
}

// The limit checks pass true, so the autosave takes up one of the permitted saves.
int SaveSystem::GetNumSaves(bool includeAutoSaves) const {
    int n = 0;
    for (const SaveFile& f : foundSaveFiles)
        if (includeAutoSaves || !f.IsAutoSave()) ++n;
    return n;
}

// The pointer leads into foundSaveFiles and is valid only until that list is next changed. Callers
// that need the entry for longer copy it.
const SaveFile* SaveSystem::GetSaveFile(int saveID) const {
    for (const SaveFile& f : foundSaveFiles)
        if (f.saveID == saveID) return &f;
    return nullptr;
}

// With useSaveID false the ID is ignored and a slot exists if its index lies within the list found
// last; storage is not asked again.
bool SaveSystem::DoesSaveExist(int elementSlot, int saveID, bool useSaveID) const {
    if (!useSaveID) {
        if (elementSlot < 0 || elementSlot >= GetNumSlots()) return false;
        return true;
    }
    return DoesSaveExist(saveID);
}

int SaveSystem::NewSaveID() const {
    // The first save gets ID 1, because 0 is the autosave's ID.
    if (foundSaveFiles.empty()) return 1;
    std::vector<int> ids;
    for (const SaveFile& f : foundSaveFiles) ids.push_back(f.saveID);
    std::sort(ids.begin(), ids.end());
    // Finds the first gap above the lowest ID in use. For IDs 0, 1 and 3 the candidate goes from 1
    // to 2, and 3 does not match, so 2 is returned. IDs below the lowest one are not considered: 2
    // and 3 give 4.
    int candidate = ids[0] + 1;
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i] != candidate) return candidate;
        candidate = ids[i] + 1;
    }
    return candidate;
}

bool SaveSystem::CanSaveNewGame() const {
    const SettingsManager* settings = KickStarter::settingsManager();
    const int maxSaves = settings ? settings->maxSaves : MAX_SAVES;
    // Two limits apply: the number of saves, and the ID the next one would get. A low count is not
    // enough, since a lone save with ID MAX_SAVES - 1 leaves no higher ID to give out.
    return GetNumSaves(true) < maxSaves && NewSaveID() < MAX_SAVES;
}

// Translates a position in the list to a save ID. An index out of range gives -1, which SaveGame
// understands as a request for a new save.
int SaveSystem::GetSaveSlotID(int index) const {
    if (index < 0 || index >= GetNumSlots()) return -1;
    return foundSaveFiles[static_cast<std::size_t>(index)].saveID;
}

std::string SaveSystem::GetSaveSlotLabel(int elementSlot, int saveID, bool useSaveID) const {
    // This fixed text appears when no save has been found at all. If there are saves but the
    // requested one is not among them, the label is empty.
    if (foundSaveFiles.empty()) return "Save game file";
    if (useSaveID) {
        const SaveFile* f = GetSaveFile(saveID);
        return f ? f->label : "";
    }
    if (elementSlot < 0 || elementSlot >= GetNumSlots()) return "";
    return foundSaveFiles[static_cast<std::size_t>(elementSlot)].label;
}

std::shared_ptr<engine::Texture> SaveSystem::GetSaveSlotScreenshot(int elementSlot, int saveID,
                                                                   bool useSaveID) const {
    // A null result can mean two things: the slot was not found, or it was found and has no
    // picture. Callers must handle null in either case.
    if (useSaveID) {
        const SaveFile* f = GetSaveFile(saveID);
        return f ? f->screenShot : nullptr;
    }
    if (elementSlot < 0 || elementSlot >= GetNumSlots()) return nullptr;
    return foundSaveFiles[static_cast<std::size_t>(elementSlot)].screenShot;
}

// ---- Saving ----

bool SaveSystem::SaveGame(int elementSlot, int saveID, bool useSaveID, bool overwriteLabel,
                          const std::string& newLabel) {
    // A slot index outside the list is not an error but asks for a new save. With three saves
    // found, indices 0 to 2 overwrite and index 3 adds a fourth.
    if (!useSaveID) {
        if (elementSlot < 0 || elementSlot >= GetNumSlots()) return SaveNewGame(overwriteLabel, newLabel);
        saveID = foundSaveFiles[static_cast<std::size_t>(elementSlot)].saveID;
    }
    if (saveID == -1) return SaveNewGame(overwriteLabel, newLabel);
    return SaveSaveGame(saveID, overwriteLabel, newLabel);
}

bool SaveSystem::SaveNewGame(bool overwriteLabel, const std::string& newLabel) {
    const int id = NewSaveID();
    // Tested ahead of the range check in SaveSaveGame, so the log speaks of a lack of free slots
    // and not of an invalid ID.
    if (id >= MAX_SAVES) {
        // Slot storage lists only IDs below MAX_SAVES: a save written there would be lost.
        FWDebug::LogWarning("Cannot save - no free save slot ID below " + std::to_string(MAX_SAVES) + ".");
        RaiseSave(FileAccessState::Fail, id, nullptr);
        return false;
    }
    return SaveSaveGame(id, overwriteLabel, newLabel);
}

// Covers both stages of a save: waiting for a load or a screenshot, and being turned into text and
// written.
bool SaveSystem::IsSaving() const {
    return pendingSave_.has_value() || saveOperation_ != nullptr;
}

// Returns true when the request was accepted, not when the file was written; the outcome comes
// later through the events. The refusals come first and raise Fail without a Before. Once Before
// has been raised, the request must end in either After or Fail.
bool SaveSystem::SaveSaveGame(int saveID, bool overwriteLabel, const std::string& newLabel) {
    const SettingsManager* settings = KickStarter::settingsManager();
    // The configured limit can lower the number of saves but not raise it above MAX_SAVES.
    const int maxSaves = settings ? std::min(settings->maxSaves, MAX_SAVES) : MAX_SAVES;
    if (saveID < 0 || saveID >= MAX_SAVES) {
        FWDebug::LogWarning("Cannot save - save ID " + std::to_string(saveID) + " is outside 0 to " +
                            std::to_string(MAX_SAVES - 1) + ".");
        RaiseSave(FileAccessState::Fail, saveID, nullptr);
        return false;
    }
    // Overwriting adds no file, so it is allowed at the limit. With a limit of 5 and five saves
    // found, writing to one of them passes while a sixth ID is refused.
    if (GetNumSaves(true) >= maxSaves && !DoesSaveExist(saveID)) {
        FWDebug::LogWarning("Cannot save - maximum number of save files has already been reached.");
        RaiseSave(FileAccessState::Fail, saveID, nullptr);
        return false;
    }
    // There is room for one pending save and one operation. A second request would replace the
    // first, whose listeners would then wait for an outcome that does not come.
    if (IsSaving()) {
        FWDebug::LogWarning("Cannot save into slot " + std::to_string(saveID) +
                            " - another save is still being written.");
        RaiseSave(FileAccessState::Fail, saveID, nullptr);
        return false;
    }
    RaiseSave(FileAccessState::Before, saveID, nullptr);
    PendingSave pending;
    // The profile is fixed at the time of the request, so a save that is delayed still goes to the
    // profile that was active when it was asked for. The remaining fields are filled in later.
    pending.saveFile = SaveFile(saveID, Options::GetActiveProfileID(), "", "", nullptr, "", 0);
    pending.overwriteLabel = overwriteLabel;
    pending.newLabel = newLabel;
    // While a load runs, saveData and the live scene may belong to different games. The request is
    // kept, and Update starts it once loadingGame_ is back to No.
    if (loadingGame_ != LoadingGame::No) {
        FWDebug::LogWarning("Delaying request to save due to the game currently loading.");
        pending.loggedDelay = true;
        pendingSave_ = std::move(pending);
        return true;
    }
    GatherAndBegin(pending);
    return true;
}

void SaveSystem::OnEnable() {
    // Another profile has its own saves, so the slot list is read again as soon as the profile
    // changes.
    onSwitchProfile_ = EventManager::OnSwitchProfile.Subscribe([this](int) { GatherSaveFiles(); });
    // A sub-scene that opens may be where a player not in control belongs, so their presence is
    // worked out again.
    onAddSubScene_ = EventManager::OnAddSubScene.Subscribe([this](SubScene*) { SpawnAllInactivePlayers(); });
    activeSceneListener_ = world().OnActiveSceneChanged(
        [this](engine::Scene*, engine::Scene& next) { OnActiveSceneChanged(next); });
}

// Does two things per frame: it notices a scene change that has come to nothing, and it starts a
// save that had to wait for a load.
void SaveSystem::Update() {
    // Only a change that has not arrived can be abandoned. After arrival the changer also stops
    // loading, but then InitAfterLoad finishes the job.
    if (sceneChange_ && !sceneChange_->arrived) {
        // The scene changer gave up on the scene (it could not be built, or its load was dropped).
        const SceneChanger* changer = KickStarter::sceneChanger();
        if (!changer || !changer->IsLoading()) AbandonSceneChange();
    }
    // A save waiting for its screenshot belongs to ScreenshotThenSave. Starting it here as well
    // would begin the same save twice.
    if (!pendingSave_ || pendingSave_->awaitingScreenshot) return;
    if (loadingGame_ != LoadingGame::No) {
        FWDebug::LogWarning("Delaying request to save due to the game currently loading.");
        return;
    }
    // Moved out and cleared before the call, because GatherAndBegin may put the save back into
    // pendingSave_ to wait for a screenshot. Clearing it afterwards would lose the request.
    PendingSave pending = std::move(*pendingSave_);
    pendingSave_.reset();
    GatherAndBegin(pending);
}

void SaveSystem::OnDisable() {
    // Assigning empty handles lets go of the subscriptions, whose callbacks hold a pointer to this
    // object.
    onSwitchProfile_ = {};
    onAddSubScene_ = {};
    // The world's listener is removed by its number, where 0 stands for none registered. Resetting
    // it to 0 keeps a second OnDisable from removing it again.
    if (activeSceneListener_) world().RemoveListener(activeSceneListener_);
    activeSceneListener_ = 0;
    // A save that was announced must still end with an outcome.
    if (pendingSave_) {
        const int id = pendingSave_->saveFile.saveID;
        pendingSave_.reset();
        FailSave(id, "the save system was stopped before the save was gathered");
    }
    if (saveOperation_) {
        SaveOperation* op = saveOperation_;
        // The worker must be done before the operation is destroyed. The file is then copied out,
        // since the failure is reported after the operation has been given up.
        op->Join();
        const SaveFile file = op->requestedSave();
        saveOperation_ = nullptr;
        world().Destroy(op);
        FailSave(file.saveID, "the save system was stopped before the save was completed");
    }
}

// Ends a save that has already been announced, by a log entry and the Fail event. It clears no
// state, so callers drop the pending save or the operation themselves.
void SaveSystem::FailSave(int saveID, const std::string& reason) {
    FWDebug::LogWarning("Save into slot " + std::to_string(saveID) + " failed - " + reason + ".");
    RaiseSave(FileAccessState::Fail, saveID, nullptr);
}

bool SaveSystem::WantsScreenshot(int saveID) const {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings) return false;
    // ID 0 is the autosave, which the second setting leaves without a picture.
    return settings->saveScreenshots == SaveScreenshots::Always ||
           (settings->saveScreenshots == SaveScreenshots::ExceptWhenAutosaving && saveID != 0);
}

// Captures the frame, cuts it to the playable area and scales it down. It returns null when there
// is no camera, backend or frame; the save then goes ahead without a thumbnail.
std::shared_ptr<engine::Texture> SaveSystem::GetScreenshotTexture() const {
    const MainCamera* camera = KickStarter::mainCamera();
    if (!camera) {
        FWDebug::LogWarning("Cannot take screenshot - no main Camera found!");
        return nullptr;
    }
    engine::Backend* backend = world().backend();
    if (!backend) {
        FWDebug::LogWarning("Cannot take screenshot - no frame to capture.");
        return nullptr;
    }
    engine::Image frame = backend->CaptureFrame();
    if (frame.empty()) return nullptr;
    // Only the playable area is kept: the borders around it are not part of the game's view. The
    // area is in screen pixels from the bottom, the frame's rows run from the top.
    const engine::Screen& screen = world().screen();
    const engine::Rect area = screen.ScreenToGui(camera->GetPlayableScreenArea());
    // The captured frame may differ in size from the screen, so the area is converted to frame
    // pixels. With a screen 1920 wide and a frame 3840 wide the factor is 2, and an offset of 100
    // becomes 200. The test avoids dividing by a width of zero.
    const float toFrameX =
        screen.width > 0 ? static_cast<float>(frame.width()) / static_cast<float>(screen.width) : 1.0f;
    const float toFrameY =
        screen.height > 0 ? static_cast<float>(frame.height()) / static_cast<float>(screen.height) : 1.0f;
    // The corner is held inside the frame and the size to what is left beyond it, with at least
    // one pixel. In a frame 800 wide with left at 100, an area width of 750 is cut to 700, so the
    // crop cannot reach outside the image.
    const int left = std::clamp(static_cast<int>(area.x * toFrameX), 0, frame.width() - 1);
    const int top = std::clamp(static_cast<int>(area.y * toFrameY), 0, frame.height() - 1);
    const int areaWidth = std::clamp(static_cast<int>(area.width * toFrameX), 1, frame.width() - left);
    const int areaHeight = std::clamp(static_cast<int>(area.height * toFrameY), 1, frame.height() - top);
    if (left != 0 || top != 0 || areaWidth != frame.width() || areaHeight != frame.height())
        frame = frame.Crop({left, top, areaWidth, areaHeight});
    const SettingsManager* settings = KickStarter::settingsManager();
    const float factor = settings ? settings->screenshotResolutionFactor : 1.0f;
    // The factor only shrinks. For a width of 1280, 0.5 gives 640, 2 leaves it at 1280, and 0
    // gives 1, so the picture does not become empty.
    const int width = std::clamp(static_cast<int>(static_cast<float>(areaWidth) * factor), 1, areaWidth);
    const int height = std::clamp(static_cast<int>(static_cast<float>(areaHeight) * factor), 1, areaHeight);
    if (width != areaWidth || height != areaHeight) frame = frame.Resized(width, height);
    return engine::Texture::Create(std::move(frame));
}

// Carries a pending save across the end of the frame. The menus are told before and after the
// capture, and the save is then handed back to GatherAndBegin with its picture.
engine::Routine SaveSystem::ScreenshotThenSave() {
    isTakingSaveScreenshot_ = true;
    if (PlayerMenus* menus = KickStarter::playerMenus()) menus->PreScreenshotBackup();
    co_await engine::EndOfFrame();
    std::shared_ptr<engine::Texture> texture = GetScreenshotTexture();
    // The menus are looked up again instead of reusing the earlier pointer, since they may have
    // gone during the wait.
    if (PlayerMenus* menus = KickStarter::playerMenus()) menus->PostScreenshotBackup();
    isTakingSaveScreenshot_ = false;
    // OnDisable may have dropped the save during the wait and already reported it as failed. The
    // menus and the flag have been put back by this point, so nothing is left to undo.
    if (!pendingSave_) co_return;
    PendingSave pending = std::move(*pendingSave_);
    pendingSave_.reset();
    pending.awaitingScreenshot = false;
    // Set even when no texture could be made. Otherwise GatherAndBegin would ask for a screenshot
    // again and the save would never get past this stage.
    pending.screenshotTaken = true;
    pending.saveFile.screenShot = texture;
    GatherAndBegin(pending);
}

// May run twice for one save. The first pass only arranges the screenshot and returns; the second
// collects the state and starts the operation. The state therefore dates from after the capture,
// not from the moment of the request.
void SaveSystem::GatherAndBegin(const PendingSave& pending) {
    if (!pending.screenshotTaken && WantsScreenshot(pending.saveFile.saveID)) {
        // The thumbnail is the frame being drawn now, so it is taken at the end of this frame.
        pendingSave_ = pending;
        pendingSave_->awaitingScreenshot = true;
        StartRoutine(ScreenshotThenSave());
        return;
    }
    SaveFile saveFile = pending.saveFile;
    std::shared_ptr<iSaveFileHandler> handler = SaveFileHandler();
    std::shared_ptr<iFileFormatHandler> format = FileFormatHandler();
    // Before has been raised by now, so the failure must be reported through the event and not
    // just by returning.
    if (!handler || !format) {
        FailSave(saveFile.saveID, "no save storage is available");
        return;
    }
    // An empty operationLabel_ tells OnCompleteSaveOperation to keep the label the slot already
    // has. If the label is to be overwritten but no new one was given, the handler's default is
    // used.
    operationLabel_.clear();
    if (pending.overwriteLabel)
        operationLabel_ =
            pending.newLabel.empty() ? handler->GetDefaultSaveLabel(saveFile.saveID) : pending.newLabel;
    saveFile.label = operationLabel_;
    // The picture goes to storage apart from the text, here on the main thread, so the worker
    // handles only text.
    if (saveFile.screenShot) handler->SaveScreenshot(saveFile);

    // Everything that reads live components happens here, on the main thread.
    LevelStorage* levels = KickStarter::levelStorage();
    // The open scenes are stored first, because allLevelData is what the operation receives below.
    // Without this it would hold their state from the last time they were stored.
    if (levels) levels->StoreAllOpenLevelData();
    SaveCurrentPlayerData();
    SaveNonPlayerData();
    // The players not in control keep their items in the inventory until they are switched to.
    if (RuntimeInventory* inventory = KickStarter::runtimeInventory())
        for (PlayerData& record : saveData.playerData)
            if (record.playerID != saveData.mainData.currentPlayerID &&
                inventory->HasPlayerInventoryData(record.playerID))
                record.inventoryData = inventory->GetPlayerInventoryData(record.playerID);

    // A reference into saveData, so the steps below build up the record in place. Managers that
    // take and return the record must pass through the fields set before them, or the earlier
    // contributions are lost.
    MainData& main = saveData.mainData;
    if (PlayerInput* input = KickStarter::playerInput()) main = input->SaveMainData(main);
    if (ActionListAssetManager* assets = KickStarter::actionListAssetManager())
        main.activeAssetLists = assets->GetSaveData();
    if (levels) main = levels->SavePersistentData(main);
    const SettingsManager* settings = KickStarter::settingsManager();
    // Decides two things: whether the state handler gets its extra preparation, and whether the
    // operation starts a worker thread.
    const bool threaded = settings && settings->saveWithThreading;
    if (StateHandler* state = KickStarter::stateHandler()) {
        if (threaded) state->PrepareSaveBeforeThreading();
        main = state->SaveMainData(main);
    }
    if (settings) main.movementMethod = static_cast<int>(settings->movementMethod);
    // Taken from the live player when there is one. Otherwise the ID already in the record stays.
    if (Player* player = KickStarter::player()) main.currentPlayerID = player->ID;
    if (RuntimeInventory* inventory = KickStarter::runtimeInventory()) {
        // The inventory works on a small record of its own. It is filled from main first and
        // copied back after, so a field the inventory leaves alone keeps its value.
        InventoryMainData inv{main.selectedInventoryID, main.isGivingItem};
        inventory->SaveMainData(inv);
        main.selectedInventoryID = inv.selectedInventoryID;
        main.isGivingItem = inv.isGivingItem;
    }
    if (RuntimeVariables* variables = KickStarter::runtimeVariables()) variables->SaveMainData(main);
    if (PlayerMenus* menus = KickStarter::playerMenus()) main = menus->SaveMainData(main);
    if (SceneChanger* changer = KickStarter::sceneChanger()) {
        const PreviousScene previous = changer->SaveMainData();
        main.previousSceneIndex = previous.index;
        main.previousSceneName = previous.name;
    }

    SaveOperation* op = object()->AddComponent<SaveOperation>();
    // Must be set before BeginOperation. Without threading the handler may answer within that
    // call, and OnFinishSaveRequest ignores an answer while saveOperation_ is null.
    saveOperation_ = op;
    // saveData and the level records are copied into the call, which gives the operation a
    // snapshot that later play does not alter.
    op->BeginOperation(*this, saveData, levels ? levels->allLevelData : std::vector<SingleLevelData>{},
                       saveFile, std::move(handler), std::move(format), threaded);
}

// Receives the outcome on the main thread, from the handler directly or through
// SaveOperation::Update. An answer is ignored if no operation is running or if it concerns another
// slot or profile.
void SaveSystem::OnFinishSaveRequest(const SaveFile& saveFile, bool wasSuccessful) {
    if (!saveOperation_ || !SameSlot(saveOperation_->requestedSave(), saveFile)) return;
    if (!wasSuccessful) {
        RaiseSave(FileAccessState::Fail, saveFile.saveID, nullptr);
        OnCompleteSaveOperation(saveOperation_->requestedSave(), false);
        return;
    }
    OnCompleteSaveOperation(saveOperation_->requestedSave(), true);
}

// Clears the operation and, after a successful write, brings the slot list, the labels and the
// last-save record up to date before After is raised. After a failure it only clears, as the
// caller has already raised Fail.
void SaveSystem::OnCompleteSaveOperation(const SaveFile& requested, bool wasSuccessful) {
    // Copied first, because the argument comes from the operation that is destroyed just below.
    SaveFile saveFile = requested;
    if (saveOperation_) {
        SaveOperation* op = saveOperation_;
        // Cleared before After is raised, so that IsSaving is false by then and a listener may
        // start the next save.
        saveOperation_ = nullptr;
        world().Destroy(op);
    }
    if (!wasSuccessful) return;
    // The list is read again so that a new slot appears in it; the steps below look the slot up
    // there.
    GatherSaveFiles();
    // A label chosen for this save is put on both the list entry and the local copy. Without one,
    // the copy takes over the label the slot has in the list.
    if (!operationLabel_.empty()) {
        const std::size_t n = std::min<std::size_t>(foundSaveFiles.size(), MAX_SAVES);
        for (std::size_t i = 0; i < n; ++i)
            if (foundSaveFiles[i].saveID == saveFile.saveID) foundSaveFiles[i].SetLabel(operationLabel_);
        saveFile.SetLabel(operationLabel_);
    } else if (const SaveFile* found = GetSaveFile(saveFile.saveID)) {
        saveFile.label = found->label;
    }
    RecordLastSave(saveFile.saveID);
    Options::UpdateSaveLabels(foundSaveFiles);
    ApplyStoredLabels();
    // The copy is refreshed once the labels are settled, so listeners see the slot as the list
    // shows it. They receive a pointer to this local, which is valid only during the event.
    if (const SaveFile* found = GetSaveFile(saveFile.saveID)) saveFile = *found;
    RaiseSave(FileAccessState::After, saveFile.saveID, &saveFile);
}

// Keeps the saves in order of use, newest last, with no ID both in the history and in lastSaveID.
// With last save 2 and history "1;3", saving to 3 makes 3 the last save and the history "1;2". It
// changes the options in memory and does not call SavePrefs itself.
void SaveSystem::RecordLastSave(int saveID) {
    if (!Options::optionsData) return;
    OptionsData& options = *Options::optionsData;
    std::vector<int> previous = SplitIDs(options.previousSaveIDs);
    if (options.lastSaveID >= 0) previous.push_back(options.lastSaveID);
    options.lastSaveID = saveID;
    previous.erase(std::remove(previous.begin(), previous.end(), saveID), previous.end());
    options.previousSaveIDs = JoinIDs(previous);
}

// Removes a deleted save from the history. If it was the last one, the save before it takes its
// place: with last save 3 and history "1;2", forgetting 3 leaves last save 2 and history "1". With
// no history left the last save becomes -1, which ContinueGame reads as nothing to continue.
void SaveSystem::ForgetLastSave(int saveID) {
    if (!Options::optionsData) return;
    OptionsData& options = *Options::optionsData;
    std::vector<int> previous = SplitIDs(options.previousSaveIDs);
    previous.erase(std::remove(previous.begin(), previous.end(), saveID), previous.end());
    if (options.lastSaveID == saveID) {
        if (previous.empty()) {
            options.lastSaveID = -1;
        } else {
            options.lastSaveID = previous.back();
            previous.pop_back();
        }
    }
    options.previousSaveIDs = JoinIDs(previous);
    Options::SavePrefs(true);
}

// ---- Profiles ----

void SaveSystem::DeleteProfileSaves(int profileID) {
    const SettingsManager* settings = KickStarter::settingsManager();
    // Requires profiles to be switched on and an ID that is not negative; otherwise nothing is
    // deleted.
    if (!settings || !settings->useProfiles || profileID < 0) return;
    SaveFileHandler()->DeleteAll(profileID);
    // The slot list shows the active profile, so it needs reading again only when that profile's
    // saves were the ones deleted.
    if (profileID == Options::GetActiveProfileID()) GatherSaveFiles();
}

// ---- Loading ----

bool SaveSystem::LoadGame(int elementSlot, int saveID, bool useSaveID) {
    if (!useSaveID) {
        if (elementSlot < 0 || elementSlot >= GetNumSlots()) {
            FWDebug::LogWarning("Can't select save slot " + std::to_string(elementSlot) + " because only " +
                                std::to_string(GetNumSlots()) + " have been found!");
        } else {
            saveID = foundSaveFiles[static_cast<std::size_t>(elementSlot)].saveID;
        }
    }
    // Returning true means that the slot was found and a load was attempted. Whether the file
    // could be read and restored is told by the events.
    if (const SaveFile* found = GetSaveFile(saveID)) {
        LoadSaveGame(*found);
        return true;
    }
    FWDebug::LogWarning("Could not load game: file with ID " + std::to_string(saveID) + " does not exist.");
    return false;
}

bool SaveSystem::LoadAutoSave() {
    if (DoesSaveExist(0)) return LoadGame(0);
    FWDebug::LogWarning("Could not load autosave - file does not exist.");
    return false;
}

bool SaveSystem::ContinueGame() {
    // A negative ID, as ForgetLastSave leaves when no save remains, means there is nothing to
    // continue.
    if (!Options::optionsData || Options::optionsData->lastSaveID < 0) return false;
    return LoadGame(Options::optionsData->lastSaveID);
}

void SaveSystem::LoadSaveGame(const SaveFile& saveFile) {
    // Noted before the text is read, because ReceiveDataToLoad drops text that does not match an
    // open request. A missing handler yields an empty text, which ReadSaveText rejects, so that
    // case is reported like other failed loads.
    requestedLoad = saveFile;
    const std::shared_ptr<iSaveFileHandler> handler = SaveFileHandler();
    ReceiveDataToLoad(saveFile, handler ? handler->Load(saveFile, true) : std::string());
}

void SaveSystem::FailLoad(int saveID, const std::string& reason) {
    FWDebug::LogWarning("Load failed - save file ID = " + std::to_string(saveID) + ": " + reason + ".");
    RaiseLoad(FileAccessState::Fail, saveID, nullptr);
}

// Reads and checks a save without changing the game, so a rejected file leaves everything as it
// was. When it returns nothing, error holds the reason for the log.
std::optional<SaveSystem::ReadSave> SaveSystem::ReadSaveText(const SaveFile& saveFile,
                                                             const std::string& contents,
                                                             std::string& error) const {
    std::shared_ptr<iFileFormatHandler> format = FileFormatHandler();
    if (contents.empty()) {
        error = "the file is empty or could not be read";
        return std::nullopt;
    }
    const std::string method = DetectSaveMethod(contents);
    // A file in a different format is refused, except XML that also looks like XML on inspection;
    // that is let through whichever format the game now writes.
    if (method != format->GetSaveMethod() && !(method == "XML" && LooksLikeXml(contents))) {
        error = "the file is not written in this game's save format (" + format->GetSaveMethod() + ")";
        return std::nullopt;
    }
    ReadSave out;
    std::optional<SaveData> main = ExtractMainData(contents, *format);
    if (!main) {
        error = "its main record does not read";
        return std::nullopt;
    }
    // The steps after this need the record of the active player, so a file with no player records
    // cannot be restored.
    if (main->playerData.empty()) {
        error = "it holds no player record";
        return std::nullopt;
    }
    std::optional<std::vector<SingleLevelData>> levels = ExtractSceneData(contents, *format);
    if (!levels) {
        error = "its scene records do not read";
        return std::nullopt;
    }
    out.data = std::move(*main);
    out.levels = std::move(*levels);
    // The scene it was saved in must be one of this game's (another game's save names others).
    const PlayerData* record = nullptr;
    // Looked up after the records were moved into the result, so the pointer leads into the data
    // being returned. The loop does not stop at a match, so among records with equal IDs the last
    // one counts.
    for (const PlayerData& p : out.data.playerData)
        if (p.playerID == out.data.mainData.currentPlayerID) record = &p;
    if (!record) {
        error = "it has no record of its active player " + std::to_string(out.data.mainData.currentPlayerID);
        return std::nullopt;
    }
    // Skipped when the scene is not to be loaded or there is no scene changer, since no scene will
    // then be opened from this record.
    if (const SceneChanger* changer = KickStarter::sceneChanger(); changer && activeSelectiveLoad.loadScene) {
        const SettingsManager* settings = KickStarter::settingsManager();
        const bool byName = settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
        bool known = false;
        // Compares by name or by build index, whichever the settings use for saves. With indices 0
        // to 4 in the game, a save made in scene 7 is refused here, before its data replaces the
        // current game.
        for (const SceneInfo& info : changer->buildScenes)
            if (byName ? info.Filename() == record->currentSceneName
                       : info.BuildIndex() == record->currentScene)
                known = true;
        if (!known) {
            error = "it was saved in scene " +
                    (byName ? "'" + record->currentSceneName + "'" : std::to_string(record->currentScene)) +
                    ", which this game does not have";
            return std::nullopt;
        }
    }
    (void)saveFile;
    return out;
}

void SaveSystem::ReceiveDataToLoad(const SaveFile& saveFile, const std::string& contents) {
    // Accepts only the answer to the open request. The request is cleared right after, so a
    // repeated answer for the same slot has no effect.
    if (!requestedLoad || !SameSlot(*requestedLoad, saveFile)) return;
    requestedLoad.reset();
    if (loadingGame_ != LoadingGame::No) {
        FailLoad(saveFile.saveID, "another load is under way");
        return;
    }
    std::string error;
    std::optional<ReadSave> read = ReadSaveText(saveFile, contents, error);
    if (!read) {
        FailLoad(saveFile.saveID, error);
        return;
    }
    SceneChanger* changer = KickStarter::sceneChanger();
    const SettingsManager* settings = KickStarter::settingsManager();
    const bool reload = settings && settings->reloadSceneWhenLoading;
    if (changer && changer->IsLoading()) {
        FailLoad(saveFile.saveID, "a scene change is under way");
        return;
    }
    // These are parts ReturnMainData cannot do without. Testing them before anything is replaced
    // lets the refusal leave the current game intact.
    if (!settings || !KickStarter::playerInput() || !KickStarter::runtimeInventory() ||
        !KickStarter::stateHandler()) {
        FailLoad(saveFile.saveID,
                 "the game has no settings, player input, inventory or state handler to restore into");
        return;
    }

    // Listeners get a pointer to a copy, so what they change in it does not affect the load. The
    // event comes after the checks, while the old game is still in place.
    SaveFile announced = saveFile;
    RaiseLoad(FileAccessState::Before, saveFile.saveID, &announced);

    const bool byName = settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
    const PlayerData* saved = nullptr;
    for (const PlayerData& p : read->data.playerData)
        if (p.playerID == read->data.mainData.currentPlayerID) saved = &p;
    const engine::Scene* active = SceneChanger::CurrentScene();
    const bool sameScene =
        active && saved &&
        (byName ? active->name() == saved->currentSceneName : active->buildIndex() == saved->currentScene);
    // Left null when scene objects are not to be loaded, which makes both ways below keep the
    // level data of the running game.
    LevelStorage* levels = activeSelectiveLoad.loadSceneObjects ? KickStarter::levelStorage() : nullptr;
    // A reload setting forces a scene change even within the same scene. Without it the scene
    // changes only if the save names another one and the selection includes the scene.
    if (changer && (reload || (!sameScene && activeSelectiveLoad.loadScene))) {
        // What is replaced now is kept until the saved scene has arrived, so that a scene change
        // that fails leaves the game as it was. The running lists are stopped once it has arrived.
        SceneChange change;
        change.kind = LoadingGame::InNewScene;
        change.saveID = saveFile.saveID;
        change.sceneIndex = byName ? world().BuildIndexOf(saved->currentSceneName) : saved->currentScene;
        change.previousData = std::move(saveData);
        change.previousPlayerID = CurrentPlayerID();
        if (active) change.sceneLeft = active->buildIndex();
        change.previousScene = changer->SaveMainData();
        if (levels) {
            // The scene being left is stored first, so that it can be built again as it is.
            levels->StoreAllOpenLevelData();
            change.previousLevels = levels->allLevelData;
        }
        // The old records have been moved or copied into change by now, so replacing them here can
        // be undone by AbandonSceneChange.
        saveData = std::move(read->data);
        unsavedRecords_.clear();
        if (levels) levels->ReplaceAllLevelData(std::move(read->levels));
        // Both are set before ChangeScene, since OnActiveSceneChanged and InitAfterLoad use them
        // to tell this change from an ordinary one.
        loadingGame_ = LoadingGame::InNewScene;
        sceneChange_ = std::move(change);
        // Copied out of the record, so that the arguments do not depend on data that a failed
        // change replaces again.
        const std::string sceneName = saved->currentSceneName;
        const int sceneIndex = saved->currentScene;
        const bool started = byName ? changer->ChangeScene(sceneName, false, reload, false)
                                    : changer->ChangeScene(sceneIndex, false, reload, false);
        // A change that was refused outright is undone at once, without waiting for Update to
        // notice it.
        if (!started) AbandonSceneChange();
        return;
    }
    // No copy of the old state is kept on this way, as there is no scene change that could fail.
    // The running lists are stopped immediately for the same reason.
    saveData = std::move(read->data);
    unsavedRecords_.clear();
    if (levels) levels->ReplaceAllLevelData(std::move(read->levels));
    if (ActionListManager* lists = KickStarter::actionListManager()) lists->KillAllLists();
    // The saved player is made the player of this scene before it is restored.
    if (SwitchingAllowed()) KickStarter::PreparePlayer();
    // InitAfterLoad chooses what to restore from this value, so it must be set before the call.
    loadingGame_ = LoadingGame::InSameScene;
    InitAfterLoad();
}

// Marks the expected scene as arrived, after which Update no longer gives the change up. Other
// scenes that become active on the way are passed over, unless the expected index is negative, in
// which case the first one counts.
void SaveSystem::OnActiveSceneChanged(engine::Scene& next) {
    if (!sceneChange_ || sceneChange_->arrived) return;
    if (sceneChange_->sceneIndex >= 0 && next.buildIndex() != sceneChange_->sceneIndex) return;
    sceneChange_->arrived = true;
    // Lists belonging to the replaced game stop here. When only the player is switched the game
    // goes on, so they keep running.
    if (sceneChange_->kind == LoadingGame::InNewScene)
        if (ActionListManager* lists = KickStarter::actionListManager()) lists->KillAllLists();
}

void SaveSystem::AbandonSceneChange() {
    if (!sceneChange_) return;
    // Taken out and cleared first, so that the scene reopened further down is not mistaken for the
    // change being given up. With loadingGame_ back at No, that scene starts as an ordinary one.
    SceneChange change = std::move(*sceneChange_);
    sceneChange_.reset();
    loadingGame_ = LoadingGame::No;
    // Leaving the scene at once covered the view; the scene stays, so it is shown again.
    if (MainCamera* camera = KickStarter::mainCamera()) camera->FadeIn(0.0f);
    // A player switch altered only who is in control, so only that ID is put back. The warning is
    // written first, while the ID still names the player that was wanted.
    if (change.kind == LoadingGame::JustSwitchingPlayer) {
        FWDebug::LogWarning("Could not switch to Player ID = " + std::to_string(CurrentPlayerID()) +
                            " - its scene could not be opened.");
        saveData.mainData.currentPlayerID = change.previousPlayerID;
    } else {
        // Puts back the records set aside by ReceiveDataToLoad. Level data was kept only if the
        // load was replacing it, so it is restored under the same condition.
        if (change.previousData) saveData = std::move(*change.previousData);
        if (change.previousLevels)
            if (LevelStorage* levels = KickStarter::levelStorage())
                levels->ReplaceAllLevelData(std::move(*change.previousLevels));
        FailLoad(change.saveID, "the scene it was saved in could not be opened");
    }
    // A scene that replaces the others unloads them before it is built: when it could not be built,
    // the scene that was left is opened again, from the state stored as the change began.
    SceneChanger* changer = object()->GetComponent<SceneChanger>();
    const engine::Scene* remaining = SceneChanger::CurrentScene();
    // The conditions run from left to right, so the old scene is opened only if no usable scene
    // remains and its index is known. The previous scene is restored only if that change has
    // started.
    if ((!remaining || remaining->buildIndex() < 0) && changer && change.sceneLeft >= 0 &&
        changer->ChangeScene(change.sceneLeft, false, true, false))
        changer->LoadMainData(change.previousScene);  // the scene the player had come from
}

// Runs when a scene has started, or directly for a load within the same scene, and restores what
// the kind of start calls for.
void SaveSystem::InitAfterLoad() {
    const SettingsManager* settings = KickStarter::settingsManager();
    // A loading scene is just a stop on the way. Returning before loadingGame_ is cleared leaves
    // the pending load for the scene that follows.
    if (settings && settings->IsInLoadingScene()) return;
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnInitialiseScene();
    // The kind is remembered because the member is cleared before the restoring begins. The switch
    // below and the closing event both use the remembered value.
    const LoadingGame was = loadingGame_;
    loadingGame_ = LoadingGame::No;
    // The scene that was changed to has started: what the load replaced is not needed back.
    sceneChange_.reset();
    ApplyWaitingStarts();
    // After a load or a player switch the slots on disk are the same as before, so they are read
    // again only on an ordinary start.
    if (was == LoadingGame::No) GatherSaveFiles();
    LevelStoragePort& levels = KickStarter::levelStoragePort();
    switch (was) {
        case LoadingGame::InSameScene:
        case LoadingGame::InNewScene:
            if (!ReturnMainData()) {
                // Nothing could be restored: the load is reported as failed, not as done.
                RaiseLoad(FileAccessState::Fail, -1, nullptr);
                break;
            }
            // Scene data is returned after the main data, so players, variables and inventory are
            // already those of the save. The After event comes last, when listeners can rely on
            // the restored state.
            levels.ReturnCurrentLevelData();
            if (PlayerInput* input = KickStarter::playerInput()) input->OnLoad();
            if (SceneSettings* sceneSettings = KickStarter::sceneSettings()) sceneSettings->OnLoad();
            // The player's inventory was replaced: inventory boxes show the loaded one.
            KickStarter::menusPort().ResetInventoryBoxes();
            RaiseLoad(FileAccessState::After, -1, nullptr);
            break;
        case LoadingGame::No: {
            if (engine::Scene* scene = SceneChanger::CurrentScene()) {
                // Only the player in control has come to this scene, so the other records keep
                // theirs. Both index and name are recorded, since saves may refer to scenes by
                // either.
                for (PlayerData& record : saveData.playerData) {
                    if (record.playerID != saveData.mainData.currentPlayerID) continue;
                    record.UpdateCurrentAndShiftPrevious(scene->buildIndex());
                    record.UpdateCurrentAndShiftPrevious(scene->name());
                }
            }
            levels.ReturnCurrentLevelData();
            KickStarter::scenesPort().OnStart();
            break;
        }
        case LoadingGame::JustSwitchingPlayer: {
            // The player switched to brings its view and the sub-scenes it had open.
            const PlayerData record = GetPlayerData(CurrentPlayerID());
            // A player that has not been played yet has no view of its own: the scene's stays.
            const bool hasView = record.gameCamera != 0 || record.mainCameraLocX != 0 ||
                                 record.mainCameraLocY != 0 || record.mainCameraLocZ != 0;
            if (MainCamera* camera = KickStarter::mainCamera(); camera && hasView)
                camera->LoadData(record, true);
            if (SceneChanger* changer = KickStarter::sceneChanger())
                changer->LoadPlayerData({record.openSubScenes, record.openSubSceneNames}, true);
            levels.ReturnCurrentLevelData();
            if (PlayerInput* input = KickStarter::playerInput()) input->OnLoad();
            if (SceneSettings* sceneSettings = KickStarter::sceneSettings()) sceneSettings->OnLoad();
            KickStarter::menusPort().ResetInventoryBoxes();
            break;
        }
    }
    // Raised for a failed restore as well, since the scene has started in any case. Listeners
    // learn from the kind what led to it.
    EventManager::OnAfterChangeScene.Invoke(was);
}

// Hands saveData out to the live managers, with activeSelectiveLoad choosing which parts. It
// returns false before changing anything if a required manager is missing, which can still happen
// here because a scene change may lie between the earlier check and this one.
bool SaveSystem::ReturnMainData() {
    PlayerInput* input = KickStarter::playerInput();
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    const SettingsManager* settings = KickStarter::settingsManager();
    StateHandler* state = KickStarter::stateHandler();
    if (!input) FWDebug::LogWarning("Load failed - no PlayerInput found.");
    if (!inventory) FWDebug::LogWarning("Load failed - no RuntimeInventory found.");
    if (!settings) FWDebug::LogWarning("Load failed - no Settings Manager found.");
    if (!input || !inventory || !settings || !state) return false;

    // main refers to the live saveData, while record is a copy, so steps that update player
    // records on the way do not change what is loaded.
    const MainData& main = saveData.mainData;
    const PlayerData record = GetPlayerData(main.currentPlayerID);
    if (activeSelectiveLoad.loadPlayer) {
        // Every player is put in the scene its record names, where the record says.
        if (SwitchingAllowed())
            for (const PlayerTemplate& t : std::vector<PlayerTemplate>(settings->players))
                UpdatePresenceInScene(GetPlayerData(t.ID), true);
        if (Player* player = KickStarter::player()) {
            LoadPlayer(record, *player);
            if (LevelStorage* levels = KickStarter::levelStorage()) levels->LoadPlayerData(*player, record);
        }
    }
    if (activeSelectiveLoad.loadSceneObjects)
        if (MainCamera* camera = KickStarter::mainCamera()) camera->LoadData(record, true);
    state->LoadMainData(main);
    if (ActionListAssetManager* assets = KickStarter::actionListAssetManager())
        assets->LoadData(main.activeAssetLists);
    // The movement method is the setting that changes while playing, so the save keeps it. The
    // settings asset is shared read-only but was made mutable (as the system-lock step relies on).
    if (main.movementMethod >= static_cast<int>(MovementMethod::PointAndClick) &&
        main.movementMethod <= static_cast<int>(MovementMethod::StraightToCursor)) {
        const auto method = static_cast<MovementMethod>(main.movementMethod);
        if (method != settings->movementMethod) input->InitialiseCursorLock(method);
        const_cast<SettingsManager*>(settings)->movementMethod = method;
    }
    SceneChanger* changer = KickStarter::sceneChanger();
    if (activeSelectiveLoad.loadScene && changer)
        changer->LoadPlayerData({record.openSubScenes, record.openSubSceneNames},
                                activeSelectiveLoad.loadSubScenes);
    // Done even when the inventory itself is not loaded.
    inventory->RemoveRecipes();
    if (activeSelectiveLoad.loadInventory) {
        // The active player's items become the live collection. Those of the others are stored
        // under their IDs until they are switched to, matching how GatherAndBegin collected them.
        inventory->playerInvCollection = InvCollection::LoadData(record.inventoryData);
        inventory->SetLivePlayerID(main.currentPlayerID);
        for (const PlayerData& other : saveData.playerData)
            if (other.playerID != main.currentPlayerID)
                inventory->SetPlayerInventoryData(other.playerID, other.inventoryData);
        inventory->LoadMainData({main.selectedInventoryID, main.isGivingItem});
    }
    input->LoadMainData(main);
    if (activeSelectiveLoad.loadVariables) {
        VariablesSaveText::AssignVariables(main.runtimeVariablesData, false);
        if (RuntimeVariables* variables = KickStarter::runtimeVariables())
            variables->AssignCustomTokensFromString(main.customTokenData);
    }
    if (PlayerMenus* menus = KickStarter::playerMenus()) menus->LoadMainData(main);
    // Written after the change to the saved scene, so the previous scene is the one from the save
    // and not the one the load has just left.
    if (changer) changer->LoadMainData({main.previousSceneIndex, main.previousSceneName});
    if (LevelStorage* levels = KickStarter::levelStorage()) levels->LoadPersistentData(main);
    return true;
}

// Reads the variables out of a save without loading it; saveData is not replaced. Returns nothing
// if the main record cannot be read.
std::optional<std::vector<GVar>> SaveSystem::ExtractSaveFileVariables(const SaveFile& saveFile) {
    const std::string text = SaveFileHandler()->Load(saveFile, false);
    std::optional<SaveData> main = ExtractMainData(text, *FileFormatHandler());
    if (!main) {
        FWDebug::LogWarning("Cannot extract variable data from save file ID = " +
                            std::to_string(saveFile.saveID));
        return std::nullopt;
    }
    return VariablesSaveText::UnloadVariablesData(main->mainData.runtimeVariablesData, false,
                                                  GlobalVariables::GetAllVars(), false);
}

// ---- Importing ----

namespace {

// Unlike the save and load events, these carry neither a file nor an ID.
void RaiseImport(FileAccessState state) {
    switch (state) {
        case FileAccessState::Before:
            EventManager::OnBeforeImporting.Invoke();
            break;
        case FileAccessState::After:
            EventManager::OnFinishImporting.Invoke();
            break;
        case FileAccessState::Fail:
            EventManager::OnFailImporting.Invoke();
            break;
    }
}

}  // namespace

void SaveSystem::GatherImportFiles(const std::string& projectName, const std::string& filePrefix,
                                   int boolID) {
    // Cleared first, so a search that returns nothing leaves an empty list and not the results of
    // an earlier one.
    foundImportFiles.clear();
    std::shared_ptr<iSaveFileHandler> handler = SaveFileHandler();
    // Lets the file handler call DoImportCheck while it searches, which filters files by a boolean
    // variable. Other kinds of handler get no such callback.
    if (auto* files = dynamic_cast<SaveFileHandler_SystemFile*>(handler.get())) files->SetImportCheck(this);
    std::optional<std::vector<SaveFile>> found =
        handler->GatherImportFiles(Options::GetActiveProfileID(), boolID, projectName, filePrefix);
    // Detached again straight after the search, so the handler does not keep a pointer to this
    // object.
    if (auto* files = dynamic_cast<SaveFileHandler_SystemFile*>(handler.get()))
        files->SetImportCheck(nullptr);
    if (found) foundImportFiles = std::move(*found);
}

namespace {

// Finds an entry by position or by ID, as useSaveID says. The pointer leads into the given list
// and must not outlive it; null means no match.
const SaveFile* FindSlot(const std::vector<SaveFile>& slots, int elementSlot, int saveID, bool useSaveID) {
    if (!useSaveID) {
        if (elementSlot < 0 || elementSlot >= static_cast<int>(slots.size())) return nullptr;
        return &slots[static_cast<std::size_t>(elementSlot)];
    }
    for (const SaveFile& f : slots)
        if (f.saveID == saveID) return &f;
    return nullptr;
}

}  // namespace

std::string SaveSystem::GetImportSlotLabel(int elementSlot, int saveID, bool useSaveID) const {
    const SaveFile* f = FindSlot(foundImportFiles, elementSlot, saveID, useSaveID);
    return f ? f->label : "";
}

std::shared_ptr<engine::Texture> SaveSystem::GetImportSlotScreenshot(int elementSlot, int saveID,
                                                                     bool useSaveID) const {
    const SaveFile* f = FindSlot(foundImportFiles, elementSlot, saveID, useSaveID);
    return f ? f->screenShot : nullptr;
}

bool SaveSystem::ImportGame(int elementSlot, int saveID, bool useSaveID) {
    if (!useSaveID) {
        if (elementSlot < 0 || elementSlot >= GetNumImportSlots()) return false;
        saveID = foundImportFiles[static_cast<std::size_t>(elementSlot)].saveID;
    }
    if (saveID < 0) return false;
    for (const SaveFile& f : foundImportFiles) {
        if (f.saveID != saveID) continue;
        // Noted before the text is read, as ReceiveDataToImport ignores text without a matching
        // request. The true below means the slot was found; success or failure is told by the
        // events.
        requestedImport = f;
        ReceiveDataToImport(f, SaveFileHandler()->Load(f, true));
        return true;
    }
    return false;
}

// Takes one answer per request, as in loading, but without a scene change. Fail is raised without
// a Before when the text does not read.
void SaveSystem::ReceiveDataToImport(const SaveFile& saveFile, const std::string& contents) {
    if (!requestedImport || !SameSlot(*requestedImport, saveFile)) return;
    requestedImport.reset();
    // Only the variables are taken, and only from a text that reads whole.
    std::optional<SaveData> main =
        contents.empty() ? std::nullopt : ExtractMainData(contents, *FileFormatHandler());
    if (!main) {
        FWDebug::LogWarning("Import failed - save file ID = " + std::to_string(saveFile.saveID) +
                            " is empty or does not read.");
        RaiseImport(FileAccessState::Fail);
        return;
    }
    RaiseImport(FileAccessState::Before);
    saveData = std::move(*main);
    // Stopped before the variables are assigned, so no running list carries on with values that
    // have changed beneath it.
    if (ActionListManager* lists = KickStarter::actionListManager()) lists->KillAllLists();
    VariablesSaveText::AssignVariables(saveData.mainData.runtimeVariablesData, false);
    RaiseImport(FileAccessState::After);
}

// Tells whether a save has the given variable set to 1. Records have the form "ID:value", possibly
// with more fields after. For ID 12, "12:1:x" gives true and "12:0" gives false. The first record
// with the ID decides, and a missing one or unreadable text gives false.
bool SaveSystem::DoImportCheck(const std::string& fileData, int boolID) {
    std::optional<SaveData> main = ExtractMainData(fileData, *FileFormatHandler());
    if (!main) return false;
    for (const std::string& record : SaveText::StringToStringArray(main->mainData.runtimeVariablesData)) {
        const std::size_t colon = record.find(':');
        if (colon == std::string::npos) continue;
        if (record.substr(0, colon) != std::to_string(boolID)) continue;
        std::string value = record.substr(colon + 1);
        const std::size_t next = value.find(':');
        if (next != std::string::npos) value = value.substr(0, next);
        return value == "1";
    }
    return false;
}

// ---- Deleting and renaming ----

bool SaveSystem::DeleteSave(int elementSlot, int saveID, bool useSaveID) {
    if (!useSaveID) {
        if (elementSlot < 0 || elementSlot >= GetNumSlots()) {
            FWDebug::LogWarning("Cannot delete save slot " + std::to_string(elementSlot) + " because only " +
                                std::to_string(GetNumSlots()) + " have been found!");
            return false;
        }
        saveID = foundSaveFiles[static_cast<std::size_t>(elementSlot)].saveID;
    }
    std::shared_ptr<iSaveFileHandler> handler = SaveFileHandler();
    bool deleted = false;
    // Goes over a copy, so the list may change during the deletions. Delete stands first in the
    // condition, so it is called for each matching entry and not skipped after the first success.
    for (const SaveFile& f : std::vector<SaveFile>(foundSaveFiles))
        if (f.saveID == saveID) deleted = handler->Delete(f) || deleted;
    if (!deleted) {
        FWDebug::LogWarning("Cannot delete save file ID " + std::to_string(saveID) + " - it does not exist.");
        return false;
    }
    GatherSaveFiles();
    // Drops the ID even if storage still lists it after the deletion, so the labels saved next no
    // longer include it.
    foundSaveFiles.erase(std::remove_if(foundSaveFiles.begin(), foundSaveFiles.end(),
                                        [&](const SaveFile& f) { return f.saveID == saveID; }),
                         foundSaveFiles.end());
    Options::UpdateSaveLabels(foundSaveFiles);
    // Comes after the file is gone, so ContinueGame moves on to the save before it. This step also
    // writes the options.
    ForgetLastSave(saveID);
    KickStarter::menusPort().RecalculateAll();
    return true;
}

void SaveSystem::RenameSave(const std::string& newLabel, int saveIndex) {
    if (newLabel.empty()) return;
    // The list is read again before the index is checked, so saveIndex refers to the fresh order.
    // The new label goes into the options; the save file itself is not rewritten.
    GatherSaveFiles();
    if (saveIndex < 0 || saveIndex >= GetNumSlots()) return;
    foundSaveFiles[static_cast<std::size_t>(saveIndex)].SetLabel(newLabel);
    Options::UpdateSaveLabels(foundSaveFiles);
}

void SaveSystem::RenameSaveByID(const std::string& newLabel, int saveID) {
    // Read again here so that the position found matches the list RenameSave works on after its
    // own reading. An ID that is not listed changes nothing.
    GatherSaveFiles();
    for (int i = 0; i < GetNumSlots(); ++i)
        if (foundSaveFiles[static_cast<std::size_t>(i)].saveID == saveID) {
            RenameSave(newLabel, i);
            return;
        }
}

}  // namespace fw
