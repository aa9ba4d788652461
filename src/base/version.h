// The version the programs report, which the build gives; a build that forgets it fails here
// rather than printing an empty version.
#pragma once

#ifndef PRN_VERSION
#error "PRN_VERSION must be defined by the build"
#endif
