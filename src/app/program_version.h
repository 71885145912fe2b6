#pragma once
// The program's version, set once in the build (project version) and passed to the code.

namespace torqvista {

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

inline constexpr ProgramVersion kProgramVersion{TORQVISTA_VERSION_MAJOR, TORQVISTA_VERSION_MINOR,
                                                TORQVISTA_VERSION_PATCH};

}  // namespace torqvista
