# `make package`: Debian packages made by CPack from the install rules of a build (the release
# build; the files are stripped on the way in). One package per install component: quelt-analysis
# from `runtime`, and quelt-analysis-dev from `dev` once that component has files. Included last,
# after every install rule.

get_cmake_property(install_components COMPONENTS)
set(CPACK_COMPONENTS_ALL runtime)
if(dev IN_LIST install_components)
  list(APPEND CPACK_COMPONENTS_ALL dev)
  # Debian lets a -dev package that depends on its exact runtime share that one's documentation.
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc\")
                file(CREATE_LINK quelt-analysis
                     \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc/quelt-analysis-dev\"
                     SYMBOLIC)"
          COMPONENT dev)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelt-analysis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUELT_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the shared libraries the programs load, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME quelt-analysis)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
"time to positivity and calibration of isothermal amplification runs
QUELT Analysis analyses real-time fluorescence recordings of isothermal
nucleic-acid amplification runs: it resamples, filters and crops a run,
differentiates and normalises it, and finds the time to positivity (TTP) of
a sample channel and an internal control. Their ratio becomes a
concentration through a calibration fitted over a dilution series, with its
95 % prediction interval.
.
It reads run files of fluorescence readers and RDML files of real-time
cyclers, writes CSV, JSON, RDML and PDF reports, and works in a window or
from the command line for many runs at once.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME quelt-analysis-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The static library needs the development files of the libraries it reads files with.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "quelt-analysis (= ${PROJECT_VERSION}), libzip-dev, libpugixml-dev, nettle-dev, libcsv-dev, pkgconf | pkg-config")
set(CPACK_DEBIAN_DEV_DESCRIPTION
"time to positivity and calibration of amplification runs - library
The analysis of QUELT Analysis as a C++ library: reading runs, the stages,
the TTP search, calls, calibration and estimation, for programs of your own.
.
This package holds the library, its headers and its CMake package
(find_package(QueltAnalysis)).")

include(CPack)
