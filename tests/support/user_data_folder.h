// Points the player's data folder (the options, the preferences, the saves) at a folder for as long
// as it lives, so that a run starts from the game's defaults and leaves the user's own data alone.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fwtest {

class UserDataFolder {
  public:
    explicit UserDataFolder(const std::filesystem::path& folder) {
        if (const char* was = std::getenv("FW_USER_DATA_DIR")) previous_ = was;
        ::setenv("FW_USER_DATA_DIR", folder.c_str(), 1);
    }
    ~UserDataFolder() {
        if (previous_)
            ::setenv("FW_USER_DATA_DIR", previous_->c_str(), 1);
        else
            ::unsetenv("FW_USER_DATA_DIR");
    }
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

  private:
    std::optional<std::string> previous_;
};

}  // namespace fwtest
