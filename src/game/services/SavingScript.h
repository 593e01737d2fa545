#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// The game's single progress store. Its in-memory fields are authoritative; the device's
/// key-value store receives them only when `Save` runs. Lives for the whole run: the first copy
/// keeps itself across scene loads, any later copy removes its object at the end of the frame.
class SavingScript final : public engine::Behaviour {
public:
    /// Entries of each per-level list: entry n belongs to level n, entry 0 to no level.
    static constexpr int kLevelEntries = 55;

    /// The live store, or null before the first store has been created (or after it died).
    static SavingScript* Instance();

    std::vector<int32_t> levelsState;    ///< entry n: 1 when level n is completed
    std::vector<int32_t> keys;           ///< entry n: best key count (0..3) of level n
    std::vector<int32_t> flagAnimState;  ///< entry n: 1 once the map raised the flag of level n
    int32_t carrots = 0;
    int32_t sumOfKeys = 0;  ///< derived from `keys` by `SumKeys`, never stored
    int32_t killedEnemies = 0;
    bool startMenuFromMap = false;  ///< memory only: the menu opens on the world map
    int32_t lastCompletedStage = 0;
    int32_t lastCompletedWayPoint = 0;
    int32_t soundON = 1;
    int32_t musicON = 1;
    int32_t gameRated = 0;

    /// Writes the 172 keys of the progress layout (see the .cpp). They reach the database in the
    /// store's next frame commit, all in one transaction.
    void Save();
    /// Replaces the in-memory values from the key-value store; "SoundON" / "MusicON" only when
    /// present. Always yields 55 entries per list.
    void Load();
    /// Recomputes `sumOfKeys` over all 55 entries of `keys`.
    void SumKeys();

    // Generic value helpers on the key-value store, same key conventions as the progress layout.
    static void SaveInt(std::string_view name, int32_t value);
    static int32_t LoadInt(std::string_view name);  ///< absent: 0
    static void SaveFloat(std::string_view name, float value);
    static float LoadFloat(std::string_view name);  ///< absent: 0
    static void SaveString(std::string_view name, std::string_view value);
    static std::string LoadString(std::string_view name);  ///< absent: ""
    /// Stored as the shortest decimal text that reads back as exactly the same double. The text
    /// is locale-independent (always '.'), so a store written under one locale reads under another.
    static void SaveDouble(std::string_view name, double value);
    /// Absent key or text that is not a number: 0.
    static double LoadDouble(std::string_view name);
    static void SaveVector2(std::string_view name, engine::Vec2 value);  ///< name+"X", name+"Y"
    static engine::Vec2 LoadVector2(std::string_view name);
    static void SaveVector3(std::string_view name, engine::Vec3 value);  ///< name+"X"/"Y"/"Z"
    static engine::Vec3 LoadVector3(std::string_view name);
    /// One integer per entry under name + decimal index (0 … count − 1).
    static void SaveList(std::string_view name, const std::vector<int32_t>& list);
    /// A new list of `lenght` integers from name+"0" … name+(lenght−1); absent entries read 0.
    static std::vector<int32_t> LoadList(std::string_view name, int lenght);

    /// Development aid: the folder into which the space bar writes screenshots (a trailing path
    /// separator is added when missing). Empty (the default) disables the screenshot key, so a player
    /// holding space never fills the disk. Set by the executable from `--screenshot-dir`.
    static void SetScreenshotDirectory(std::string folder);
    static const std::string& ScreenshotDirectory();
    /// File name of a capture taken at the given local time: "screenshot_iPhone_Y_M_D_h_m_s.png".
    static std::string ScreenshotFileName(int year, int month, int day, int hour, int minute, int second);

    static void Reflect(engine::TypeBuilder<SavingScript>& t);

private:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    engine::Routine TakeScreenShotCo();

    static engine::Ref<SavingScript> instance;
    std::string directory;
    std::string filename;
    bool m_screenShotLock = false;
};

}  // namespace game
