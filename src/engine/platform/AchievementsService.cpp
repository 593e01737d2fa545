/*
 * Keeps the player's achievements for the running engine: a description list parsed from JSON says
 * which ids exist, and a map of progress mirrors the database table. The table is read once, in
 * the constructor; after that the map is the working copy, and a report changes the map first and
 * the database second. Requests never answer directly. They queue a Reply stamped with the current
 * frame, and EarlyUpdate hands it over in a later frame. Reports count only after Activate has
 * loaded the descriptions and a sign-in has been delivered.
 */
#include "engine/platform/AchievementsService.h"

#include <algorithm>
#include <cmath>

#include <sqlite3.h>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"
#include "engine/platform/Database.h"
#include "engine/platform/Paths.h"

namespace engine {
namespace {
// The name getters return references, so the signed-out answer has to be an object that outlives
// the call.
const std::string kEmpty;

// Reads the descriptions file; on any problem logs one line naming file, JSON path and problem
// and returns false (no half lists).
bool ParseDescriptions(const std::string& path, std::vector<AchievementsService::Description>& out) {
    // Logs the problem and yields false, so each check below can leave with a single return.
    auto fail = [&](const std::string& where, const std::string& problem) {
        Log::Error(ContentReader::Message(path, where, problem));
        return false;
    };
    ContentReader::Json doc;
    std::string error;
    // ReadObject puts its own message in `error`, so it is logged as it stands and not passed
    // through `fail`.
    if (!ContentReader::ReadObject(path, "the achievements {\"achievements\": [...]}", doc, error)) {
        Log::Error(error);
        return false;
    }
    for (auto& [key, value] : doc.items())
        if (key != "achievements") return fail(ContentReader::Pointer("", key), "unknown field");
    auto list = doc.find("achievements");
    if (list == doc.end() || !list->is_array()) return fail("/achievements", "expected an array");
    // Built apart from `out`, which is assigned only once every item has passed; a fault in the
    // last item therefore leaves the caller's list untouched.
    std::vector<AchievementsService::Description> result;
    for (size_t i = 0; i < list->size(); ++i) {
        const ContentReader::Json& item = (*list)[i];
        std::string where = ContentReader::Pointer("/achievements", i);
        if (!item.is_object()) return fail(where, "expected an object");
        AchievementsService::Description d;
        // One table serves both loops below: the first refuses members that are not in it, the
        // second demands each entry as a string. A new text field needs only a line here and a
        // member in Description.
        std::pair<const char*, std::string*> fields[] = {
            {"id", &d.id}, {"title", &d.title}, {"unachievedDescription", &d.unachievedDescription}};
        for (auto& member : item.items()) {
            const std::string& key = member.key();  // a plain reference: lambdas may capture it
            if (std::none_of(std::begin(fields), std::end(fields), [&](auto& f) { return key == f.first; }))
                return fail(ContentReader::Pointer(where, key), "unknown field");
        }
        for (auto& [name, target] : fields) {
            auto f = item.find(name);
            if (f == item.end() || !f->is_string())
                return fail(ContentReader::Pointer(where, name), "expected a string");
            *target = f->get<std::string>();
        }
        // Only the id must have content, as it is the key of the progress map and of the table; an
        // empty title or description passes.
        if (d.id.empty()) return fail(where + "/id", "empty identifier");
        if (std::any_of(result.begin(), result.end(), [&](auto& o) { return o.id == d.id; }))
            return fail(where + "/id", "duplicate identifier \"" + d.id + "\"");
        result.push_back(std::move(d));
    }
    out = std::move(result);
    return true;
}
}  // namespace

AchievementsService& AchievementsService::Current() {
    return Engine::Current().GetSystem<AchievementsService>();
}

std::string AchievementsService::DefaultDescriptionsPath() {
    return Paths::ContentDirectory() + "/achievements.json";
}

AchievementsService::AchievementsService() : AchievementsService(Paths::DataFile("store.sqlite3")) {}

// An empty path leaves `db_` null, and WriteProgress takes that as progress held in memory. The
// reserved room lets the usual handful of replies be queued without growing the vectors.
AchievementsService::AchievementsService(const std::string& databasePath) {
    replies_.reserve(16);
    delivering_.reserve(16);
    if (databasePath.empty()) return;
    db_ = Database::Open(databasePath);
    LoadProgress();
}

AchievementsService::~AchievementsService() = default;

void AchievementsService::LoadProgress() {
    if (!db_->isOpen()) return;
    // Remembers which file the map was read from; WriteProgress compares this number to notice
    // that the file has been replaced.
    dbGeneration_ = db_->generation();
    int rc;
    {
        // The inner block ends the statement's life before SetAside can run below, so no query is
        // still open on the file being put away. `rc` lives outside the block because it decides
        // what happens next.
        Database::Statement select(*db_, "SELECT id, percent, completed FROM achievements");
        while ((rc = select.Step()) == SQLITE_ROW) {
            Achievement a;
            a.id = std::string(select.ColumnText(0));
            a.percentCompleted = std::clamp(select.ColumnReal(1), 0.0, 100.0);
            a.completed = select.ColumnInt(2) != 0;
            progress_.insert_or_assign(a.id, std::move(a));
        }
    }
    if (rc == SQLITE_DONE) return;
    if (Database::IsContentError(rc)) {
        // Rows read before the damage showed are dropped too, so progress starts empty along with
        // the new file. Taking over the new generation keeps the next write from treating that
        // file as a further replacement.
        progress_.clear();
        db_->SetAside(db_->ErrorMessage());
        dbGeneration_ = db_->generation();
    } else {
        Log::Error("cannot read the achievements of " + db_->path() + " (" + db_->ErrorMessage() + ")");
    }
}

// Stores one entry of `progress_`, and all the others first if the file has been replaced since
// the last write. Returns true without a usable database, since the map alone then holds the
// progress.
bool AchievementsService::WriteProgress(const Achievement& a) {
    if (!db_ || !db_->isOpen()) return true;  // in memory
    Database::Statement put(*db_,
                            "INSERT OR REPLACE INTO achievements(id, percent, completed) VALUES(?1, ?2, ?3)");
    auto write = [&](const Achievement& row) {
        put.BindText(1, row.id);
        put.BindReal(2, row.percentCompleted);
        put.BindInt(3, row.completed ? 1 : 0);
        return put.Run();
    };
    if (db_->generation() != dbGeneration_) {
        // The file was replaced by a fresh one: write back everything the player had earned.
        dbGeneration_ = db_->generation();
        // `a` refers to an entry inside the map, so comparing addresses skips it here; the last
        // line writes it.
        for (auto& [id, row] : progress_)
            if (&row != &a && !write(row)) return false;
    }
    return write(a);
}

// Queues a general answer. `fn` runs even when the owner is gone and is told so, because some
// answers must change the service's own state regardless.
void AchievementsService::Later(const Object* owner, std::function<void(bool ownerAlive)> fn) {
    int frame = Engine::Exists() ? Engine::Current().frameCount() : 0;
    replies_.push_back({frame, Ref<Object>(owner), std::move(fn), {}, false});
}

void AchievementsService::LaterResult(const Object* owner, ResultCallback done, bool ok) {
    int frame = Engine::Exists() ? Engine::Current().frameCount() : 0;
    replies_.push_back({frame, Ref<Object>(owner), {}, std::move(done), ok});
}

// Delivers replies from earlier frames in the order they were requested. One queued in frame 10 is
// skipped while the count is still 10 and goes out at 11; one queued by a callback during 11 waits
// for 12.
void AchievementsService::EarlyUpdate() {
    if (replies_.empty()) return;
    int now = Engine::Current().frameCount();
    // Callbacks may ask again; those answers wait for a later frame.
    delivering_.clear();
    // The due replies move to a second vector before any callback runs, since a callback may push
    // to `replies_` and reallocate it. Moving leaves the plain int `frame` intact, so the same
    // test then erases exactly the moved entries.
    for (auto& r : replies_)
        if (r.frame < now) delivering_.push_back(std::move(r));
    std::erase_if(replies_, [now](const Reply& r) { return r.frame < now; });
    for (auto& r : delivering_) {
        // A reply without an owner counts as alive; only an owner that was set and has since gone
        // drops the callback.
        const bool alive = !r.owner.wasSet() || r.owner;
        if (r.fn)
            r.fn(alive);
        else if (alive && r.result)
            r.result(r.ok);
    }
    // Frees what the callbacks captured now, not at the next delivery, while the vector keeps its
    // capacity.
    delivering_.clear();
}

void AchievementsService::Activate(const std::string& descriptionsPath) {
    active_ = true;
    descriptions_.clear();
    // The result can be ignored: on failure the list stays as cleared above, so no id is known and
    // every report answers false.
    ParseDescriptions(descriptionsPath, descriptions_);
    PrepareSpareNodes();
}

// Builds a map node in advance for each described achievement without progress, so that its first
// report in play can link the node in without allocating. Needs `progress_` and `descriptions_`
// loaded already. A node can only be taken out of a map, hence the one-entry map.
void AchievementsService::PrepareSpareNodes() {
    spare_.clear();
    for (const Description& d : descriptions_) {
        if (progress_.contains(d.id)) continue;
        ProgressMap one;
        one.emplace(d.id, Achievement{d.id});
        spare_.push_back(one.extract(one.begin()));
    }
}

void AchievementsService::SignIn(ResultCallback done, const Object* owner) {
    // The outcome is fixed at the request, but `signedIn_` changes only on delivery. Someone
    // already signed in succeeds again, even with `signInFails_` set.
    bool ok = signedIn_ || (active_ && !signInFails_);
    if (!active_) Log::Info("achievements: sign-in before the service was activated");
    Later(owner, [this, ok, done = std::move(done)](bool alive) {
        // Done before looking at `alive`: the player is signed in even if the asking object has
        // been destroyed.
        if (ok) signedIn_ = true;
        if (alive && done) done(ok);
    });
}

const std::string& AchievementsService::userName() const {
    return signedIn_ ? userName_ : kEmpty;
}
const std::string& AchievementsService::userId() const {
    return signedIn_ ? userId_ : kEmpty;
}

void AchievementsService::SetLocalUser(std::string name, std::string id, bool underage) {
    userName_ = std::move(name);
    userId_ = std::move(id);
    underage_ = underage;
}

std::vector<AchievementsService::Achievement> AchievementsService::achievements() const {
    std::vector<Achievement> out;
    if (!signedIn_) return out;
    for (auto& [id, a] : progress_) out.push_back(a);
    return out;
}

void AchievementsService::LoadAchievementDescriptions(DescriptionsCallback done, const Object* owner) {
    Later(owner, [this, done = std::move(done)](bool alive) {
        static const std::vector<Description> none;
        // Sign-in is judged on delivery. A load requested right after SignIn in the same frame is
        // delivered after it and so gets the full list. Both choices are lasting objects, so the
        // list goes out by reference, uncopied.
        if (alive && done) done(signedIn_ ? descriptions_ : none);
    });
}

void AchievementsService::LoadAchievements(AchievementsCallback done, const Object* owner) {
    Later(owner, [this, done = std::move(done)](bool alive) {
        if (alive && done) done(achievements());
    });
}

bool AchievementsService::Known(std::string_view id) const {
    return std::any_of(descriptions_.begin(), descriptions_.end(),
                       [&](const Description& d) { return d.id == id; });
}

void AchievementsService::ReportProgress(std::string_view id, double percent, ResultCallback done,
                                         const Object* owner) {
    // NaN has to be refused here because clamp and max below would not sort it out.
    bool ok = signedIn_ && std::isfinite(percent) && Known(id);
    if (ok) {
        auto it = progress_.find(id);
        if (it == progress_.end()) {
            auto spare = std::find_if(spare_.begin(), spare_.end(),
                                      [id](const ProgressMap::node_type& n) { return n.key() == id; });
            if (spare != spare_.end()) {
                // The node already carries its key and value, so linking it in allocates nothing;
                // the emptied handle then leaves the spare list.
                it = progress_.insert(std::move(*spare)).position;
                spare_.erase(spare);
            } else {
                it = progress_.emplace(std::string(id), Achievement{std::string(id)}).first;
            }
        }
        Achievement& a = it->second;
        const double was = a.percentCompleted;
        const bool wasCompleted = a.completed;
        // With 40 stored, a report of 25 keeps 40 and one of 130 is clamped to 100, which also
        // completes the achievement. `completed` is likewise never taken back.
        a.percentCompleted = std::max(a.percentCompleted, std::clamp(percent, 0.0, 100.0));
        a.completed = a.completed || a.percentCompleted >= 100.0;
        // A fresh store file (the old one was set aside) gets everything written back at once.
        const bool freshFile = db_ && db_->isOpen() && db_->generation() != dbGeneration_;
        // Without the `freshFile` test, a report that changes nothing would leave a replaced file
        // empty until some later progress.
        if (a.percentCompleted != was || a.completed != wasCompleted || freshFile) ok = WriteProgress(a);
    }
    LaterResult(owner, std::move(done), ok);
}

}  // namespace engine
