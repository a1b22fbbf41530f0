#pragma once

/// Where the screen's parts stand in the layout every scene is drawn in; the window shows the
/// layout scaled (see ViewScaling).
namespace layout {

/// The layout's size.
constexpr unsigned width = 1024;
constexpr unsigned height = 768;

/// The free column right of the worksheet: the menu bar, the settings panel and the cards.
constexpr float freeColumnLeft = 750;
constexpr float freeColumnWidth = 260;

/// The top of the menu bar's row of buttons.
constexpr float menuBarTop = 30;

/// The settings panel's top (it stands at the free column's left).
constexpr float settingsPanelTop = 215;

/// The score card: top and height, across the free column's width.
constexpr float scoreCardTop = 205;
constexpr float scoreCardHeight = 125;

/// The hint card: top and height, across the free column's width.
constexpr float hintCardTop = 340;
constexpr float hintCardHeight = 320;

} // namespace layout
