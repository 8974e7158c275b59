// The poly tools "polyline", "polygon" and "polybezier": each release adds a point (the first
// release its start point too), the rubber band follows the mouse from the last point between
// the clicks, and the right button ends the stroke.
#include "tool.h"

#include "effects/ui/veldrawimage.h"

namespace effectsui {

namespace {

enum class PolyKind { Line, Gon, Bezier };

class PolyTool : public DrawTool {
public:
    explicit PolyTool(PolyKind kind) : kind_(kind) {}
    Band RubberBand() const override { return Band::Line; }
    bool StrokeOutlivesRelease() const override { return true; }

    void RightPress(TvelDrawImage& art, Point at) override
    {
        TDrawToolState& s = DrawToolState();
        PolyPointList& list = SharedToolState<PolyPointList>();
        TCanvas& c = art.Canvas();
        // The band that followed the mouse since the last click goes first.
        if (s.BandShown) {
            c.Pen.Mode = pmNotXor;
            DrawBandShape(c, Band::Line, s.StartPoint, s.LastPoint);
            s.BandShown = false;
        }
        if (kind_ == PolyKind::Gon && list.PolyCount > 2)
            c.Polygon({list.PolyPoints.begin(), list.PolyPoints.begin() + list.PolyCount});
        if (kind_ == PolyKind::Bezier) {
            list.PolyPoints[0] = at;
            list.PolyCount = 1;
        } else {
            list.PolyCount = 0;
            s.Drawing = false;
        }
    }

    void Down(TvelDrawImage& art, const Press& press) override
    {
        TDrawToolState& s = DrawToolState();
        const PolyPointList& list = SharedToolState<PolyPointList>();
        if (list.PolyCount == 0) return;
        // The rubber band runs from the last point; one shown between the clicks stays.
        s.StartPoint = s.LastPoint = list.PolyPoints[std::size_t(list.PolyCount - 1)];
        if (press.bandWasShown) {
            s.LastPoint = press.bandEnd;
            s.BandShown = true;
        }
        art.Canvas().MoveTo(s.StartPoint.x, s.StartPoint.y);
    }

    void Up(TvelDrawImage& art, const Release& release) override
    {
        TDrawToolState& s = DrawToolState();
        PolyPointList& list = SharedToolState<PolyPointList>();
        TCanvas& c = art.Canvas();
        const Point at = release.at;
        if (list.PolyCount == 0) {
            list.PolyPoints[0] = s.StartPoint;
            list.PolyCount = 1;
        }
        const Point from = list.PolyPoints[std::size_t(list.PolyCount - 1)];
        // The list holds 101 points; further points overwrite the last.
        if (list.PolyCount < int(list.PolyPoints.size())) ++list.PolyCount;
        list.PolyPoints[std::size_t(list.PolyCount - 1)] = at;
        if (kind_ == PolyKind::Bezier) {
            // Every third new point completes a curve.
            if (list.PolyCount >= 4 && (list.PolyCount - 1) % 3 == 0)
                c.PolyBezier({list.PolyPoints.begin() + list.PolyCount - 4, list.PolyPoints.begin() + list.PolyCount});
        } else {
            DrawLine(c, from, at);
        }
        s.StartPoint = s.LastPoint = at;
    }

private:
    PolyKind kind_;
};

} // namespace

ToolEntries PolyTools()
{
    return {
        {"polyline", true, maker<PolyTool>(PolyKind::Line)},
        {"polygon", true, maker<PolyTool>(PolyKind::Gon)},
        {"polybezier", true, maker<PolyTool>(PolyKind::Bezier)},
    };
}

} // namespace effectsui
