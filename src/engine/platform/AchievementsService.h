#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Database;

/// The local achievements backend, standing in for a device's game-services provider. The
/// achievements the game defines come from a content file; the player's progress is kept in the
/// `achievements` table of the store's database (apart from the key-value table, so deleting
/// every key does not revoke achievements), or in memory when no data directory is set.
///
/// Like an outside service, it answers through callbacks that arrive on a later frame (at the
/// start of the next frame, before Start/Update); callbacks still queued when the engine ends are
/// dropped. A callback given with an `owner` is dropped when the owner has been destroyed by then
/// (pass the component whose members the callback uses). Main thread; `Current()` needs an Engine.
class AchievementsService : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Services; }
    struct Description {
        std::string id;
        std::string title;
        std::string unachievedDescription;  // shown while the achievement is not achieved
    };
    struct Achievement {
        std::string id;
        double percentCompleted = 0.0;  // 0 … 100
        bool completed = false;
    };
    using ResultCallback = std::function<void(bool success)>;
    using DescriptionsCallback = std::function<void(const std::vector<Description>&)>;
    using AchievementsCallback = std::function<void(const std::vector<Achievement>&)>;

    /// The service of the running engine, created on first use with the store's database.
    static AchievementsService& Current();
    /// `content/achievements.json` of the game's content folder.
    static std::string DefaultDescriptionsPath();

    /// Progress in `store.sqlite3` of `Paths::DataDirectory()`, or in memory when none is set.
    AchievementsService();
    /// Progress in the database file `databasePath`; empty: in memory.
    explicit AchievementsService(const std::string& databasePath);
    ~AchievementsService() override;

    /// Makes this the active provider and loads the descriptions from the JSON file
    /// `descriptionsPath` ({"achievements": [{"id", "title", "unachievedDescription"}, ...]}).
    /// A missing or malformed file is logged with file, JSON path and problem and yields no
    /// descriptions. Calling it again reloads the file.
    void Activate(const std::string& descriptionsPath = DefaultDescriptionsPath());
    bool isActive() const { return active_; }

    bool IsSignedIn() const { return signedIn_; }
    /// Signs the local player in; `done` (may be null) gets the result on a later frame. Fails
    /// when the service is not active or `SetSignInFails(true)` was set.
    void SignIn(ResultCallback done, const Object* owner = nullptr);
    /// Test setting: makes every following sign-in fail.
    void SetSignInFails(bool fails) { signInFails_ = fails; }

    /// The signed-in player (empty / false while nobody is signed in).
    const std::string& userName() const;
    const std::string& userId() const;
    bool underage() const { return signedIn_ && underage_; }
    /// The local player's values (defaults "Player", "local-player", not underage).
    void SetLocalUser(std::string name, std::string id, bool underage);

    /// The loaded descriptions, in file order.
    const std::vector<Description>& descriptions() const { return descriptions_; }
    /// The player's achievements with any progress, ordered by id (empty while not signed in).
    std::vector<Achievement> achievements() const;
    /// Delivers `descriptions()` on a later frame (empty while not signed in).
    void LoadAchievementDescriptions(DescriptionsCallback done, const Object* owner = nullptr);
    /// Delivers `achievements()` on a later frame.
    void LoadAchievements(AchievementsCallback done, const Object* owner = nullptr);

    /// Records progress `percent` (clamped to 0 … 100; progress never goes down; 100 completes
    /// the achievement) and answers `done` on a later frame. Reports false, recording nothing,
    /// for an unknown id, a non-finite percentage or while nobody is signed in. A report that
    /// changes nothing (an achievement already complete) writes nothing and allocates nothing.
    void ReportProgress(std::string_view id, double percent, ResultCallback done,
                        const Object* owner = nullptr);

    /// Opens the service's own achievements list: sets the overlay flag the front end draws
    /// (from `descriptions()` and `achievements()`).
    void ShowAchievementsUI() { overlayVisible_ = true; }
    /// True while the overlay is shown.
    bool overlayVisible() const { return overlayVisible_; }
    /// Front end: the player closed the overlay.
    void HideAchievementsUI() { overlayVisible_ = false; }

    /// Start of every frame: delivers the callbacks that are due.
    void EarlyUpdate() override;

private:
    struct Reply {
        int frame;  // frame in which the request was made; delivered in a later one
        Ref<Object> owner;
        std::function<void(bool ownerAlive)> fn;  // a general answer, or
        ResultCallback result;                    // a plain result: `result(ok)`
        bool ok = false;
    };
    void Later(const Object* owner, std::function<void(bool ownerAlive)> fn);
    // A plain success or failure: kept as it is, so a report in play wraps nothing on the heap.
    void LaterResult(const Object* owner, ResultCallback done, bool ok);
    void LoadProgress();
    bool WriteProgress(const Achievement& a);
    bool Known(std::string_view id) const;

    std::shared_ptr<Database> db_;
    int dbGeneration_ = 0;
    std::map<std::string, Achievement, std::less<>> progress_;
    std::vector<Description> descriptions_;
    std::vector<Reply> replies_, delivering_;
    std::string userName_ = "Player", userId_ = "local-player";
    bool underage_ = false;
    bool active_ = false, signedIn_ = false, signInFails_ = false, overlayVisible_ = false;
};

}  // namespace engine
