// Picks the Qt Quick scene-graph backend for the window.
#pragma once

#include <QString>

// The game draws flat 2D art (pictures, text, a canvas): no particles, no shaders. Through a
// software OpenGL rasteriser (Mesa's llvmpipe under a virtual X server or a machine without a
// GPU) Qt Quick's OpenGL path costs several times the CPU and about 100 MB more memory than its
// own software renderer, for the same pictures. So a software OpenGL driver means the software
// scene graph; a real GPU keeps the default. QT_QUICK_BACKEND, when set, decides instead.
// Call after the QGuiApplication exists and before the first window.
void ChooseSceneGraphBackend();

// True when an OpenGL renderer string names a software rasteriser.
bool IsSoftwareRasterizer(const QString& glRenderer);
