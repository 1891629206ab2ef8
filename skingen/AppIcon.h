#pragma once
// The application icon: the skin's emblem on its own, for the desktop's menus, task bars and
// file managers (hicolor theme) and for the player's windows.
#include <QImage>
#include <QString>

namespace korvex::skin {

// The square sizes the icon is drawn at as PNG, smallest first.
inline constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon as a `size` x `size` picture with a transparent background.
QImage RenderAppIcon(int size);

// The icon as scalable SVG (a 256 x 256 view box) into `path`; false when it cannot be written.
bool WriteAppIconSvg(const QString &path);

}  // namespace korvex::skin
