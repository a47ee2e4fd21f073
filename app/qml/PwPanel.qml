import QtQuick

// A framed card for popups and menu sections.
Rectangle {
    radius: Theme.radius + 6
    border.color: Theme.panelEdge
    border.width: 3
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.panelTop }
        GradientStop { position: 1.0; color: Theme.panel }
    }
}
