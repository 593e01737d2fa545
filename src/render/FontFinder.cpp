/*
 * Picks the font files for the game's text by querying fontconfig. Find loads a configuration,
 * asks BestFont for the preferred family and, if the answer is not really that family, for
 * sans-serif, then asks again for a bold face of whichever family won. Because fontconfig replies
 * with its nearest font rather than a refusal, replies are checked through Names, IsSans and the
 * outline and weight fields of Match before they are used. The caller's faces are filled only on
 * success.
 */
#include "render/FontFinder.h"

#include <cctype>
#include <memory>
#include <vector>

#include <fontconfig/fontconfig.h>

namespace render {
namespace {
constexpr const char* kPreferred = "DejaVu Sans";

struct Match {
    std::string file;
    std::vector<std::string> families;  // every name the font gives its family
    int weight = FC_WEIGHT_REGULAR;
    bool outline = false;
};

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Copies the values out, since fontconfig's pointers belong to the pattern and die with it; a
// missing property gives an empty list.
std::vector<std::string> Strings(FcPattern* p, const char* object) {
    std::vector<std::string> out;
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(p, object, i, &s) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(s));
    return out;
}

// The best installed font for `family` at `weight`. `wanted` receives the families the
// configuration substitutes for the request, most preferred first (for "sans-serif": the
// configuration's list of sans families, ending in "sans-serif" itself).
bool BestFont(FcConfig* config, const std::string& family, int weight, Match& match,
              std::vector<std::string>* wanted = nullptr) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    // Both substitutions must run before FcFontMatch, and wanted is read after them so that it
    // holds the configuration's families as well as the requested one.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    if (wanted) *wanted = Strings(pattern.get(), FC_FAMILY);
    FcResult result = FcResultNoMatch;
    Pattern font(FcFontMatch(config, pattern.get(), &result));
    if (!font) return false;
    std::vector<std::string> files = Strings(font.get(), FC_FILE);
    if (files.empty()) return false;
    match.file = files.front();
    match.families = Strings(font.get(), FC_FAMILY);
    // The outline request above is only a preference, so the font's own value is read back; a font
    // that does not state it counts as not scalable.
    FcBool outline = FcFalse;
    match.outline = FcPatternGetBool(font.get(), FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
    if (FcPatternGetInteger(font.get(), FC_WEIGHT, 0, &match.weight) != FcResultMatch)
        match.weight = FC_WEIGHT_REGULAR;
    return true;
}

bool Names(const Match& m, const std::string& family) {
    for (const std::string& f : m.families)
        if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(f.c_str()),
                               reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
            return true;
    return false;
}

bool SaysSans(const std::string& family) {
    std::string lower;
    for (char c : family) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "Noto Sans" passes; "sans-serif" does not, as a name containing both words is refused.
    return lower.find("sans") != std::string::npos && lower.find("serif") == std::string::npos;
}

// Fontconfig answers every request with some font; a sans-serif request is only met by a family
// the configuration lists as sans-serif (or one that says so in its name), not by whatever serif
// or symbol font happens to be the only one installed.
bool IsSans(const Match& m, const std::vector<std::string>& sansFamilies) {
    for (const std::string& listed : sansFamilies) {
        // Stop at the generic name: families listed after it do not count as sans choices here.
        if (listed == "sans-serif") break;
        if (Names(m, listed)) return true;
    }
    for (const std::string& f : m.families)
        if (SaysSans(f)) return true;
    return false;
}

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
}  // namespace

bool FontFinder::Find(Faces& faces, std::string& error, const std::string& configFile) {
    std::unique_ptr<FcConfig, ConfigDeleter> config;
    if (configFile.empty()) {
        config.reset(FcInitLoadConfigAndFonts());
    } else {
        config.reset(FcConfigCreate());
        // FcTrue makes a file that cannot be loaded an error. A configuration made by
        // FcConfigCreate has no fonts until FcConfigBuildFonts scans for them.
        if (config && (!FcConfigParseAndLoad(config.get(),
                                             reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) ||
                       !FcConfigBuildFonts(config.get()))) {
            error = "cannot read the font configuration " + configFile;
            return false;
        }
    }
    if (!config) {
        error = "cannot start fontconfig, so no font was found";
        return false;
    }

    Match regular;
    std::string family;
    if (BestFont(config.get(), kPreferred, FC_WEIGHT_REGULAR, regular) && regular.outline &&
        Names(regular, kPreferred)) {
        family = kPreferred;
    } else {
        std::vector<std::string> sansFamilies;
        // Clear what the first attempt left, so the error below cannot name a font from it.
        regular = Match{};
        if (!BestFont(config.get(), "sans-serif", FC_WEIGHT_REGULAR, regular, &sansFamilies) ||
            !regular.outline || regular.families.empty() || !IsSans(regular, sansFamilies)) {
            error = "no sans-serif font is installed (fontconfig found " +
                    (regular.families.empty() ? std::string("no font at all")
                                              : "only '" + regular.families.front() + "'") +
                    "); install fonts-dejavu-core, or any scalable sans-serif font";
            return false;
        }
        family = regular.families.front();
    }

    faces.family = family;
    faces.regular = regular.file;
    Match bold;
    // One failed test is enough to fall back to the regular file: a bitmap font, another family, a
    // weight below demibold (medium, 100, fails against 180) or the very file already used as
    // regular.
    bool hasBold = BestFont(config.get(), family, FC_WEIGHT_BOLD, bold) && bold.outline &&
                   Names(bold, family) && bold.weight >= FC_WEIGHT_DEMIBOLD && bold.file != regular.file;
    faces.bold = hasBold ? bold.file : regular.file;
    return true;
}

}  // namespace render
