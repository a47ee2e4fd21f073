import QtQuick

// The ring round a player's avatar that empties as the clock of the side to move runs down.
Canvas {
    id: ring
    property real fill: 1
    property color ringColor: "#22f862"
    property bool shown: false
    // The arc moves in steps of two degrees, about a pixel on this ring: the clock changes its
    // fill every frame, but the ring is redrawn only when that shows.
    readonly property real shownFill: Math.round(Math.max(0, Math.min(1, fill)) * 180) / 180
    onShownFillChanged: requestPaint()
    onRingColorChanged: requestPaint()
    onShownChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        if (!shown)
            return;
        const r = width / 2 - 4;
        ctx.lineWidth = 7;
        ctx.strokeStyle = "#50000000";
        ctx.beginPath();
        ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI);
        ctx.stroke();
        ctx.strokeStyle = ring.ringColor;
        ctx.lineCap = "round";
        ctx.beginPath();
        ctx.arc(width / 2, height / 2, r, -Math.PI / 2,
                -Math.PI / 2 + 2 * Math.PI * ring.shownFill);
        ctx.stroke();
    }
}
