#pragma once
// What the player settings dialog edits and whom it hands it to. The main window holds every
// value for the run (nothing is stored on disk); the dialog works on a copy read when it opens,
// hands colours back at once and the rest when the user presses OK.
#include <QString>
#include <cstdint>

class CPlayerCore;

// Picture colour adjustment, each 0..128 with 64 as the picture's own.
struct PictureColour {
    static constexpr std::int32_t kNeutral = 64;
    static constexpr std::int32_t kMax = 128;
    std::int32_t nBrightness = kNeutral;
    std::int32_t nContrast = kNeutral;
    std::int32_t nSaturation = kNeutral;
    std::int32_t nHue = kNeutral;

    bool operator==(const PictureColour &) const = default;
};

// The capture folders (UTF-8 paths as the user chose them, no trailing separator unless the
// folder is the root) and image types (0 BMP, any other value JPEG).
struct CaptureChoice {
    QString strFolder;
    std::int32_t nType = 0;
    QString strContinuousFolder;
    std::int32_t nContinuousType = 0;

    bool operator==(const CaptureChoice &) const = default;
};

// The options the dialog hands over on OK (colours travel on their own, at once).
struct PlayerOptions {
    bool bHighQuality = true;
    bool bDeflash = true;
    std::int32_t nPlayOptimization = 0;  // 1 efficiency priority, 0 effect priority
    std::int32_t nThrowBFrames = 0;      // 0, 1, 2
    std::int32_t nTimerType = 1;         // 1 high precision, 2 low precision
    std::int32_t nDisplayType = 1;       // 1 normal resolution, 2 low resolution
    std::int32_t nSpeedLevel = 0;        // the ladder's level; the player core owns it, OK steps it there

    bool operator==(const PlayerOptions &) const = default;
};

class CPlayerSetOwner {
public:
    virtual PlayerOptions PlayerSetOptions() const = 0;
    virtual PictureColour PlayerSetColour() const = 0;
    virtual CaptureChoice PlayerSetCapture() const = 0;
    // The player core of the window; null when there is none.
    virtual CPlayerCore *PlayerSetCore() const = 0;

    // Colours take effect at once; the window keeps them for the open file.
    virtual void StorePlayerSetColour(const PictureColour &colour) = 0;
    // OK: the options (all but the speed level, which goes to the player core) and the capture
    // choice become the window's.
    virtual void StorePlayerSetOptions(const PlayerOptions &options) = 0;
    virtual void StorePlayerSetCapture(const CaptureChoice &capture) = 0;
    // OK with a file open: the window's playback settings go into the player core, which
    // applies the picture settings at once.
    virtual void ApplyPlayerSetToCore() = 0;
    // OK: the play-state display shows the new speed.
    virtual void RefreshPlayerSetStatus() = 0;

protected:
    ~CPlayerSetOwner() = default;
};
