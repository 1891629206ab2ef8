/*
 * Picks a button's normal, hover and pressed skin pictures from its state; the default
 * ButtonPictures comes back for TitleButton::None and for an id the template lacks.
 */
#include "MainWindowTemplate.h"

namespace korvex::mainwnd {

ButtonPictures TitleButtonPictures(TitleButton button, bool maximized) {
    switch (button) {
    case TitleButton::Menu: return {244, 245, 246};
    case TitleButton::Minimize: return {247, 248, 249};
    case TitleButton::Maximize: return maximized ? ButtonPictures{252, 253, 254} : ButtonPictures{241, 242, 243};
    case TitleButton::Close: return {250, 251, 240};
    case TitleButton::None: break;
    }
    return {};
}

ButtonPictures FloatBarButtonPictures(int id, std::int32_t onTopMode) {
    // Only the on-top button follows the mode: any mode other than When playing or Always gets the
    // Never pictures, which are the same as its template entry.
    if (id == cmd::IDC_BTN_ON_TOP) {
        switch (onTopMode) {
        case ON_TOP_WHEN_PLAYING: return {292, 293, 288};
        case ON_TOP_ALWAYS: return {289, 290, 291};
        default: return {164, 165, 163};
        }
    }
    // The other four keep the pictures the template gives them.
    if (const ControlTemplate *t = TemplateOf(id)) return {t->pictures[0], t->pictures[1], t->pictures[2]};
    return {};
}

}  // namespace korvex::mainwnd
