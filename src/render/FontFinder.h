#pragma once
#include <string>

namespace render {

/// The game's text faces, found through fontconfig rather than a fixed path: DejaVu Sans when it
/// is installed, else the family the fonts' configuration names for sans-serif.
class FontFinder {
public:
    struct Faces {
        std::string family;   ///< the family found, e.g. "DejaVu Sans"
        std::string regular;  ///< file of the regular face
        /// File of the bold face; the regular file when the family has no bold face (the text
        /// renderer then emboldens the regular one).
        std::string bold;
    };

    /// Finds a regular and a bold face of a scalable sans-serif family. False, with `error` one
    /// sentence naming the fix, when no such font is installed. `configFile` names a fontconfig
    /// configuration to read instead of the system's (tests); empty: the system's.
    static bool Find(Faces& faces, std::string& error, const std::string& configFile = {});
};

}  // namespace render
