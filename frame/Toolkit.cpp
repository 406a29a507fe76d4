#include "frame/Toolkit.h"

#include <QtGlobal>

// Resource registration functions of the static library (named after the .qrc file).
static void registerResources()
{
    Q_INIT_RESOURCE(frame);
}

static void releaseResources()
{
    Q_CLEANUP_RESOURCE(frame);
}

namespace frame {

namespace {
bool initialised = false;
}

void initialiseToolkit()
{
    if (initialised) return;
    registerResources();
    initialised = true;
}

void finaliseToolkit()
{
    if (!initialised) return;
    releaseResources();
    initialised = false;
}

bool toolkitInitialised()
{
    return initialised;
}

} // namespace frame
