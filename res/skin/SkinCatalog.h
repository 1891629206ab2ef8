/*
 * Lists every picture of the skin in one compile-time table: for each, its resource id, its size
 * in pixels at normal scale, the heading it belongs under and what it shows. The skin generator
 * walks the table in order and renders each id at scale 1 and 2. It names the files <id>.png and
 * <id>@2x.png. A picture counts as failed unless its rendered size equals the listed size times
 * the scale. A button's rows sit together as normal, hover and pressed, but their ids are not
 * always ascending (pause is 181, 182, 189), so no reader may rely on id order.
 */
#pragma once
// Every picture of the player's skin: its resource id (shipped as ":/skin/<id>.png"), its size
// in pixels and what it is for. The generator draws exactly these; the gallery and the tests
// walk this table.
#include <array>

namespace korvex::skin {

// One row of the table. It is an aggregate, so each brace list in kSkinCatalog fills the fields in
// declaration order: id, width, height, group, use. Swapping two numbers in a row swaps the size
// silently.
struct SkinEntry {
    // The generator builds the output file names from this number alone. If two rows share an id,
    // both write the same <id>.png, and the later row's picture is the one left on disk.
    int id;
    // Width at scale 1. The generator compares the rendered image against width and height times
    // the scale. A 19 by 18 title button must come back as 38 by 36 for its @2x file, or it is
    // reported and the run exits with 1.
    int width;
    // Height at scale 1. It is checked exactly like the width, for both scales.
    int height;
    // The heading text, repeated word for word in every row of its group. It is a string literal,
    // so the pointer stays valid for the whole program.
    const char *group;
    // Printed beside the file name when the generator reports a failed picture. This is the only
    // way a failure message tells which artwork broke.
    const char *use;
};

// The element type and the count are both deduced from the initializers, so adding or removing a
// row needs no size edit anywhere. Being inline constexpr, the table has one definition across
// every file that includes it, and loops over it can run at compile time.
inline constexpr std::array kSkinCatalog = {
    // Window frame and title band.
    SkinEntry{140, 2, 31, "Window frame and title band", "title band tile"},
    SkinEntry{271, 128, 29, "Window frame and title band", "title logo with the program name"},
    SkinEntry{139, 6, 31, "Window frame and title band", "left border source"},
    SkinEntry{138, 6, 31, "Window frame and title band", "right and bottom border source"},
    SkinEntry{244, 19, 18, "Window frame and title band", "title menu button, normal"},
    SkinEntry{245, 19, 18, "Window frame and title band", "title menu button, hover"},
    SkinEntry{246, 19, 18, "Window frame and title band", "title menu button, pressed"},
    SkinEntry{247, 19, 18, "Window frame and title band", "minimize button, normal"},
    SkinEntry{248, 19, 18, "Window frame and title band", "minimize button, hover"},
    SkinEntry{249, 19, 18, "Window frame and title band", "minimize button, pressed"},
    SkinEntry{241, 19, 18, "Window frame and title band", "maximize button, normal"},
    SkinEntry{242, 19, 18, "Window frame and title band", "maximize button, hover"},
    SkinEntry{243, 19, 18, "Window frame and title band", "maximize button, pressed"},
    SkinEntry{252, 19, 18, "Window frame and title band", "restore button, normal"},
    SkinEntry{253, 19, 18, "Window frame and title band", "restore button, hover"},
    SkinEntry{254, 19, 18, "Window frame and title band", "restore button, pressed"},
    SkinEntry{250, 19, 18, "Window frame and title band", "close button, normal"},
    SkinEntry{251, 19, 18, "Window frame and title band", "close button, hover"},
    SkinEntry{240, 19, 18, "Window frame and title band", "close button, pressed"},
    // Panels.
    SkinEntry{144, 400, 228, "Panels and logos", "picture-area logo"},
    SkinEntry{215, 8, 64, "Panels and logos", "bottom control panel background"},
    SkinEntry{263, 8, 20, "Panels and logos", "status line background"},
    SkinEntry{158, 8, 21, "Panels and logos", "floating bar background"},
    // Playlist header buttons (also the close button of the tool panels: 178/179/180).
    SkinEntry{169, 18, 18, "Playlist header", "playlist add, normal"},
    SkinEntry{170, 18, 18, "Playlist header", "playlist add, hover"},
    SkinEntry{171, 18, 18, "Playlist header", "playlist add, pressed"},
    SkinEntry{175, 18, 18, "Playlist header", "playlist delete, normal"},
    SkinEntry{176, 18, 18, "Playlist header", "playlist delete, hover"},
    SkinEntry{177, 18, 18, "Playlist header", "playlist delete, pressed"},
    SkinEntry{172, 18, 18, "Playlist header", "playlist clear, normal"},
    SkinEntry{173, 18, 18, "Playlist header", "playlist clear, hover"},
    SkinEntry{174, 18, 18, "Playlist header", "playlist clear, pressed"},
    SkinEntry{166, 18, 18, "Playlist header", "play mode, normal"},
    SkinEntry{167, 18, 18, "Playlist header", "play mode, hover"},
    SkinEntry{168, 18, 18, "Playlist header", "play mode, pressed"},
    SkinEntry{178, 18, 18, "Playlist header", "hide playlist / close, normal"},
    SkinEntry{179, 18, 18, "Playlist header", "hide playlist / close, hover"},
    SkinEntry{180, 18, 18, "Playlist header", "hide playlist / close, pressed"},
    // Transport: the two large round buttons.
    SkinEntry{184, 38, 39, "Transport", "play, normal"},
    SkinEntry{185, 38, 39, "Transport", "play, hover"},
    SkinEntry{186, 38, 39, "Transport", "play, pressed"},
    SkinEntry{181, 38, 39, "Transport", "pause, normal"},
    SkinEntry{182, 38, 39, "Transport", "pause, hover"},
    SkinEntry{189, 38, 39, "Transport", "pause, pressed"},
    SkinEntry{183, 38, 39, "Transport", "stop, normal"},
    SkinEntry{188, 38, 39, "Transport", "stop, hover"},
    SkinEntry{187, 38, 39, "Transport", "stop, pressed"},
    // Transport: the row of small buttons.
    SkinEntry{202, 26, 25, "Transport", "go to start, normal"},
    SkinEntry{203, 26, 25, "Transport", "go to start, hover"},
    SkinEntry{204, 26, 25, "Transport", "go to start, pressed"},
    SkinEntry{199, 26, 25, "Transport", "slower, normal"},
    SkinEntry{200, 26, 25, "Transport", "slower, hover"},
    SkinEntry{201, 26, 25, "Transport", "slower, pressed"},
    SkinEntry{220, 26, 25, "Transport", "faster, normal"},
    SkinEntry{221, 26, 25, "Transport", "faster, hover"},
    SkinEntry{222, 26, 25, "Transport", "faster, pressed"},
    SkinEntry{205, 26, 25, "Transport", "go to end, normal"},
    SkinEntry{206, 26, 25, "Transport", "go to end, hover"},
    SkinEntry{207, 26, 25, "Transport", "go to end, pressed"},
    SkinEntry{228, 26, 25, "Transport", "frame back, normal"},
    SkinEntry{229, 26, 25, "Transport", "frame back, hover"},
    SkinEntry{227, 26, 25, "Transport", "frame back, pressed"},
    SkinEntry{190, 26, 25, "Transport", "frame forward, normal"},
    SkinEntry{191, 26, 25, "Transport", "frame forward, hover"},
    SkinEntry{192, 26, 25, "Transport", "frame forward, pressed"},
    SkinEntry{226, 26, 25, "Transport", "reverse, normal"},
    SkinEntry{225, 26, 25, "Transport", "reverse, active (also hover and pressed)"},
    SkinEntry{211, 26, 25, "Transport", "sound on, normal"},
    SkinEntry{212, 26, 25, "Transport", "sound on, hover"},
    SkinEntry{213, 26, 25, "Transport", "sound on, pressed"},
    SkinEntry{214, 26, 25, "Transport", "sound off, normal"},
    SkinEntry{217, 26, 25, "Transport", "sound off, hover"},
    SkinEntry{219, 26, 25, "Transport", "sound off, pressed"},
    // Right end of the control panel.
    SkinEntry{193, 24, 22, "Control panel tools", "open file, normal"},
    SkinEntry{194, 24, 22, "Control panel tools", "open file, hover"},
    SkinEntry{195, 24, 22, "Control panel tools", "open file, pressed"},
    SkinEntry{196, 24, 22, "Control panel tools", "playlist show/hide, normal"},
    SkinEntry{197, 24, 22, "Control panel tools", "playlist show/hide, hover"},
    SkinEntry{198, 24, 22, "Control panel tools", "playlist show/hide, pressed (normal while the playlist is hidden)"},
    SkinEntry{208, 24, 22, "Control panel tools", "toolbox, normal"},
    SkinEntry{209, 24, 22, "Control panel tools", "toolbox, hover"},
    SkinEntry{210, 24, 22, "Control panel tools", "toolbox, pressed"},
    // Sliders: channels stretch along their length; thumbs are drawn over them.
    SkinEntry{255, 70, 8, "Sliders", "volume channel"},
    SkinEntry{256, 70, 8, "Sliders", "volume channel, filled part"},
    SkinEntry{260, 8, 8, "Sliders", "volume thumb"},
    SkinEntry{261, 8, 8, "Sliders", "volume thumb, dragged"},
    SkinEntry{266, 200, 10, "Sliders", "progress channel"},
    SkinEntry{267, 200, 10, "Sliders", "progress channel, filled part"},
    SkinEntry{268, 10, 10, "Sliders", "progress thumb"},
    SkinEntry{265, 10, 10, "Sliders", "progress thumb, dragged"},
    // Floating control bar.
    SkinEntry{155, 18, 17, "Floating bar", "full screen, normal"},
    SkinEntry{156, 18, 17, "Floating bar", "full screen, hover"},
    SkinEntry{157, 18, 17, "Floating bar", "full screen, pressed"},
    SkinEntry{146, 18, 17, "Floating bar", "normal size, normal"},
    SkinEntry{147, 18, 17, "Floating bar", "normal size, hover"},
    SkinEntry{148, 18, 17, "Floating bar", "normal size, pressed"},
    SkinEntry{149, 18, 17, "Floating bar", "double size, normal"},
    SkinEntry{150, 18, 17, "Floating bar", "double size, hover"},
    SkinEntry{151, 18, 17, "Floating bar", "double size, pressed"},
    SkinEntry{164, 18, 17, "Floating bar", "on top: never, normal"},
    SkinEntry{165, 18, 17, "Floating bar", "on top: never, hover"},
    SkinEntry{163, 18, 17, "Floating bar", "on top: never, pressed"},
    SkinEntry{292, 18, 17, "Floating bar", "on top: when playing, normal"},
    SkinEntry{293, 18, 17, "Floating bar", "on top: when playing, hover"},
    SkinEntry{288, 18, 17, "Floating bar", "on top: when playing, pressed"},
    SkinEntry{289, 18, 17, "Floating bar", "on top: always, normal"},
    SkinEntry{290, 18, 17, "Floating bar", "on top: always, hover"},
    SkinEntry{291, 18, 17, "Floating bar", "on top: always, pressed"},
    SkinEntry{152, 18, 17, "Floating bar", "player settings, normal"},
    SkinEntry{153, 18, 17, "Floating bar", "player settings, hover"},
    SkinEntry{154, 18, 17, "Floating bar", "player settings, pressed"},
    // Clip-cut panel.
    SkinEntry{300, 10, 15, "Clip cutting", "cut start mark"},
    SkinEntry{301, 10, 15, "Clip cutting", "cut end mark"},
    SkinEntry{302, 18, 18, "Clip cutting", "mark one second back, normal"},
    SkinEntry{230, 18, 18, "Clip cutting", "mark one second back, hover"},
    SkinEntry{231, 18, 18, "Clip cutting", "mark one second back, pressed"},
    SkinEntry{303, 18, 18, "Clip cutting", "mark one second on, normal"},
    SkinEntry{232, 18, 18, "Clip cutting", "mark one second on, hover"},
    SkinEntry{233, 18, 18, "Clip cutting", "mark one second on, pressed"},
};

}  // namespace korvex::skin
