/*
 * Returns the string the build defines as PLEXO_VERSION; without that definition the build fails.
 */
#include "base/Version.h"

#ifndef PLEXO_VERSION
#error "PLEXO_VERSION is set by the build (the project's version)"
#endif

namespace Plexo {

const char* Version()
{
    return PLEXO_VERSION;
}

}  // namespace Plexo
