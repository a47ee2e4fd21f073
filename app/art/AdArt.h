// House adverts, drawn like the rest of the art: each promotes something of the game itself.
//   Ads/Banner/N   a wide strip (natural 640 x 100)
//   Ads/Card/N     a full-window card (natural 540 x 960)
// N picks the creative: 0 Blitz mode, 1 the twelve computer levels, 2 piece sets in the shop,
// 3 daily quests. Any other N wraps around.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace Art {

QImage RenderAd(const QString& path, QSize size = {});

}  // namespace Art
