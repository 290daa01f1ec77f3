#include "resources/Resources.h"

#include <QtGlobal>

// Outside any namespace: the resource initialiser is a global function.
static void registerKelmorResources()
{
    Q_INIT_RESOURCE(kelmor);
}

void InitKelmorResources()
{
    static const bool registered = (registerKelmorResources(), true);
    (void)registered;
}
