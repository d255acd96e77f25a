# A Debian package of what `cmake --install` puts in place: `cpack` in a configured build.

set(ORVEX_PACKAGE_MAINTAINER "orvex-config maintainers <maintainers@orvex-config.invalid>"
    CACHE STRING "Name and e-mail address of the package's maintainer")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvex-config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines as dpkg shows them; an empty one starts a new paragraph.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "orvex-config commissions and services the ORVEX-01 alarm annunciator panel.\n"
       "Over a serial port (9600 baud, 8N1, often through a USB serial adapter) it\n"
       "reads the panel's whole configuration, edits it in one window (64 inputs,\n"
       "flash rate, auto-acknowledge, ringback, point count), writes it back, and\n"
       "changes the panel's bus address.\n"
       "\n"
       "orvexctl keeps configurations in files, compares them, writes one to many\n"
       "panels and prints a configuration sheet, from the command line and scripts.\n"
       "\n"
       "The package also holds orvex-panel-sim, which stands in for a panel on a\n"
       "pseudo-terminal, for trying the program out without a panel and for testing.")
set(CPACK_PACKAGE_CONTACT "${ORVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The libraries come from dpkg-shlibdeps; the platform plugins Qt loads at run time are no
# linked library, so they are named here, or the program would not start.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

include(CPack)
