#pragma once
// The drawing tools of the drawing control: the tool names, the state of the mouse protocol that
// every tool and every instance shares, and the mouse's shift state and buttons. drawtools.cpp
// holds the control's mouse handlers; the tools themselves, each with the state it keeps, are in
// tools/ (tools/tool.h, found through tools/toolbox.h).
#include "drawcanvas.h"

#include "effects/toolgeometry.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace effectsui {

// The names of the control's tool list, in its order.
QStringList DrawToolNames();

// The state of the mouse protocol that every tool shares, the same for every drawing control;
// Create sets these values. What one tool (or one family of tools) keeps is its own: see
// SharedToolState below and tools/tool.h.
struct TDrawToolState {
    Point StartPoint, LastPoint;
    Point RememberedPoint{0, 0};
    bool Drawing = false;
    // A rubber band is on the canvas (drawn with NotXor from the start to the last point).
    bool BandShown = false;
    TPenMode SavedPenMode = pmCopy;
    ColorRef SavedPenColor = effects::clBlack;
    ColorRef SavedBrushColor = effects::clWhite;
};

TDrawToolState& DrawToolState();
// Back to Create's values, for this state and for every tool's SharedToolState.
void ResetDrawToolState();
// How many times ResetDrawToolState has run.
std::uint64_t DrawToolStateResets();

// The state a tool keeps alike for every drawing control, as the protocol's state above: it
// starts with State's values and goes back to them whenever a control is made. Each tool's State
// type is its own (tools/tool.h).
template <typename State>
State& SharedToolState()
{
    static State state;
    static std::uint64_t resets = DrawToolStateResets();
    if (resets != DrawToolStateResets()) {
        state = State{};
        resets = DrawToolStateResets();
    }
    return state;
}

// Keyboard and button state of a mouse event (the framework's shift state).
enum TShiftFlag : int { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = int;
enum TMouseButton { mbLeft, mbRight, mbMiddle };

} // namespace effectsui
