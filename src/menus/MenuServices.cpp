/*
 * Holds the single set of hooks the menus share, and saves before quitting.
 */
#include "menus/MenuServices.h"

#include "data/DataStore.h"
#include "platform/Device.h"

namespace Menus {

Services& Hooks() {
    static Services services;
    return services;
}

void QuitApplication() {
    DataStore::Save();
    Platform::Device::Quit();
}

}  // namespace Menus
