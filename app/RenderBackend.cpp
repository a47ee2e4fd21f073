/*
 * Decides before the first window whether Qt Quick should draw in software.
 * ChooseSceneGraphBackend rules out the cases that need no decision, then looks for a GPU device,
 * and only if one exists creates a throwaway OpenGL context to read the driver's renderer name.
 */
#include "RenderBackend.h"

#include <QDir>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "platform/Log.h"

namespace {

// Without a DRI render node the machine has no GPU that OpenGL could use.
bool HasGpuRenderNode() {
    // Device nodes are listed only under QDir::System. A missing directory gives an empty list, so
    // it counts as no GPU.
    return !QDir(QStringLiteral("/dev/dri"))
                .entryList({QStringLiteral("renderD*")}, QDir::System)
                .isEmpty();
}

QString OpenGlRenderer() {
    QOpenGLContext context;
    if (!context.create()) return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // glGetString needs a current context, hence the surface. An empty result means OpenGL could
    // not be started.
    if (!context.makeCurrent(&surface)) return {};
    const auto* name =
        reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

}  // namespace

bool IsSoftwareRasterizer(const QString& glRenderer) {
    // Matched as substrings, since drivers append details: "llvmpipe (LLVM ...)" still matches.
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "SwiftShader",
                                            "Software Rasterizer", "lavapipe"};
    for (const char* name : kSoftware)
        if (glRenderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
    return false;
}

void ChooseSceneGraphBackend() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) return;
    // The offscreen platform has no OpenGL; Qt Quick already renders in software there.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    // Doubles as the verdict: empty keeps the default backend, anything else is the logged reason.
    QString why;
    if (!HasGpuRenderNode()) {
        why = QStringLiteral("no GPU render node");
    } else {
        const QString renderer = OpenGlRenderer();
        if (renderer.isEmpty())
            why = QStringLiteral("no OpenGL context");
        else if (IsSoftwareRasterizer(renderer))
            why = QStringLiteral("OpenGL renderer ") + renderer;
    }
    if (why.isEmpty()) return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Platform::Log::Info("software scene graph (" + why.toStdString() + ")");
}
