#pragma once

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Singleton.h"
#include "engine/core/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Read access for the scripts to the files they downloaded: a file's text, or an image file as
// a sprite. Sprites are cached by the file's address ("file://" + path) for as long as the
// loader lives, so a picture is decoded once; destroying the loader (the game restart does)
// destroys what it cached. CDNLoader.Instance makes it on first use and keeps it across scene
// loads. Main thread only; the files are read on the file thread of CDNFileWork, only regular
// files and no more than its bound.
class CDNLoader : public engine::Cloneable<CDNLoader, engine::SingletonMonoDontDestroy<CDNLoader>> {
public:
    using TextCallback = std::function<void(const std::optional<std::string>&)>;
    using SpriteCallback = std::function<void(engine::Sprite*)>;

    // The callback, on a later frame, gets the file's text (UTF-8, a malformed sequence read
    // as U+FFFD, a byte-order mark kept as U+FEFF), or nothing when the file is missing (at
    // once then, with a line in the log) or cannot be read.
    void LoadText(const std::string& fullPath, TextCallback callback);
    // The callback gets the file's sprite: before this returns when it is cached or the file
    // is missing (nothing then, with a line in the log), else on a later frame. A failed load
    // logs and gives nothing, and caches nothing.
    void LoadSprite(const std::string& fullPath, SpriteCallback callback);

    static std::string GetWebRequestFilePath(const std::string& fullPath);

protected:
    void OnDestroy() override;

private:
    struct Image;

    engine::Task<> LoadSpriteEnumerator(std::string address, SpriteCallback callback);
    engine::Sprite* Cache(const std::string& address, const Image& image);

    // Shared by every instance, as their address keys are. A load that finishes after another
    // load of the same file takes the cache over; what it replaces stays alive in _superseded
    // until the loader is destroyed, since its first caller may still show it.
    inline static std::map<std::string, std::unique_ptr<engine::Texture2D>> _textures;
    inline static std::map<std::string, std::unique_ptr<engine::Sprite>> _sprites;
    inline static std::vector<std::unique_ptr<engine::Object>> _superseded;
};
