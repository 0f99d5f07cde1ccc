/*
 * Supplies a default version string when the build has not defined one.
 */
#pragma once

#ifndef QUELT_BUILD_VERSION
#define QUELT_BUILD_VERSION "1.0.0"
#endif
