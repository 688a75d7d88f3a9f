// Registers the compiled-in icon bundle (resources/mainwindow.qrc) once.
#include "app/AppResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be expanded outside any namespace.
static void registerMainWindowResources()
{
    Q_INIT_RESOURCE(mainwindow);
}

void plexoInitResources()
{
    static const bool registered = (registerMainWindowResources(), true);
    (void)registered;
}
