/*
 * Turns a run into bytes and back, and prints it as a tap list. Encode writes through Writer and
 * closes with a checksum of everything before it. Decode checks magic, version and checksum first,
 * then reads the lists through Reader in the order Encode wrote them, into a local run that
 * replaces the caller's only on success. Load adds a comparison with the time in the store's row.
 * A change to the layout has to be made in Encode and Decode alike.
 */
#include "game/level/BestRun.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <zlib.h>

#include "engine/input/InputScript.h"
#include "engine/platform/RunStore.h"

namespace game {

namespace {

constexpr char kMagic[4] = {'Q', 'H', 'R', 'N'};
// A step that does not fit 16 bits (a continue puts the rabbit back at its flag) is marked by this
// value and followed by the whole position.
constexpr int16_t kWhole = std::numeric_limits<int16_t>::min();

// Appends integers to the caller's string, low byte first whatever the machine's byte order. It
// keeps a reference, so the string must outlive it, and direct appends to the same string fall in
// sequence with its own.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }

private:
    std::string& out_;
};

// Reads integers in Writer's byte order; a read returns false once the bytes run out. A failed
// read may already have consumed some bytes, so decoding cannot resume after one. It only views
// the input, which must outlive it.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool U8(uint8_t& v) {
        if (pos_ + 1 > in_.size()) return false;
        v = static_cast<uint8_t>(in_[pos_++]);
        return true;
    }
    bool U16(uint16_t& v) {
        uint8_t a, b;
        if (!U8(a) || !U8(b)) return false;
        v = static_cast<uint16_t>(a | (b << 8));
        return true;
    }
    bool U32(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!U8(b)) return false;
            v |= static_cast<uint32_t>(b) << (8 * i);
        }
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool I16(int16_t& v) {
        uint16_t u;
        if (!U16(u)) return false;
        v = static_cast<int16_t>(u);
        return true;
    }
    size_t left() const { return in_.size() - pos_; }

private:
    std::string_view in_;
    size_t pos_ = 0;
};

// Rounds to the nearest 1/256 unit: 1.5 becomes 384, which Decode multiplies by kTrackUnit to get
// 1.5 again.
int32_t Quantize(float v) {
    // Positions stay within ±1e6 units (the content's limit), well inside 32 bits at 1/256.
    return static_cast<int32_t>(std::lround(static_cast<double>(v) * 256.0));
}

uint32_t Checksum(std::string_view bytes) {
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

std::string BestRun::Encode() const {
    std::string out;
    // Five bytes per track entry is the case of two 16-bit steps and a flag byte. A coordinate
    // written whole takes four more, and the string then grows as needed.
    out.reserve(64 + taps.size() * 4 + keys.size() * 5 + track.size() * 5);
    Writer w(out);
    out.append(kMagic, sizeof kMagic);
    w.U16(kFormatVersion);
    w.I32(level);
    w.I32(frames);
    w.U32(static_cast<uint32_t>(taps.size()));
    for (int t : taps) w.I32(t);
    w.U32(static_cast<uint32_t>(keys.size()));
    for (const KeyPress& k : keys) {
        w.I32(k.frame);
        w.U8(static_cast<uint8_t>(k.key));
    }
    w.U32(static_cast<uint32_t>(track.size()));
    int32_t lastX = 0, lastY = 0;
    for (size_t i = 0; i < track.size(); ++i) {
        const int32_t x = Quantize(track[i].x), y = Quantize(track[i].y);
        for (auto [q, last] : {std::pair{x, lastX}, std::pair{y, lastY}}) {
            // Steps are taken between quantized values, not floats, so rounding errors do not add
            // up along the track; 64 bits keep the subtraction from overflowing. From 384 to 390
            // the step is 6 and takes two bytes. A step of 40000 does not fit, so kWhole and the
            // full value are written, six bytes. The first entry has no predecessor and is written
            // whole, and a step equal to kWhole is excluded because it would read as the marker.
            const int64_t step = static_cast<int64_t>(q) - last;
            if (i > 0 && step > kWhole && step <= std::numeric_limits<int16_t>::max()) {
                w.I16(static_cast<int16_t>(step));
            } else {
                w.I16(kWhole);
                w.I32(q);
            }
        }
        lastX = x;
        lastY = y;
        // Where flags is shorter than track, 0 fills the gap, so each entry keeps its flag byte
        // and the reader stays aligned.
        w.U8(i < flags.size() ? flags[i] : 0);
    }
    // The checksum is computed before U32 appends anything, so it covers the magic and all the
    // fields but not itself.
    w.U32(Checksum(out));
    return out;
}

bool BestRun::Decode(std::string_view bytes, int level, BestRun& out, std::string& why) {
    // The ten-byte minimum (magic, version, checksum) keeps the size() - 4 below from wrapping and
    // guarantees that the reads of stored and version succeed.
    if (bytes.size() < sizeof kMagic + 2 + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = bytes.size() < sizeof kMagic ? "cut short" : "not a run of this game";
        return false;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader crc(bytes.substr(bytes.size() - 4));
    uint32_t stored = 0;
    crc.U32(stored);
    Reader r(body.substr(sizeof kMagic));
    uint16_t version = 0;
    r.U16(version);
    // Tested ahead of the checksum, so a differing version is what gets reported even when the
    // checksum does not match either.
    if (version != kFormatVersion) {
        why = "format version " + std::to_string(version) + ", this game reads version " +
              std::to_string(kFormatVersion);
        return false;
    }
    if (Checksum(body) != stored) {
        why = "damaged or cut short (checksum mismatch)";
        return false;
    }
    BestRun run;
    uint32_t count = 0;
    int32_t v = 0;
    auto cut = [&] {
        why = "cut short";
        return false;
    };
    if (!r.I32(run.level) || !r.I32(run.frames)) return cut();
    if (run.level != level) {
        why = "a run of level " + std::to_string(run.level) + ", not of level " + std::to_string(level);
        return false;
    }
    if (run.frames < 1) {
        why = "a time of " + std::to_string(run.frames) + " frames";
        return false;
    }
    // Counts are checked against the bytes left before anything is reserved for them.
    if (!r.U32(count) || count > r.left() / 4) return cut();
    run.taps.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The count check above guarantees four bytes per tap, so this read cannot fail and its
        // result is not tested.
        r.I32(v);
        // Taps start at frame 1 and lie at least two frames apart: after a tap at 10, 11 is
        // refused and 12 accepted.
        if (v < 1 || (!run.taps.empty() && v < run.taps.back() + 2)) {
            why = "taps out of order at tap " + std::to_string(i + 1);
            return false;
        }
        run.taps.push_back(v);
    }
    if (!r.U32(count) || count > r.left() / 5) return cut();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t key = 0;
        r.I32(v);
        r.U8(key);
        // Has to come before the cast to Key below, so that a stored KeyPress holds a value under
        // Key::Count.
        if (key >= static_cast<uint8_t>(engine::Key::Count)) {
            why = "an unknown key at key " + std::to_string(i + 1);
            return false;
        }
        // Keys follow the same spacing rule among themselves. They are not compared with the taps,
        // so a key and a tap may share a frame.
        if (v < 1 || (!run.keys.empty() && v < run.keys.back().frame + 2)) {
            why = "keys out of order at key " + std::to_string(i + 1);
            return false;
        }
        run.keys.push_back({v, static_cast<engine::Key>(key)});
    }
    // Five bytes is the smallest track entry. Whole coordinates make entries longer, so this check
    // does not cover them and the reads in the loop are still tested.
    if (!r.U32(count) || count > r.left() / 5) return cut();
    // The track includes both ends of the time, so 60 frames need 61 entries. The addition is
    // unsigned and cannot overflow, even for the largest frame count.
    if (count != static_cast<uint32_t>(run.frames) + 1) {
        why = "a track of " + std::to_string(count) + " frames for a time of " + std::to_string(run.frames);
        return false;
    }
    run.track.reserve(count);
    run.flags.reserve(count);
    int32_t x = 0, y = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Takes x, then y, as Encode wrote them. Both values carry over from one entry to the
        // next, so a single lost step would shift the rest of the track. With x at 384, a step of
        // 6 gives 390, or 1.5234375 units.
        for (int32_t* q : {&x, &y}) {
            int16_t step = 0;
            if (!r.I16(step)) return cut();
            if (step == kWhole) {
                if (!r.I32(*q)) return cut();
            } else if (i == 0) {
                why = "a track without its first position";
                return false;
            } else {
                *q += step;
            }
        }
        uint8_t f = 0;
        if (!r.U8(f)) return cut();
        run.track.push_back({static_cast<float>(x) * kTrackUnit, static_cast<float>(y) * kTrackUnit});
        run.flags.push_back(f);
    }
    if (r.left() != 0) {
        why = std::to_string(r.left()) + " bytes after the run";
        return false;
    }
    out = std::move(run);
    return true;
}

bool BestRun::Load(const engine::RunStore& store, int level, BestRun& out, std::string& why) {
    // Text left over from an earlier call would make a level without a stored run look like a
    // refused one.
    why.clear();
    const engine::RunStore::Row* row = store.Find(level);
    if (!row) return false;
    BestRun run;
    if (!Decode(row->run, level, run, why)) return false;
    // The checksum covers the run's bytes but not the row's own frames value, so the two times are
    // compared here.
    if (run.frames != row->frames) {
        why = "its time does not match the stored one";
        return false;
    }
    out = std::move(run);
    return true;
}

std::string BestRun::TapListText() const {
    std::string text = "# level " + std::to_string(level) + ", best run: " + FormatTime(frames) + " s (" +
                       std::to_string(frames) + " frames)\n";
    size_t t = 0, k = 0;
    while (t < taps.size() || k < keys.size()) {
        // Merges the two rising lists, a tap going before a key of the same frame: taps 10 and 40
        // with a key at 10 give tap 10, the key, then tap 40. The size tests come first so that
        // neither list is indexed past its end.
        if (k == keys.size() || (t < taps.size() && taps[t] <= keys[k].frame)) {
            text += std::to_string(taps[t++]) + "\n";
        } else {
            text += std::to_string(keys[k].frame) + " key " +
                    std::string(engine::InputScript::KeyName(keys[k].key)) + "\n";
            ++k;
        }
    }
    return text;
}

std::string BestRun::FormatTime(int frames) {
    // Hundredths from whole frames, rounded to the nearest: 61 frames is 1.02 s.
    const long hundredths = std::lround(static_cast<double>(frames) * 100.0 / 60.0);
    char buf[32];
    // The two-digit padding keeps the leading zero of the fraction: 363 frames are 605 hundredths,
    // printed as 6.05.
    std::snprintf(buf, sizeof buf, "%ld.%02ld", hundredths / 100, hundredths % 100);
    return buf;
}

}  // namespace game
